#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/media/DecoderModule.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace media {

class ByteStore;

// Demuxes and decodes an asset's bytes with the FFmpeg libraries, synchronously, on the
// calling thread. Bytes come only from the ByteStore, through a custom I/O context. A step
// that runs into bytes that have not arrived stops with NeedsData; after more bytes came it
// can be taken again (the decoder finds its place again by itself).
//
// Pictures are converted to BGRA straight into a Cairo image surface, only for the frame that
// is shown (frames passed over on the way to a time are decoded but not converted).
class FfmpegDecoder : public DecoderEngine {
  public:
    using Result = DecodeResult;

    FfmpegDecoder(std::shared_ptr<ByteStore> bytes, const AudioSink* audio);
    ~FfmpegDecoder() override;
    FfmpegDecoder(const FfmpegDecoder&) = delete;
    FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

    Result open() override;
    bool isOpen() const override { return format_ != nullptr; }
    bool missingBytesArrived() const override;
    Time duration() const override { return duration_; }
    int width() const override;
    int height() const override;
    Result decodeTo(double seconds) override;
    Result seek(double seconds) override;
    const std::shared_ptr<VideoFrame>& frame() const override { return frame_; }
    double playableUntil(double seconds) override;
    TimeRange loadedRangeAround(double seconds) override;

  private:
    struct IndexEntry {
        double seconds;
        int64_t pos;
        int64_t size;
    };
    static int readPacket(void* opaque, uint8_t* buffer, int size);
    static int64_t seekBytes(void* opaque, int64_t offset, int whence);
    void close();
    void buildIndex();
    bool entryPresent(size_t index) const;
    Result readAndDecode();
    Result failure(int error);
    void drainVideo();
    void decodeAudio(AVPacket* packet);
    void showLatestUpTo(double seconds);
    // A decoded picture's time from the start of the asset.
    double frameSeconds(const AVFrame* frame) const;
    std::shared_ptr<VideoFrame> convert(const AVFrame* frame);
    void resync();

    std::shared_ptr<ByteStore> bytes_;
    const AudioSink* audioSink_;
    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    SwrContext* resampler_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int videoStream_ = -1;
    int audioStream_ = -1;
    int64_t position_ = 0;
    // The bytes the last read missed.
    int64_t missOffset_ = -1;
    int64_t missSize_ = 0;
    bool needsResync_ = false;
    bool inputEnded_ = false;
    Time duration_ = Time::indefinite();
    // The container's first timestamp: every time the decoder hands out or takes counts from it.
    double startSeconds_ = 0;
    // Decoded pictures not yet shown, in presentation order.
    std::deque<AVFrame*> queued_;
    double lastQueuedSeconds_ = -1;
    double lastAudioSeconds_ = -1;
    std::shared_ptr<VideoFrame> frame_;
    std::vector<IndexEntry> index_;
    // Memo of the stretch of present packets: entries [loadedFirst_, loadedEnd_).
    size_t loadedFirst_ = 0;
    size_t loadedEnd_ = 0;
};

}  // namespace media
