/*
 * Passes uploads from the handler threads that call decode to the one decoding thread, through a
 * queue of pointers to jobs that live on the handlers' stacks. The queue, each job's state and the
 * stopping flag change only under mutex_, and one condition variable wakes both sides after each
 * change.
 */
#include "server/sample/PictureDecoder.h"

#include <algorithm>
#include <atomic>

namespace sample {

// One upload's picture, lent by the handler that waits for it.
struct PictureDecoder::Job {
    const std::string& bytes;
    const UploadedPicture& picture;
    // Changes only under the mutex. While a job is Waiting it is still queued, and its handler may
    // take it out. Once it is Decoding, only the decoding thread moves it on.
    enum class State { Waiting, Decoding, Done } state = State::Waiting;
    // Set by the handler once its time has run out; read by the decoding as it goes.
    std::atomic<bool> cancelled{false};
    bool decoded = false;
};

// thread_ is declared last, so every other member is built before run starts reading them.
PictureDecoder::PictureDecoder(Options options, Clock clock)
    : options_(std::move(options)), clock_(std::move(clock)), thread_([this] { run(); }) {}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

PictureDecoder::Outcome PictureDecoder::decode(const std::string& bytes, const UploadedPicture& picture,
                                               std::chrono::steady_clock::duration patience) {
    Job job{bytes, picture};
    std::unique_lock lock(mutex_);
    // Only queued jobs count, not the one being decoded: with maxWaiting 8, the ninth upload
    // waiting at once is Busy.
    if (stopping_ || waiting_.size() >= options_.maxWaiting) return Outcome::Busy;
    const auto answerBy = clock_() + patience;
    waiting_.push_back(&job);
    changed_.notify_all();
    while (job.state != Job::State::Done) {
        const auto now = clock_();
        if (now < answerBy) {
            changed_.wait_for(lock, answerBy - now);
            continue;
        }
        // Still queued, so taking it out of the queue is enough: the decoding thread has not seen
        // this job.
        if (job.state == Job::State::Waiting) {
            waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &job));
            return Outcome::Overdue;
        }
        // Already being decoded, so the bytes stay lent until the thread reports Done, however
        // long past answerBy that takes.
        job.cancelled = true;
        changed_.wait(lock, [&] { return job.state == Job::State::Done; });
    }
    // A cancelled job is Overdue even when its decoding went on to finish.
    if (job.cancelled) return Outcome::Overdue;
    return job.decoded ? Outcome::Decoded : Outcome::Refused;
}

void PictureDecoder::clockMoved() {
    // Under the lock, so that a handler that read the clock before it moved is already waiting.
    std::lock_guard lock(mutex_);
    changed_.notify_all();
}

void PictureDecoder::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        Job* job = waiting_.front();
        waiting_.pop_front();
        job->state = Job::State::Decoding;
        lock.unlock();
        if (options_.beforeEach) options_.beforeEach();
        const UploadedPicture::Work work{.cancelled = [job] { return job->cancelled.load(); }};
        const bool decoded = job->picture.decodes(job->bytes, work);
        lock.lock();
        job->decoded = decoded;
        job->state = Job::State::Done;
        changed_.notify_all();
    }
}

}  // namespace sample
