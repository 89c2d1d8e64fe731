#include "server/sample/UploadedPicture.h"

#include <cairo.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace sample {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

uint32_t bigEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool withinSize(long long width, long long height) {
    return width > 0 && height > 0 && width <= UploadedPicture::kMaxSide &&
           height <= UploadedPicture::kMaxSide;
}

// Whether whoever asked for the reading no longer wants it.
bool cancelled(const UploadedPicture::Work& work) {
    return work.cancelled && work.cancelled();
}

// What a zlib stream inflates to, counted without keeping it (and added to the work's count);
// nothing when it is damaged, does not end, passes `limit` or the work is cancelled.
std::optional<size_t> inflatedSize(std::string_view compressed, size_t limit, UploadedPicture::Work& work) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    unsigned char scratch[64 * 1024];
    size_t total = 0;
    int status = Z_OK;
    while (status == Z_OK && total <= limit && !cancelled(work)) {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof scratch - stream.avail_out;
        total += produced;
        work.inflatedBytes += produced;
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the stream ends early
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || total > limit) return std::nullopt;
    return total;
}

// The bytes of a PNG's image data before filtering is undone, from its header: each row is one
// filter byte and its pixels' bits rounded up to whole bytes; an interlaced image has seven
// passes of smaller rows. Nothing for a colour type and depth that do not go together.
std::optional<size_t> rawImageBytes(uint32_t width, uint32_t height, int depth, int colourType,
                                    bool interlaced) {
    int channels = 0;
    switch (colourType) {
        case 0: channels = 1; break;  // grey
        case 2: channels = 3; break;  // RGB
        case 3: channels = 1; break;  // palette
        case 4: channels = 2; break;  // grey and alpha
        case 6: channels = 4; break;  // RGBA
        default: return std::nullopt;
    }
    const bool depthFits = colourType == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                           : colourType == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                             : (depth == 8 || depth == 16);
    if (!depthFits) return std::nullopt;
    const uint64_t bitsPerPixel = static_cast<uint64_t>(channels) * static_cast<uint64_t>(depth);
    auto rows = [&](uint64_t columns, uint64_t count) {
        return columns == 0 || count == 0 ? 0 : count * (1 + (columns * bitsPerPixel + 7) / 8);
    };
    if (!interlaced) return rows(width, height);
    // Adam7: each pass's first column and row and its steps.
    static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& [column, row, columnStep, rowStep] : kPasses) {
        const uint64_t columns = width > static_cast<uint32_t>(column) ? (width - column + columnStep - 1) / columnStep : 0;
        const uint64_t count = height > static_cast<uint32_t>(row) ? (height - row + rowStep - 1) / rowStep : 0;
        total += rows(columns, count);
    }
    return total;
}

// Where a compressed ancillary chunk's zlib stream starts, after its keyword (and, for
// international text, its flag, method, language and translated keyword); nothing for one
// that is not compressed.
std::optional<size_t> compressedStart(const std::string& type, std::string_view data) {
    const size_t keywordEnd = data.find('\0');
    if (keywordEnd == std::string_view::npos) return data.size();
    if (type == "zTXt" || type == "iCCP") return keywordEnd + 2;
    if (data.size() < keywordEnd + 3 || data[keywordEnd + 1] == 0) return std::nullopt;
    const size_t languageEnd = data.find('\0', keywordEnd + 3);
    const size_t translatedEnd =
        languageEnd == std::string_view::npos ? languageEnd : data.find('\0', languageEnd + 1);
    return translatedEnd == std::string_view::npos ? data.size() : translatedEnd + 1;
}

