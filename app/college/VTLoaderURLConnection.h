#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/college/VTVideoRequestTask.h"
#include "platform/media/ResourceLoader.h"

class VTLoaderURLConnectionDelegate {
  public:
    virtual ~VTLoaderURLConnectionDelegate() = default;
    virtual void didFinishLoadingWithTask(VTVideoRequestTask& task) = 0;
    virtual void didFailLoadingWithTask(VTVideoRequestTask& task, long errorCode) = 0;
};

// Answers the player's loading requests for a "streaming" address from the download in
// progress, restarting the download where the player asks far from what it holds.
//
// A data request is answered from where it has got to, never past its own range, and finished
// only once its whole range was answered. Releasing the loader stops its download.
class VTLoaderURLConnection : public media::ResourceLoaderDelegate,
                              public VTVideoRequestTaskDelegate,
                              public std::enable_shared_from_this<VTLoaderURLConnection> {
  public:
    // How far beyond the downloaded end a request waits for the download instead of
    // restarting it.
    static constexpr uint64_t kRestartWindow = 300 * 1024;
    // The most bytes read from the download into memory for one answer.
    static constexpr uint64_t kAnswerSliceBytes = 1024 * 1024;

    VTLoaderURLConnection();
    ~VTLoaderURLConnection() override;

    // The address with its scheme replaced by "streaming"; remembers the scheme it had.
    std::string getSchemeVideoURL(const std::string& url);

    bool shouldWaitForLoadingOfRequestedResource(
        media::ResourceLoader& resourceLoader,
        const std::shared_ptr<media::LoadingRequest>& loadingRequest) override;
    void didCancelLoadingRequest(media::ResourceLoader& resourceLoader,
                                 const std::shared_ptr<media::LoadingRequest>& loadingRequest) override;

    void didReceiveVideoLength(VTVideoRequestTask& task, uint64_t videoLength,
                               const std::string& mimeType) override;
    void didReceiveVideoDataWithTask(VTVideoRequestTask& task) override;
    void didFinishLoadingWithTask(VTVideoRequestTask& task) override;
    void didFailLoadingWithTask(VTVideoRequestTask& task, long errorCode) override;

    const std::vector<std::shared_ptr<media::LoadingRequest>>& pendingRequests() const {
        return pendingRequests_;
    }
    const std::shared_ptr<VTVideoRequestTask>& task() const { return task_; }
    std::shared_ptr<VTLoaderURLConnectionDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::weak_ptr<VTLoaderURLConnectionDelegate>& delegate) {
        delegate_ = delegate;
    }
    const std::string& savePath() const { return savePath_; }
    void setSavePath(const std::string& name) { savePath_ = name; }

    // Seconds of silence before a download counts as timed out (20 unless a test sets less).
    double timeoutInterval = 20.0;
    // What counts as a download making no progress (see VTVideoRequestTask).
    VTVideoRequestTask::ProgressLimit progressLimit;

  private:
    void dealWithLoadingRequest(const std::shared_ptr<media::LoadingRequest>& loadingRequest);
    void processPendingRequests();
    void fillInContentInformation(media::ContentInformationRequest* request);
    bool respondWithDataForRequest(media::DataRequest* dataRequest);

    std::vector<std::shared_ptr<media::LoadingRequest>> pendingRequests_;
    std::shared_ptr<VTVideoRequestTask> task_;
    std::weak_ptr<VTLoaderURLConnectionDelegate> delegate_;
    std::string savePath_;
    std::string originalScheme_ = "http";
};
