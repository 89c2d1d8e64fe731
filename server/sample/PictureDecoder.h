#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "server/sample/UploadedPicture.h"

namespace sample {

// Decodes the pixels of uploaded pictures one at a time, on a thread of its own, for the
// request handlers that wait for them.
//
// One at a time because the largest picture allowed takes 16 MB while it is decoded, and
// uploads from many connections at once must not multiply that; and a progressive JPEG of
// hundreds of scans takes a good part of a second. So the waits are bounded twice over:
// - at most `maxWaiting` uploads wait their turn; one that finds that many waiting is answered
//   at once (Busy). The handlers waiting here hold that many of the server's workers, and the
//   rest stay free for every other route;
// - an upload waits only as long as its request can still be answered (`patience`, read on the
//   clock). When that runs out it leaves the queue (Overdue); if its decoding is under way, the
//   decoding is told to stop (a PNG stops at its next read, a JPEG's scan limit bounds it) and
//   its handler waits for that, so the bytes it lent are never read after it has gone.
//
// The thread is joined by the destructor, which must come after every handler has left (the
// route server stops first).
class PictureDecoder {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Options {
        size_t maxWaiting = 8;
        // Runs on the decoding thread before each picture is decoded.
        std::function<void()> beforeEach;
    };

    enum class Outcome { Decoded, Refused, Busy, Overdue };

    PictureDecoder(Options options, Clock clock);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Decodes `bytes`, which `UploadedPicture::check` found to be `picture`, in its turn: whether
    // its pixels decode as that, or why it was not decoded. Waits at most `patience` on the
    // clock, and for a decoding that has begun to stop.
    Outcome decode(const std::string& bytes, const UploadedPicture& picture,
                   std::chrono::steady_clock::duration patience);

    // The clock moved (one that a test moves): the waits look at the time again.
    void clockMoved();

  private:
    struct Job;

    void run();

    const Options options_;
    const Clock clock_;
    std::mutex mutex_;
    // Wakes the decoding thread and the waiting handlers alike.
    std::condition_variable changed_;
    std::deque<Job*> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sample
