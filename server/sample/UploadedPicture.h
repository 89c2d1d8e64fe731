#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace sample {

// A picture a user uploaded, read through before the server keeps and serves it: the first
// bytes name a PNG or a JPEG, the whole of it decodes as that type, at most `kMaxSide` pixels a
// side (checked from the header before a pixel is decoded), with nothing after its end. What
// passes is served as the type it decoded as, so no upload is ever served as anything else.
//
// A PNG is weighed before it is decoded: its header's size and pixel depth must fit the budget
// of decoded bytes, its image data must inflate to exactly what that header announces (it is
// inflated and counted, never kept, and the counting stops just past that), and its compressed
// texts and colour profiles may inflate to a small limit each and to a budget of the same order
// as the image data's all together. A small file that inflates to far more is refused after at
// most those budgets' worth of inflating.
//
// The reading has two steps: `check`, everything that needs no pixels, and `decodes`, the pixels
// themselves, which take up to 16 MB while they are decoded; a server that takes uploads from
// many connections at once decodes them one at a time (`PictureDecoder`).
struct UploadedPicture {
    // Head images are shown a few hundred pixels wide.
    static constexpr int kMaxSide = 2048;
    // The largest image data a PNG may inflate to: rows of 2048 pixels of 8-bit RGBA, each with
    // its filter byte, 2048 of them.
    static constexpr size_t kMaxDecodedBytes = 2048 * (1 + 2048 * 4);
    // What one compressed text or colour profile may inflate to, and all of them together.
    static constexpr size_t kMaxInflatedChunkBytes = 1024 * 1024;
    static constexpr size_t kMaxInflatedExtraBytes = 16 * 1024 * 1024;

    // The reading of one upload: whether it is still wanted, and what it took.
    struct Work {
        // Asked between the steps of the reading (a chunk, a stretch of inflating, a read of the
        // decoder); once it answers yes, the reading stops and the picture is refused. The server
        // asks whether the request has passed its deadline.
        std::function<bool()> cancelled;
        // Bytes inflated to weigh the picture: compressed texts, profiles and image data.
        size_t inflatedBytes = 0;
    };

    // Both steps, on this thread.
    static std::optional<UploadedPicture> read(const std::string& bytes);
    static std::optional<UploadedPicture> read(const std::string& bytes, Work& work);

    // The type, the size from the header and the file's build (for a PNG, its weighing); what
    // the picture is, unless that already refuses it.
    static std::optional<UploadedPicture> check(const std::string& bytes, Work& work);
    // Whether the pixels of `bytes`, which `check` found to be this picture, decode as that.
    bool decodes(const std::string& bytes, const Work& work) const;

    std::string extension;    // ".png" or ".jpg"
    std::string contentType;  // "image/png" or "image/jpeg"
    int width = 0;
    int height = 0;
};

}  // namespace sample
