#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/ResourceLoader.h"

namespace media {

// The bytes of an asset as far as they have arrived. Reads never wait: bytes that are not there
// yet answer kMissing, and the store sees to it that they are asked for. Main loop only.
class ByteStore {
  public:
    static constexpr int64_t kMissing = -2;
    static constexpr int64_t kFailed = -1;

    virtual ~ByteStore() = default;

    // Starts fetching what the decoder needs first (content information).
    virtual void start() {}
    // The resource's length; -1 while unknown.
    virtual int64_t length() const = 0;
    // Copies up to `size` bytes from `offset`: the count copied (>0), 0 at the end of the
    // resource, kMissing when the byte at `offset` has not arrived, kFailed when it never will.
    virtual int64_t read(int64_t offset, uint8_t* buffer, int64_t size) = 0;
    // Whether all of [offset, offset + size) is here (a range past the end counts up to it).
    virtual bool contains(int64_t offset, int64_t size) const = 0;
    virtual bool hasFailed() const { return false; }

    // Bytes, the length or a failure arrived (set by the item that reads).
    std::function<void()> onChange;
};

// A file on disk: every byte is there.
class FileByteStore : public ByteStore {
  public:
    explicit FileByteStore(const std::string& path);
    ~FileByteStore() override;
    int64_t length() const override { return length_; }
    int64_t read(int64_t offset, uint8_t* buffer, int64_t size) override;
    bool contains(int64_t offset, int64_t size) const override;
    bool hasFailed() const override { return fd_ < 0; }

  private:
    int fd_ = -1;
    int64_t length_ = -1;
};

// Bytes that never come: the address is not one the asset may load.
class UnavailableByteStore : public ByteStore {
  public:
    int64_t length() const override { return -1; }
    int64_t read(int64_t, uint8_t*, int64_t) override { return kFailed; }
    bool contains(int64_t, int64_t) const override { return false; }
    bool hasFailed() const override { return true; }
};

// Ranges of bytes received in any order, merged where they touch. The bytes live in a file of
// their own in the sandbox's tmp folder, unlinked as soon as it is made (nothing is left behind
// however the process ends, and the space comes back when the store goes); memory holds only
// where the ranges start and end. So a video takes the same memory whatever its length, and
// keeping bytes costs the bytes kept, wherever they land.
class SparseBytes {
  public:
    SparseBytes();
    ~SparseBytes();
    SparseBytes(const SparseBytes&) = delete;
    SparseBytes& operator=(const SparseBytes&) = delete;

    // Keeps `bytes` at `offset`; where they overlap bytes kept before, the new ones win. False
    // when they could not be kept (no file, a full disk): nothing of them counts as here.
    bool insert(int64_t offset, std::string_view bytes);
    // How many bytes from `offset` on are here before the first gap (0 in a gap).
    int64_t contiguousLength(int64_t offset) const;
    // Copies up to `size` bytes from `offset`, never past a gap: the count copied, 0 in a gap,
    // -1 when the file could not be read.
    int64_t read(int64_t offset, uint8_t* buffer, int64_t size) const;
    bool contains(int64_t offset, int64_t size) const;
    size_t segmentCount() const { return ranges_.size(); }

  private:
    std::map<int64_t, int64_t> ranges_;  // start -> end, disjoint and not touching
    int fd_ = -1;
};

// Bytes asked of a resource loader's delegate with loading requests: first the content
// information and the first two bytes, then one data request from the first missing byte to
// the end. A read that misses far from where the running request has got to (more than
// kReadAheadWait bytes ahead of it, or behind it) cancels it and asks from the missing byte.
// A data request that ends in an error after it brought bytes (a download past its overall
// time limit, a dropped connection) is followed by one from the first byte still missing; one
// that brought nothing is asked again only at the next read that misses. Bytes that cannot be
// kept fail the store.
//
// The download as a whole has a limit, however often its requests end and start again: once
// kNoProgressLimitSeconds have passed on the main loop's clock since data was first asked for
// without progress, a data request that ends without progress fails the store instead of being
// followed by another, so a server that trickles or keeps breaking off cannot hold it for ever.
// Progress is a data request that ends complete, or one that brought kProgressBytes or more;
// the limit starts anew from its end.
class LoaderByteStore : public ByteStore, public std::enable_shared_from_this<LoaderByteStore> {
  public:
    static constexpr int64_t kReadAheadWait = 64 * 1024;
    static constexpr double kNoProgressLimitSeconds = 600;
    static constexpr int64_t kProgressBytes = 64 * 1024;

    LoaderByteStore(std::string url, ResourceLoader& loader);
    ~LoaderByteStore() override;

    void start() override;
    int64_t length() const override { return length_; }
    int64_t read(int64_t offset, uint8_t* buffer, int64_t size) override;
    bool contains(int64_t offset, int64_t size) const override;
    bool hasFailed() const override { return failed_; }

  private:
    std::shared_ptr<LoadingRequest> makeRequest(bool contentInformation, int64_t offset,
                                                int64_t size);
    void requestFrom(int64_t offset);
    void dataRequestEnded(const LoadingRequest& request);
    void fail();
    void changed();
    // Whether the download went past its limit without progress; it fails then.
    bool gaveUp();

    std::string url_;
    ResourceLoader& loader_;
    SparseBytes bytes_;
    int64_t length_ = -1;
    bool failed_ = false;
    std::shared_ptr<LoadingRequest> infoRequest_;
    std::shared_ptr<LoadingRequest> dataRequest_;
    // Since when data has been asked for without progress; unset after a complete request.
    std::optional<double> waitingSince_;
};

}  // namespace media