// The chunks from the header to the end chunk, which must close the file; the decoder checks
// what is inside them.
std::optional<UploadedPicture> checkPng(const std::string& bytes, UploadedPicture::Work& work) {
    size_t at = kPngSignature.size();
    size_t extraLeft = UploadedPicture::kMaxInflatedExtraBytes;
    long long width = 0;
    long long height = 0;
    int depth = 0;
    int colourType = 0;
    bool interlaced = false;
    std::string imageData;
    bool ended = false;
    for (bool first = true; !ended; first = false) {
        if (bytes.size() - at < 12 || cancelled(work)) return std::nullopt;
        const uint64_t length = bigEndian32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        if (length > bytes.size() - at - 12) return std::nullopt;
        if (first != (type == "IHDR")) return std::nullopt;
        const std::string_view data = std::string_view(bytes).substr(at + 8, length);
        if (first) {
            if (length != 13) return std::nullopt;
            width = bigEndian32(bytes, at + 8);
            height = bigEndian32(bytes, at + 12);
            depth = static_cast<unsigned char>(data[8]);
            colourType = static_cast<unsigned char>(data[9]);
            interlaced = data[12] != 0;
            if (!withinSize(width, height)) return std::nullopt;
        } else if (type == "IDAT") {
            // Never more than the file's own size, which the upload limit bounds.
            imageData.append(data);
        } else if (type == "zTXt" || type == "iTXt" || type == "iCCP") {
            const auto start = compressedStart(type, data);
            if (start) {
                if (*start > data.size()) return std::nullopt;
                const auto size = inflatedSize(
                    data.substr(*start), std::min(UploadedPicture::kMaxInflatedChunkBytes, extraLeft), work);
                if (!size) return std::nullopt;
                extraLeft -= *size;
            }
        }
        ended = type == "IEND";
        at += 12 + length;
    }
    if (at != bytes.size() || !withinSize(width, height)) return std::nullopt;
    const auto expected = rawImageBytes(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                        depth, colourType, interlaced);
    if (!expected || *expected > UploadedPicture::kMaxDecodedBytes ||
        inflatedSize(imageData, *expected, work) != expected) {
        return std::nullopt;
    }
    return UploadedPicture{".png", "image/png", static_cast<int>(width), static_cast<int>(height)};
}

bool decodePng(const std::string& bytes, const UploadedPicture& picture, const UploadedPicture::Work& work) {
    struct Reader {
        const std::string& bytes;
        size_t offset;
        const UploadedPicture::Work& work;
        // The decoder reads as it goes: a cancelled reading ends the decoding at its next read.
        static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
            auto* reader = static_cast<Reader*>(closure);
            if (reader->bytes.size() - reader->offset < length || cancelled(reader->work))
                return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, reader->bytes.data() + reader->offset, length);
            reader->offset += length;
            return CAIRO_STATUS_SUCCESS;
        }
    } reader{bytes, 0, work};
    if (cancelled(work)) return false;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_from_png_stream(&Reader::read, &reader), cairo_surface_destroy);
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS &&
           cairo_image_surface_get_width(surface.get()) == picture.width &&
           cairo_image_surface_get_height(surface.get()) == picture.height;
}

std::optional<UploadedPicture> checkJpeg(const std::string& bytes) {
    if (!bytes.ends_with("\xff\xd9")) return std::nullopt;
    std::unique_ptr<void, decltype(&tjDestroy)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder) return std::nullopt;
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(decoder.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                            &colorspace) != 0 ||
        !withinSize(width, height)) {
        return std::nullopt;
    }
    return UploadedPicture{".jpg", "image/jpeg", width, height};
}

bool decodeJpeg(const std::string& bytes, const UploadedPicture& picture, const UploadedPicture::Work& work) {
    std::unique_ptr<void, decltype(&tjDestroy)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder || cancelled(work)) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
    // Any warning (a truncated or damaged stream) refuses it, and so does a progressive file
    // with an absurd number of scans.
    return tjDecompress2(decoder.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned long>(bytes.size()), pixels.data(), picture.width, 0,
                         picture.height, TJPF_RGB, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) == 0;
}

}  // namespace

std::optional<UploadedPicture> UploadedPicture::read(const std::string& bytes) {
    Work work;
    return read(bytes, work);
}

std::optional<UploadedPicture> UploadedPicture::read(const std::string& bytes, Work& work) {
    auto picture = check(bytes, work);
    if (!picture || !picture->decodes(bytes, work)) return std::nullopt;
    return picture;
}

std::optional<UploadedPicture> UploadedPicture::check(const std::string& bytes, Work& work) {
    if (bytes.starts_with(kPngSignature)) return checkPng(bytes, work);
    if (bytes.starts_with("\xff\xd8\xff")) return checkJpeg(bytes);
    return std::nullopt;
}

bool UploadedPicture::decodes(const std::string& bytes, const Work& work) const {
    return contentType == "image/png" ? decodePng(bytes, *this, work) : decodeJpeg(bytes, *this, work);
}

}  // namespace sample
