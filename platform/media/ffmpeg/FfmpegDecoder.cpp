/*
 * Decodes an asset with FFmpeg over bytes that may still be arriving. open() connects a custom I/O
 * context to the ByteStore through readPacket and seekBytes, opens the best video stream
 * (required) and audio stream (optional), and indexes packet positions. decodeTo reads packets
 * until a queued picture lies past the asked time, then converts only the latest one due; seek
 * repositions and flushes first. A read into missing bytes sets missOffset_ and makes the step
 * return NeedsData, and the next decodeTo calls resync before reading on.
 */
#include "platform/media/ffmpeg/FfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/media/ByteStore.h"
#include "platform/ui/Image.h"

namespace media {

namespace {

constexpr int kIoBufferSize = 32 * 1024;
// Two times closer than this are the same time: clock steps add up in floating point.
constexpr double kEpsilon = 1e-6;
constexpr int kAudioRate = 44100;

// A missing timestamp counts as 0; for example, 90000 in base 1/90000 is 1.0 s.
double toSeconds(int64_t ts, AVRational base) {
    return ts == AV_NOPTS_VALUE ? 0 : ts * av_q2d(base);
}

}  // namespace

FfmpegDecoder::FfmpegDecoder(std::shared_ptr<ByteStore> bytes, const AudioSink* audio)
    : bytes_(std::move(bytes)), audioSink_(audio) {
    // Packets cut short by bytes that have not arrived are expected here and handled; the
    // library's own complaints about them would only fill the log.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)quiet;
}

FfmpegDecoder::~FfmpegDecoder() {
    close();
}

// Frees everything open() made and resets the stream and index state; open() runs it first and the
// destructor runs it too. Each free leaves its pointer null (the scaler's is cleared by hand), so
// a second call finds nothing to free.
void FfmpegDecoder::close() {
    for (AVFrame* frame : queued_)
        av_frame_free(&frame);
    queued_.clear();
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    swr_free(&resampler_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    if (format_) avformat_close_input(&format_);
    if (io_) {
        // avio_context_free leaves the buffer to the caller, and the library may have replaced the
        // buffer it was given.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    videoStream_ = audioStream_ = -1;
    index_.clear();
    loadedFirst_ = loadedEnd_ = 0;
}

// On missing bytes it records where and how many were asked and returns EAGAIN; callers then go by
// missOffset_, not by the code, to report NeedsData. A store failure becomes EIO and a zero-byte
// read becomes end of file.
int FfmpegDecoder::readPacket(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<FfmpegDecoder*>(opaque);
    const int64_t n = self->bytes_->read(self->position_, buffer, size);
    if (n == ByteStore::kMissing) {
        self->missOffset_ = self->position_;
        self->missSize_ = size;
        return AVERROR(EAGAIN);
    }
    if (n == ByteStore::kFailed) return AVERROR(EIO);
    if (n == 0) return AVERROR_EOF;
    self->position_ += n;
    return static_cast<int>(n);
}

// Only moves position_. While the store's length is unknown (negative), size queries and
// end-relative seeks get ENOSYS. For example, SEEK_CUR with −10 at position 100 lands on 90; a
// target below 0 is refused.
int64_t FfmpegDecoder::seekBytes(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<FfmpegDecoder*>(opaque);
    const int64_t length = self->bytes_->length();
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return length >= 0 ? length : AVERROR(ENOSYS);
        case SEEK_SET:
            break;
        case SEEK_CUR:
            offset += self->position_;
            break;
        case SEEK_END:
            if (length < 0) return AVERROR(ENOSYS);
            offset += length;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (offset < 0) return AVERROR(EINVAL);
    self->position_ = offset;
    return offset;
}

// True when a retry can get further: the store failed (the retry then ends), the missed range is
// now present, or, when no read missed, the length has become known, which open() waits for.
bool FfmpegDecoder::missingBytesArrived() const {
    if (bytes_->hasFailed()) return true;
    if (missOffset_ < 0) return bytes_->length() >= 0;
    return bytes_->contains(missOffset_, missSize_);
}

// A missed read outranks the error code, so running out of bytes is never taken for the end or for
// a failure.
FfmpegDecoder::Result FfmpegDecoder::failure(int error) {
    if (missOffset_ >= 0) return Result::NeedsData;
    if (error == AVERROR_EOF) return Result::End;
    return Result::Failed;
}

FfmpegDecoder::Result FfmpegDecoder::open() {
    if (bytes_->hasFailed()) return Result::Failed;
    if (bytes_->length() < 0) return Result::NeedsData;
    close();
    missOffset_ = -1;
    position_ = 0;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    io_ = avio_alloc_context(buffer, kIoBufferSize, 0, this, &FfmpegDecoder::readPacket, nullptr,
                             &FfmpegDecoder::seekBytes);
    format_ = avformat_alloc_context();
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    int error = avformat_open_input(&format_, nullptr, nullptr, nullptr);
    if (error >= 0) error = avformat_find_stream_info(format_, nullptr);
    // missOffset_ is checked too, because a miss while probing need not fail the call. End here
    // means the bytes ran out before the streams were known, which is a failure.
    if (error < 0 || missOffset_ >= 0) {
        const Result result = failure(error);
        close();
        return result == Result::End ? Result::Failed : result;
    }
    videoStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    audioStream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    auto openCodec = [&](int stream) -> AVCodecContext* {
        if (stream < 0) return nullptr;
        const AVCodecParameters* parameters = format_->streams[stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* context = avcodec_alloc_context3(codec);
        // One thread: decoding happens when the main loop asks, and its cost is measured.
        context->thread_count = 1;
        // Pictures keep to the budget of every other picture; the library then refuses a
        // frame larger than that before it allocates it.
        context->max_pixels = ui::Image::kMaxPixels;
        // On failure avcodec_free_context nulls `context`, so nullptr is returned.
        if (avcodec_parameters_to_context(context, parameters) < 0 ||
            avcodec_open2(context, codec, nullptr) < 0) {
            avcodec_free_context(&context);
        }
        return context;
    };
    video_ = openCodec(videoStream_);
    // Video too large on either side counts as no video, which fails the open; a missing audio
    // decoder only drops the audio stream.
    if (video_ && (video_->width > ui::Image::kMaxPixelsPerSide ||
                   video_->height > ui::Image::kMaxPixelsPerSide)) {
        avcodec_free_context(&video_);
    }
    if (!video_) {
        close();
        return Result::Failed;
    }
    audio_ = openCodec(audioStream_);
    if (!audio_) audioStream_ = -1;

    // In AV_TIME_BASE units (microseconds): 90500000 is 90.5 s.
    if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
        duration_ = Time::make(format_->duration, AV_TIME_BASE);
    } else {
        duration_ = Time::indefinite();
    }
    startSeconds_ =
        format_->start_time == AV_NOPTS_VALUE ? 0 : format_->start_time / double(AV_TIME_BASE);
    // Set to -1 so that a first picture or packet at time 0 passes the later-than-last checks.
    lastQueuedSeconds_ = -1;
    lastAudioSeconds_ = -1;
    inputEnded_ = false;
    needsResync_ = false;
    buildIndex();
    return Result::Ok;
}

int FfmpegDecoder::width() const {
    return video_ ? video_->width : 0;
}

int FfmpegDecoder::height() const {
    return video_ ? video_->height : 0;
}

// Gathers the entries of both streams as start-relative seconds with byte position and size,
// sorted by time; the stable sort keeps video before audio at equal times. The loaded-stretch memo
// is reset because its indices no longer hold.
void FfmpegDecoder::buildIndex() {
    index_.clear();
    for (int stream : {videoStream_, audioStream_}) {
        if (stream < 0) continue;
        AVStream* st = format_->streams[stream];
        const int count = avformat_index_get_entries_count(st);
        for (int i = 0; i < count; ++i) {
            const AVIndexEntry* entry = avformat_index_get_entry(st, i);
            index_.push_back({toSeconds(entry->timestamp, st->time_base) - startSeconds_,
                              entry->pos, entry->size});
        }
    }
    std::stable_sort(index_.begin(), index_.end(), [](const IndexEntry& a, const IndexEntry& b) {
        return a.seconds < b.seconds;
    });
    loadedFirst_ = loadedEnd_ = 0;
}

bool FfmpegDecoder::entryPresent(size_t i) const {
    return bytes_->contains(index_[i].pos, index_[i].size);
}

// Takes the entry at or before `seconds` (the first entry if none is) and widens the memoized run
// of present entries both ways. For example, with entries at 0, 2, 4 and 6 s, the 4 s packet
// missing and seconds 1, the run is entries 0–1, so the range is 0 to 4 s. A run reaching the last
// entry ends at the duration (0 when indefinite). An absent entry at `seconds` gives an empty
// range there.
TimeRange FfmpegDecoder::loadedRangeAround(double seconds) {
    const double total = duration_.isIndefinite() ? 0 : duration_.seconds();
    if (index_.empty()) return {Time::zero(), Time::withSeconds(total)};
    auto after = std::upper_bound(index_.begin(), index_.end(), seconds + kEpsilon,
                                  [](double t, const IndexEntry& e) { return t < e.seconds; });
    // An entry a rounding error after `seconds` still counts as at it.
    const size_t at = after == index_.begin() ? 0 : size_t(after - index_.begin()) - 1;
    if (!(loadedFirst_ <= at && at < loadedEnd_)) {
        if (!entryPresent(at)) {
            loadedFirst_ = loadedEnd_ = 0;
            return {Time::withSeconds(seconds), Time::zero()};
        }
        loadedFirst_ = at;
        loadedEnd_ = at + 1;
    }
    // Bytes only ever arrive, so the stretch only grows.
    while (loadedFirst_ > 0 && entryPresent(loadedFirst_ - 1))
        --loadedFirst_;
    while (loadedEnd_ < index_.size() && entryPresent(loadedEnd_))
        ++loadedEnd_;
    // A run that starts at the first entry starts at 0, covering anything before that entry's
    // time.
    const double start = loadedFirst_ == 0 ? 0 : index_[loadedFirst_].seconds;
    const double end = loadedEnd_ == index_.size() ? total : index_[loadedEnd_].seconds;
    return {Time::withSeconds(start), Time::withSeconds(std::max(0.0, end - start))};
}

// Never less than `seconds`: with nothing loaded around it, the result is `seconds` itself.
double FfmpegDecoder::playableUntil(double seconds) {
    const TimeRange range = loadedRangeAround(seconds);
    const double end = range.endSeconds();
    return end > seconds ? end : seconds;
}

FfmpegDecoder::Result FfmpegDecoder::readAndDecode() {
    AVPacket* packet = av_packet_alloc();
    const int error = av_read_frame(format_, packet);
    // A packet cut short by missing bytes is never decoded.
    if (missOffset_ >= 0) {
        av_packet_free(&packet);
        return Result::NeedsData;
    }
    if (error < 0) {
        av_packet_free(&packet);
        return error == AVERROR_EOF || io_->eof_reached ? Result::End : Result::Failed;
    }
    if (packet->stream_index == videoStream_) {
        // EAGAIN means the decoder's output must be taken first; after draining, the same packet
        // is sent again.
        if (avcodec_send_packet(video_, packet) == AVERROR(EAGAIN)) {
            drainVideo();
            avcodec_send_packet(video_, packet);
        }
        drainVideo();
    } else if (packet->stream_index == audioStream_) {
        decodeAudio(packet);
    }
    av_packet_free(&packet);
    return Result::Ok;
}

// Moves every ready picture into queued_, copying best_effort_timestamp into pts for frameSeconds.
// Pictures not later than the last queued one are freed, so queued_ stays strictly increasing in
// time.
void FfmpegDecoder::drainVideo() {
    AVStream* st = format_->streams[videoStream_];
    while (true) {
        AVFrame* frame = av_frame_alloc();
        if (avcodec_receive_frame(video_, frame) < 0) {
            av_frame_free(&frame);
            return;
        }
        const double seconds =
            toSeconds(frame->best_effort_timestamp, st->time_base) - startSeconds_;
        // After finding its place again, the decoder passes the pictures it had already.
        if (seconds <= lastQueuedSeconds_ + kEpsilon) {
            av_frame_free(&frame);
            continue;
        }
        lastQueuedSeconds_ = seconds;
        frame->opaque = nullptr;
        frame->pts = frame->best_effort_timestamp;
        queued_.push_back(frame);
    }
}

// Packets not later than the last one sent are skipped. This drops sound re-read after resync and,
// after seek, sound before the target. Frames are resampled and handed on only while *audioSink_
// tests true; otherwise they are decoded and dropped.
void FfmpegDecoder::decodeAudio(AVPacket* packet) {
    if (!audio_) return;
    AVStream* st = format_->streams[audioStream_];
    // On the same start-relative scale as the pictures and a seek's target.
    const double seconds = toSeconds(packet->pts, st->time_base) - startSeconds_;
    if (seconds <= lastAudioSeconds_ + kEpsilon) return;
    lastAudioSeconds_ = seconds;
    if (avcodec_send_packet(audio_, packet) < 0) return;
    AVFrame* frame = av_frame_alloc();
    while (avcodec_receive_frame(audio_, frame) == 0) {
        if (*audioSink_) {
            // Set up from the first frame's layout, format and rate. A failed set-up leaves it
            // null, and set-up is tried again with the next frame.
            if (!resampler_) {
                AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, kAudioRate,
                                    &frame->ch_layout, static_cast<AVSampleFormat>(frame->format),
                                    frame->sample_rate, 0, nullptr);
                if (resampler_ && swr_init(resampler_) < 0) swr_free(&resampler_);
            }
            if (resampler_) {
                // An upper bound on stereo output frames, including what the resampler still
                // holds, at two int16 each. For example, 1024 frames in at 48000 Hz give about 941
                // out.
                const int capacity = swr_get_out_samples(resampler_, frame->nb_samples);
                std::vector<int16_t> samples(static_cast<size_t>(std::max(capacity, 0)) * 2);
                uint8_t* out = reinterpret_cast<uint8_t*>(samples.data());
                const int produced = swr_convert(resampler_, &out, capacity,
                                                 const_cast<const uint8_t**>(frame->extended_data),
                                                 frame->nb_samples);
                if (produced > 0) (*audioSink_)(samples.data(), static_cast<size_t>(produced));
            }
        }
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
}

double FfmpegDecoder::frameSeconds(const AVFrame* frame) const {
    return toSeconds(frame->pts, format_->streams[videoStream_]->time_base) - startSeconds_;
}

// Pops every picture due by `seconds`, keeping only the last and freeing those passed over without
// converting them; frame_ changes only when a picture is chosen. For example, with the queue at
// 0.00, 0.04 and 0.08 and seconds 0.05, 0.00 is freed, 0.04 is converted and 0.08 stays.
void FfmpegDecoder::showLatestUpTo(double seconds) {
    AVFrame* chosen = nullptr;
    while (!queued_.empty() && frameSeconds(queued_.front()) <= seconds + kEpsilon) {
        if (chosen) av_frame_free(&chosen);
        chosen = queued_.front();
        queued_.pop_front();
    }
    // Before the first picture's time, the first picture is what shows.
    if (!chosen && !frame_ && !queued_.empty()) {
        chosen = queued_.front();
        queued_.pop_front();
    }
    if (!chosen) return;
    frame_ = convert(chosen);
    frame_->seconds = frameSeconds(chosen);
    av_frame_free(&chosen);
}

// Writes BGRA straight into a Cairo RGB24 surface of the picture's size. The scaler context is
// reused while size and format stay the same. The flush and mark_dirty calls bracket the direct
// pixel write as Cairo asks.
std::shared_ptr<VideoFrame> FfmpegDecoder::convert(const AVFrame* frame) {
    const int w = frame->width, h = frame->height;
    scaler_ = sws_getCachedContext(scaler_, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(surface);
    uint8_t* planes[4] = {cairo_image_surface_get_data(surface), nullptr, nullptr, nullptr};
    int strides[4] = {cairo_image_surface_get_stride(surface), 0, 0, 0};
    if (scaler_) sws_scale(scaler_, frame->data, frame->linesize, 0, h, planes, strides);
    cairo_surface_mark_dirty(surface);
    auto out = std::make_shared<VideoFrame>();
    out->surface = std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
    out->width = w;
    out->height = h;
    return out;
}

void FfmpegDecoder::resync() {
    // A read that ran out of bytes left the reader in an error state and the demuxer anywhere
    // inside a packet: both start again from the key frame before the last picture decoded.
    io_->error = 0;
    io_->eof_reached = 0;
    AVStream* st = format_->streams[videoStream_];
    // With nothing queued yet this seeks to 0. For example, 2.5 s with start 0 in base 1/1000
    // floors to 2500. Pictures decoded again are dropped by drainVideo, and re-read audio by
    // decodeAudio.
    const double at = std::max(0.0, lastQueuedSeconds_);
    const int64_t target =
        static_cast<int64_t>(std::floor((at + startSeconds_) / av_q2d(st->time_base)));
    av_seek_frame(format_, videoStream_, target, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(video_);
    if (audio_) avcodec_flush_buffers(audio_);
    needsResync_ = false;
}

// Reads until a queued picture lies past `seconds` or the input ends, then shows the latest
// picture due. It returns End only once the input has ended and the queue is empty.
FfmpegDecoder::Result FfmpegDecoder::decodeTo(double seconds) {
    if (!format_) return Result::Failed;
    missOffset_ = -1;
    if (needsResync_) resync();
    while (!inputEnded_) {
        if (!queued_.empty() && frameSeconds(queued_.back()) > seconds + kEpsilon) break;
        const Result result = readAndDecode();
        if (result == Result::NeedsData) {
            needsResync_ = true;
            // What was decoded before the missing bytes is still shown.
            showLatestUpTo(seconds);
            return Result::NeedsData;
        }
        if (result == Result::Failed) return Result::Failed;
        if (result == Result::End) {
            inputEnded_ = true;
            // An empty packet puts the decoder in draining mode, so it gives up the pictures it
            // still holds.
            avcodec_send_packet(video_, nullptr);
            drainVideo();
        }
    }
    showLatestUpTo(seconds);
    return inputEnded_ && queued_.empty() ? Result::End : Result::Ok;
}

// Seeks to the key frame at or before `seconds`, falling back to the start if that fails, drops
// queued and shown pictures, then decodes forward as decodeTo does. kEpsilon is added before
// flooring so that a time computing to just under its tick, such as 1.9999999 ticks, still reaches
// that tick.
FfmpegDecoder::Result FfmpegDecoder::seek(double seconds) {
    if (!format_) return Result::Failed;
    missOffset_ = -1;
    io_->error = 0;
    io_->eof_reached = 0;
    AVStream* st = format_->streams[videoStream_];
    const int64_t target = static_cast<int64_t>(
        std::floor((seconds + startSeconds_) / av_q2d(st->time_base) + kEpsilon));
    if (av_seek_frame(format_, videoStream_, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(format_, videoStream_, 0, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(video_);
    if (audio_) avcodec_flush_buffers(audio_);
    for (AVFrame* frame : queued_)
        av_frame_free(&frame);
    queued_.clear();
    lastQueuedSeconds_ = -1;
    // Sound before the new position is not played.
    lastAudioSeconds_ = seconds - kEpsilon;
    inputEnded_ = false;
    needsResync_ = false;
    // With frame_ empty, showLatestUpTo shows the first picture even when it lies after `seconds`.
    frame_.reset();
    return decodeTo(seconds);
}

}  // namespace media

// The caller owns the returned decoder.
media::DecoderEngine* vantoroCreateDecoder(std::shared_ptr<media::ByteStore> bytes,
                                           const media::AudioSink* audio) {
    return new media::FfmpegDecoder(std::move(bytes), audio);
}
