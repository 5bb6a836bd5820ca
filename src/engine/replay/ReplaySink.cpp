/*
 * Appended bytes gather in one memory buffer and reach the open file through plain write calls.
 * Append flushes when the next piece will not fit, and Close flushes what is left. A write that
 * fails in WriteOut closes the descriptor, and the resulting -1 turns later appends and flushes
 * into no-ops until Open is called again. The signal-time methods read only the atomic fill count,
 * the flushing flag, the descriptor and the buffer.
 */
#include "engine/replay/ReplaySink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace {
// write may take only part of the data or be interrupted, so this goes on from where it stopped.
bool WriteFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

ReplaySink::~ReplaySink() { Close(); }

bool ReplaySink::Open(const std::string& path, std::string_view start) {
    Close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        Log::Warning("replay: cannot write " + path + ": " + std::strerror(errno) + "; not recording there");
        return false;
    }
    path_ = path;
    written_ = 0;
    used_ = 0;
    if (!WriteOut(start.data(), start.size())) return false;
    return true;
}

bool ReplaySink::WriteOut(const char* data, size_t size) {
    if (fd_ < 0) return false;
    if (!WriteFully(fd_, data, size)) {
        // A full or failing disk: the game plays on without this file.
        Log::Warning("replay: writing " + path_ + " failed: " + std::strerror(errno) + "; it stops here");
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    written_ += size;
    return true;
}

void ReplaySink::Append(std::string_view bytes) {
    if (fd_ < 0) return;
    size_t used = used_.load(std::memory_order_relaxed);
    // With 65000 bytes waiting, 1000 more exceed 65536: the old bytes go out first, which keeps
    // the file in order.
    if (used + bytes.size() > kCapacity) {
        Flush();
        used = 0;
        if (bytes.size() > kCapacity) {
            WriteOut(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(buffer_ + used, bytes.data(), bytes.size());
    // Published after the bytes: the signal handler writes only what is whole.
    used_.store(used + bytes.size(), std::memory_order_release);
}

void ReplaySink::Flush() {
    const size_t used = used_.load(std::memory_order_relaxed);
    if (fd_ < 0 || used == 0) return;
    // Raised until the count is back at 0, so that FlushFromSignal cannot write the same bytes
    // twice.
    flushing_.store(true, std::memory_order_release);
    WriteOut(buffer_, used);
    used_.store(0, std::memory_order_release);
    flushing_.store(false, std::memory_order_release);
}

void ReplaySink::Close() {
    if (fd_ < 0) return;
    Flush();
    // The flush may have failed and closed the descriptor already.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void ReplaySink::FlushFromSignal(std::string_view tail) const {
    if (fd_ < 0 || flushing_.load(std::memory_order_acquire)) return;
    CopyPendingTo(fd_, tail);
}

void ReplaySink::CopyPendingTo(int fd, std::string_view tail) const {
    const size_t used = used_.load(std::memory_order_acquire);
    if (used > 0) WriteFully(fd, buffer_, used);
    if (!tail.empty()) WriteFully(fd, tail.data(), tail.size());
}
