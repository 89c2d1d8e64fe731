#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/ModuleLibrary.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/Time.h"

// What passes between the program and the video codecs' module (platform/media/ffmpeg), the one
// library that links FFmpeg. The module reads bytes only through the `ByteStore` it is given
// and calls nothing else of the program.

namespace media {

class ByteStore;

inline constexpr const char* kDecoderModule = "vantoro_media_ffmpeg";
inline constexpr const char* kDecoderEntry = "vantoroCreateDecoder";

enum class DecodeResult { Ok, NeedsData, End, Failed };

// Where decoded sound goes: interleaved 16-bit stereo at 44.1 kHz.
using AudioSink = std::function<void(const int16_t* samples, size_t frames)>;

// One asset's demuxer and decoders; each member does what `Decoder`'s of that name promises.
class DecoderEngine {
  public:
    virtual ~DecoderEngine() = default;

    virtual DecodeResult open() = 0;
    virtual bool isOpen() const = 0;
    virtual bool missingBytesArrived() const = 0;
    virtual Time duration() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual DecodeResult decodeTo(double seconds) = 0;
    virtual DecodeResult seek(double seconds) = 0;
    virtual const std::shared_ptr<VideoFrame>& frame() const = 0;
    virtual double playableUntil(double seconds) = 0;
    virtual TimeRange loadedRangeAround(double seconds) = 0;
};

// The module's entry: a new decoder of `bytes`, which the caller owns. Sound goes to `*audio`
// when it is set at the time; unset, sound is not converted at all. `audio` outlives the
// decoder.
using DecoderEntry = DecoderEngine*(std::shared_ptr<ByteStore> bytes, const AudioSink* audio);

}  // namespace media

VANTORO_MODULE_ENTRY media::DecoderEntry vantoroCreateDecoder;
