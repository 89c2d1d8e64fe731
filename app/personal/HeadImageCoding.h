#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"

// How a head image travels to the server: shrunk to a width, encoded as JPEG and written as
// Base64 text. The codecs are the libraries' (libjpeg-turbo, OpenSSL); only the line breaking
// of the text is ours.
namespace HeadImageCoding {

// The image itself when it is at most `width` points wide; otherwise a copy drawn `width`
// points wide at one pixel per point, its height in proportion (a fractional height covers the
// pixel it reaches into, as a bitmap context of that size does).
std::shared_ptr<ui::Image> scaleToWidth(const std::shared_ptr<ui::Image>& image, double width);

// The JPEG bytes of the image's pixels at `quality` between 0 (smallest) and 1 (best), 4:2:0
// sampled; transparent pixels come out black, as JPEG has no alpha. Empty when the image has
// no pixels or the encoder refuses.
std::string jpegData(const ui::Image& image, double quality);

// Base64 of the bytes in lines of 64 characters joined by CR LF, with no line ending after the
// last line.
std::string base64Lines(const std::string& bytes);

}  // namespace HeadImageCoding
