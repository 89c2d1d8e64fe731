#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/media/DecoderModule.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/Time.h"

namespace media {

class ByteStore;

// Demuxes and decodes an asset's bytes with the FFmpeg libraries, synchronously, on the
// calling thread. Bytes come only from the ByteStore. A step that runs into bytes that have not
// arrived stops with NeedsData; after more bytes came it can be taken again (the decoder finds
// its place again by itself).
//
// Pictures are converted to BGRA straight into a Cairo image surface, only for the frame that
// is shown (frames passed over on the way to a time are decoded but not converted).
//
// The codecs live in their module (libvantoro_media_ffmpeg.so), opened by the first decoder;
// a missing module throws ns::ModuleError.
class Decoder {
  public:
    using Result = DecodeResult;

    explicit Decoder(std::shared_ptr<ByteStore> bytes);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Reads the container's header and opens the decoders.
    Result open() { return engine_->open(); }
    bool isOpen() const { return engine_->isOpen(); }
    // Whether the bytes that a NeedsData step missed have arrived.
    bool missingBytesArrived() const { return engine_->missingBytesArrived(); }

    Time duration() const { return engine_->duration(); }
    int width() const { return engine_->width(); }
    int height() const { return engine_->height(); }

    // Decodes forward to `seconds`: afterwards `frame()` is the last picture whose time is at
    // or before it. End when the stream ran out (the last picture stays).
    Result decodeTo(double seconds) { return engine_->decodeTo(seconds); }
    // Frame-accurate: from the key frame at or before `seconds`.
    Result seek(double seconds) { return engine_->seek(seconds); }
    const std::shared_ptr<VideoFrame>& frame() const { return engine_->frame(); }

    // From `seconds` on, the time up to which every packet's bytes are here (the duration when
    // all are). For a file that is the duration.
    double playableUntil(double seconds) { return engine_->playableUntil(seconds); }
    // The stretch of time around `seconds` whose packets' bytes are all here.
    TimeRange loadedRangeAround(double seconds) { return engine_->loadedRangeAround(seconds); }

    // Decoded audio, as interleaved 16-bit stereo at 44.1 kHz; not even converted when unset.
    AudioSink onAudio;

  private:
    std::unique_ptr<DecoderEngine> engine_;
};

}  // namespace media
