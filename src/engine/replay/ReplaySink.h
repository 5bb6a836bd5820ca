#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

// One replay file being written. Events gather in a fixed buffer that goes to the file about once a
// second and whenever it fills, so memory stays bounded and a crash loses at most the buffer, and
// not even that: the crash writer hands it to the file from its signal handler (FlushFromSignal,
// write(2) only). Frame thread only, but for FlushFromSignal.
class ReplaySink {
public:
    static constexpr size_t kCapacity = 64 * 1024;

    ReplaySink() = default;
    ~ReplaySink();
    ReplaySink(const ReplaySink&) = delete;
    ReplaySink& operator=(const ReplaySink&) = delete;

    // Creates (or empties) the file and writes `start` (the header) into it.
    [[nodiscard]] bool Open(const std::string& path, std::string_view start);
    void Append(std::string_view bytes);
    void Flush();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // Bytes in the file and in the buffer.
    size_t size() const { return written_ + used_.load(std::memory_order_relaxed); }

    // Async-signal-safe: appends the buffered bytes and then `tail` to the file, unless a flush was
    // under way.
    void FlushFromSignal(std::string_view tail) const;
    // Async-signal-safe: the buffered bytes and `tail` to another file (the copy a hang report takes).
    void CopyPendingTo(int fd, std::string_view tail) const;

private:
    bool WriteOut(const char* data, size_t size);
    int fd_ = -1;
    std::string path_;
    size_t written_ = 0;
    std::atomic<size_t> used_{0};
    std::atomic<bool> flushing_{false};
    char buffer_[kCapacity] = {};
};
