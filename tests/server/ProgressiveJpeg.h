#pragma once

// A progressive JPEG written by hand, with as many scans as a test asks for: no encoder at hand
// takes a scan script, and what makes such a picture slow to decode is the number of its scans.
//
// Three components at full resolution (Y, Cb, Cr), one quantisation table and two Huffman tables
// of fixed-length codes. Each component gets its DC in one scan, then each of its 63 AC
// coefficients in a scan of its own one bit short of full precision (the first `deeper` of them
// two bits short), then one scan per coefficient for each bit left out:
// 3 × (1 + 63 + 63 + deeper) scans in all, from 381 to 570.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace jpegparts {

class ProgressiveWriter {
  public:
    // `width` and `height` multiples of 8; the picture is noise of up to `noise` either way over
    // gradients, the same for a seed. A larger `quantiser` makes coefficients smaller, and so the
    // file.
    ProgressiveWriter(int width, int height, int deeper, int noise, int quantiser, uint32_t seed)
        : width_(width), height_(height), deeper_(deeper), quantiser_(quantiser) {
        const int blocks = (width / 8) * (height / 8);
        for (int component = 0; component < 3; ++component) {
            coefficients_[component].resize(static_cast<size_t>(blocks) * 64);
            std::vector<int> samples(static_cast<size_t>(width) * height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    const int gradient = (x * (component + 1) + y * (3 - component)) / 16 % 256;
                    const int jitter = static_cast<int>(seed >> 16) % (2 * noise + 1) - noise;
                    samples[static_cast<size_t>(y) * width + x] = std::clamp(gradient + jitter, 0, 255);
                }
            }
            for (int block = 0; block < blocks; ++block) transform(samples, component, block);
        }
    }

    std::string bytes() {
        out_ = "\xff\xd8";
        // One table of equal steps: the order of its entries does not matter.
        marker(0xDB, std::string(1, '\0') + std::string(64, static_cast<char>(quantiser_)));
        std::string frame = {8, static_cast<char>(height_ >> 8), static_cast<char>(height_),
                             static_cast<char>(width_ >> 8), static_cast<char>(width_), 3};
        for (char id : {1, 2, 3}) frame += std::string{id, 0x11, 0};
        marker(0xC2, frame);
        // Every code 4 bits long for the 12 DC sizes; 5 bits for the AC symbols: end of block,
        // a value of size 1..10 at run 0, and runs of ends of block 2^1..2^14.
        std::string dc = {0x00, 0, 0, 0, 12};
        dc += std::string(12, '\0');
        for (int size = 0; size < 12; ++size) dc += static_cast<char>(size);
        std::string ac = {0x10, 0, 0, 0, 0, 25};
        ac += std::string(11, '\0');
        for (int symbol = 0; symbol <= 10; ++symbol) ac += static_cast<char>(symbol);
        for (int run = 1; run <= 14; ++run) ac += static_cast<char>(run << 4);
        marker(0xC4, dc + ac);
        for (int component = 0; component < 3; ++component) {
            dcScan(component);
            for (int k = 1; k < 64; ++k) acFirstScan(component, k, bitsLeftOut(k));
            for (int bit = 1; bit >= 0; --bit) {
                for (int k = 1; k < 64; ++k) {
                    if (bit < bitsLeftOut(k)) acRefineScan(component, k, bit + 1, bit);
                }
            }
        }
        out_ += "\xff\xd9";
        return out_;
    }

  private:
    // Coefficient `k` of a block in zig-zag order is at this place of the block's rows.
    static constexpr int kNatural[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

    int bitsLeftOut(int k) const { return k <= deeper_ ? 2 : 1; }

    void transform(const std::vector<int>& samples, int component, int block) {
        static const auto kCosines = [] {
            std::array<std::array<double, 8>, 8> table{};
            for (int u = 0; u < 8; ++u) {
                for (int x = 0; x < 8; ++x)
                    table[u][x] = (u ? 0.5 : 0.5 * M_SQRT1_2) * std::cos((2 * x + 1) * u * M_PI / 16);
            }
            return table;
        }();
        const int columns = width_ / 8;
        const size_t origin = static_cast<size_t>(block / columns * 8) * width_ + block % columns * 8;
        double rows[8][8];  // each row of the block transformed
        for (int y = 0; y < 8; ++y) {
            for (int u = 0; u < 8; ++u) {
                rows[y][u] = 0;
                for (int x = 0; x < 8; ++x) rows[y][u] += (samples[origin + y * width_ + x] - 128) * kCosines[u][x];
            }
        }
        for (int v = 0; v < 8; ++v) {
            for (int u = 0; u < 8; ++u) {
                double sum = 0;
                for (int y = 0; y < 8; ++y) sum += rows[y][u] * kCosines[v][y];
                coefficients_[component][static_cast<size_t>(block) * 64 + v * 8 + u] =
                    static_cast<int>(std::clamp(std::lround(sum / quantiser_), -1023L, 1023L));
            }
        }
    }

    int coefficient(int component, size_t block, int k) const {
        return coefficients_[component][block * 64 + kNatural[k]];
    }
    size_t blocks() const { return coefficients_[0].size() / 64; }

    void marker(int code, const std::string& body) {
        const size_t length = body.size() + 2;
        out_ += std::string{'\xff', static_cast<char>(code), static_cast<char>(length >> 8),
                            static_cast<char>(length)};
        out_ += body;
    }

    void startScan(int component, int first, int last, int high, int low) {
        marker(0xDA, std::string{1, static_cast<char>(component + 1), 0, static_cast<char>(first),
                                 static_cast<char>(last), static_cast<char>(high << 4 | low)});
        bits_ = 0;
        count_ = 0;
    }

    void put(uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            bits_ = bits_ << 1 | (value >> i & 1);
            if (++count_ == 8) {
                out_ += static_cast<char>(bits_);
                if (bits_ == 0xFF) out_ += '\0';
                bits_ = 0;
                count_ = 0;
            }
        }
    }

    void endScan() {
        while (count_ != 0) put(1, 1);
    }

    static int sizeOf(int value) {
        int size = 0;
        for (int magnitude = std::abs(value); magnitude; magnitude >>= 1) ++size;
        return size;
    }

    // A value after its size's symbol: a negative one as its complement.
    void putBits(int value, int size) {
        if (size) put(static_cast<uint32_t>(value > 0 ? value : value - 1) & ((1u << size) - 1), size);
    }

    void dcScan(int component) {
        startScan(component, 0, 0, 0, 0);
        int previous = 0;
        for (size_t block = 0; block < blocks(); ++block) {
            const int value = coefficient(component, block, 0);
            const int size = sizeOf(value - previous);
            put(static_cast<uint32_t>(size), 4);
            putBits(value - previous, size);
            previous = value;
        }
        endScan();
    }

    // A block with nothing new joins the run of such blocks, which one symbol codes, up to 32767.
    void endOfBlock() {
        if (++endsOfBlock_ == 32767) flushEndsOfBlock();
    }

    // The run's symbol, then the correction bits its blocks carry.
    void flushEndsOfBlock() {
        if (endsOfBlock_ == 0) return;
        int r = 0;
        while ((endsOfBlock_ >> (r + 1)) != 0) ++r;
        put(static_cast<uint32_t>(r == 0 ? 0 : 10 + r), 5);
        if (r) put(static_cast<uint32_t>(endsOfBlock_ - (1 << r)), r);
        endsOfBlock_ = 0;
        for (int bit : corrections_) put(static_cast<uint32_t>(bit), 1);
        corrections_.clear();
    }

    void acFirstScan(int component, int k, int low) {
        startScan(component, k, k, 0, low);
        for (size_t block = 0; block < blocks(); ++block) {
            const int value = coefficient(component, block, k);
            const int shifted = value < 0 ? -(-value >> low) : value >> low;
            if (shifted == 0) {
                endOfBlock();
                continue;
            }
            flushEndsOfBlock();
            const int size = sizeOf(shifted);
            put(static_cast<uint32_t>(size), 5);  // run 0 and that size
            putBits(shifted, size);
        }
        flushEndsOfBlock();
        endScan();
    }

    void acRefineScan(int component, int k, int high, int low) {
        startScan(component, k, k, high, low);
        for (size_t block = 0; block < blocks(); ++block) {
            const int value = coefficient(component, block, k);
            const int magnitude = std::abs(value);
            if ((magnitude >> high) != 0) {
                corrections_.push_back(magnitude >> low & 1);
                endOfBlock();
            } else if ((magnitude >> low & 1) != 0) {
                flushEndsOfBlock();
                put(1, 5);  // run 0, size 1
                put(value > 0 ? 1 : 0, 1);
            } else {
                endOfBlock();
            }
        }
        flushEndsOfBlock();
        endScan();
    }

    const int width_;
    const int height_;
    const int deeper_;
    const int quantiser_;
    std::vector<int> coefficients_[3];
    std::string out_;
    uint32_t bits_ = 0;
    int count_ = 0;
    int endsOfBlock_ = 0;
    std::vector<int> corrections_;
};

inline std::string progressiveJpeg(int width, int height, int deeper, int noise = 32, int quantiser = 4,
                                   uint32_t seed = 1) {
    return ProgressiveWriter(width, height, deeper, noise, quantiser, seed).bytes();
}

}  // namespace jpegparts
