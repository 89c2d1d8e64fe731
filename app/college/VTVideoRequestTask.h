#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {
class Timer;
}

class VTVideoRequestTask;
class VTVideoTempFile;

class VTVideoRequestTaskDelegate {
  public:
    virtual ~VTVideoRequestTaskDelegate() = default;
    virtual void didReceiveVideoLength(VTVideoRequestTask& task, uint64_t videoLength,
                                       const std::string& mimeType) = 0;
    virtual void didReceiveVideoDataWithTask(VTVideoRequestTask& task) = 0;
    virtual void didFinishLoadingWithTask(VTVideoRequestTask& task) = 0;
    virtual void didFailLoadingWithTask(VTVideoRequestTask& task, long errorCode) = 0;
};

// One ranged download of a video into a temporary file of its own in the cache folder, whose
// byte i is byte `offset` + i of the video. Restarting at another offset starts a new, empty
// file (once anything was received); a time-out is retried once, 1 s later, from the first byte
// not yet stored.
//
// What the server answers is checked before a byte is written: only a 200 to a request from
// offset 0 without a range, or a 206 whose "Content-Range" starts at the asked offset, is taken;
// any other reply is a failure (-1011) and its body is dropped. The video is moved into the
// cache only when a download finishes and the task has had exactly one reply in its whole life,
// and that reply brought all of it from offset 0, exactly the announced length: a task that was
// restarted or retried is never cached, even when it runs to the end. A 206 whose
// "Content-Range" does not give the total ("bytes 0-999/*") says nothing of where the video
// ends, so it is never cached, though its bytes still play. Two tasks never share a file, so
// downloads that overlap each store their own bytes.
//
// Requests go out with the address's own scheme when it was http or https (the player asks
// with "streaming"), else with http. A restart before the length is known asks for an open
// range ("bytes=<offset>-"). Cancelling stops the download and a retry still waiting.
//
// A download is never cut for taking long: one that keeps bringing bytes runs to its end. One
// that makes no progress is given up as timed out: silent for `timeoutInterval`, or bringing
// fewer than `progressLimit.minimumBytes` in a window of `progressLimit.windowSeconds` on the
// main loop's clock (so a server trickling a byte now and then cannot hold it for ever). The
// windows start with the reply's head: a request still waiting its turn to go out is not late.
class VTVideoRequestTask : public std::enable_shared_from_this<VTVideoRequestTask> {
  public:
    // Error codes as the platform's URL loading reports them.
    static constexpr long kTimedOut = -1001;
    static constexpr long kBadServerResponse = -1011;

    // Prepares the cache folder and an empty temporary file.
    static std::shared_ptr<VTVideoRequestTask> create();
    VTVideoRequestTask(const VTVideoRequestTask&) = delete;
    VTVideoRequestTask& operator=(const VTVideoRequestTask&) = delete;
    ~VTVideoRequestTask();

    void setUrl(const std::string& url, uint64_t offset);
    void continueLoading();
    void cancel();
    void clearData();

    const std::string& url() const { return url_; }
    uint64_t offset() const { return offset_; }
    uint64_t videoLength() const { return videoLength_; }
    const std::string& mimeType() const { return mimeType_; }
    // Bytes stored since the last start.
    uint64_t downloadingOffset() const { return downloadingOffset_; }
    // The video's offset just past the last stored byte.
    uint64_t storedEnd() const { return offset_ + downloadingOffset_; }
    // Responses received in the task's life.
    size_t responseCount() const { return responseCount_; }
    // Whether the retry after a time-out has been used.
    bool once() const { return once_; }
    bool isFinishLoad() const { return isFinishLoad_; }
    // Where this task's bytes are (the cached video once the whole of it was moved there).
    const std::string& tempPath() const;
    // Up to `n` stored bytes from byte `at` of the file (byte `offset` + `at` of the video);
    // nullopt when none can be read there.
    std::optional<std::string> readStored(uint64_t at, size_t n) const;
    const std::string& savePath() const { return savePath_; }
    void setSavePath(const std::string& name) { savePath_ = name; }
    // "http" or "https": the scheme the address had before the player's own replaced it.
    void setOriginalScheme(const std::string& scheme) { originalScheme_ = scheme; }

    std::shared_ptr<VTVideoRequestTaskDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<VTVideoRequestTaskDelegate>& delegate) {
        delegate_ = delegate;
    }

    // Idle seconds before a request counts as timed out.
    double timeoutInterval = 20.0;
    // Less than this in a window (bar the bytes still missing) is no progress.
    struct ProgressLimit {
        double windowSeconds = 30;
        uint64_t minimumBytes = 4096;
    };
    ProgressLimit progressLimit;

    // The connection's messages (public so that the transport can deliver them).
    void didReceiveResponse(long status, const std::optional<std::string>& contentRange,
                            int64_t expectedContentLength);
    void didReceiveData(std::string_view data);
    void connectionDidFinishLoading();
    void didFailWithError(long errorCode);

  private:
    struct Connection;
    VTVideoRequestTask();
    void start(uint64_t from);
    void stopConnection();
    // The connection ended by itself: nothing to cancel.
    void forgetConnection();
    void watchProgress();
    void checkProgress();

    std::string url_;
    std::string originalScheme_ = "http";
    uint64_t offset_ = 0;
    uint64_t videoLength_ = 0;
    std::string mimeType_;
    size_t responseCount_ = 0;
    uint64_t downloadingOffset_ = 0;
    // The offset the running request asked from.
    uint64_t requestedFrom_ = 0;
    bool once_ = false;
    bool isFinishLoad_ = false;
    bool responseAccepted_ = false;
    // The accepted reply is a part that did not give the video's total length.
    bool endOfVideoUnknown_ = false;
    // Where the stored bytes ended when the running progress window began.
    uint64_t storedEndAtWindow_ = 0;
    std::unique_ptr<VTVideoTempFile> file_;
    std::string savePath_;
    std::weak_ptr<VTVideoRequestTaskDelegate> delegate_;
    std::shared_ptr<Connection> connection_;
    std::shared_ptr<ns::Timer> retry_;
    std::shared_ptr<ns::Timer> progressCheck_;
};
