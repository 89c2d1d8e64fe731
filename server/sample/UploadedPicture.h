#pragma once

#include <optional>
#include <string>

namespace sample {

// A picture a user uploaded, read through before the server keeps and serves it: the first
// bytes name a PNG or a JPEG, the whole of it decodes as that type, at most `kMaxSide` pixels a
// side (checked from the header before a pixel is decoded), with nothing after its end. What
// passes is served as the type it decoded as, so no upload is ever served as anything else.
struct UploadedPicture {
    // Head images are shown a few hundred pixels wide.
    static constexpr int kMaxSide = 2048;

    static std::optional<UploadedPicture> read(const std::string& bytes);

    std::string extension;    // ".png" or ".jpg"
    std::string contentType;  // "image/png" or "image/jpeg"
    int width = 0;
    int height = 0;
};

}  // namespace sample
