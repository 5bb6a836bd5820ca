/*
 * Serves the driver over a loopback TCP port to one client at a time, without blocking on accept
 * or receive. Listen opens the port; after that Poll must be called regularly, and each call
 * accepts a client if there is none, drains what has arrived into buffer_, and answers the
 * complete lines in order. An unfinished line stays in buffer_ for the next call. Both descriptors
 * use -1 for "not open", and dropping a client clears the buffer so its bytes never reach the next
 * one.
 */
#include "engine/automation/AutomationSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/automation/Automation.h"
#include "engine/core/Log.h"

namespace {
// Limits how much an unfinished line may pile up in memory: 4 MiB.
constexpr size_t kMaxLine = 4 * 1024 * 1024;

bool SetNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// A web page can make a browser talk to a loopback port; an HTTP request is never a driver client.
bool LooksLikeHttp(std::string_view line) {
    for (std::string_view verb : {"GET ", "POST ", "PUT ", "HEAD ", "OPTIONS ", "DELETE ", "PATCH ", "CONNECT "})
        if (line.starts_with(verb)) return true;
    return line.find("HTTP/1.") != std::string_view::npos;
}
}  // namespace

AutomationSocket::~AutomationSocket() { Close(); }

// Closes earlier sockets first, so it can be called again to change port. Any failure after the
// socket is created goes through Close, leaving nothing open.
bool AutomationSocket::Listen(int port) {
    Close();
    if (port < 0 || port > 65535) {
        Log::Error("automation port out of range: " + std::to_string(port));
        return false;
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        Log::Error(std::string("automation socket: ") + std::strerror(errno));
        return false;
    }
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 1) != 0 ||
        !SetNonBlocking(listener_)) {
        Log::Error("automation port " + std::to_string(port) + ": " + std::strerror(errno));
        Close();
        return false;
    }
    // Asks the system for the bound port, because port 0 means "choose a free one" and the real
    // number is known only now.
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    Log::Info("automation listening on 127.0.0.1:" + std::to_string(port_));
    return true;
}

void AutomationSocket::Close() {
    if (client_ >= 0) ::close(client_);
    if (listener_ >= 0) ::close(listener_);
    client_ = listener_ = -1;
    buffer_.clear();
}

void AutomationSocket::DropClient(std::string_view why) {
    if (client_ < 0) return;
    Log::Info("automation client dropped: " + std::string(why));
    ::close(client_);
    client_ = -1;
    buffer_.clear();
}

// send may take only part of the data, so the loop drops what went out and continues. MSG_NOSIGNAL
// turns a closed peer into an error return instead of a SIGPIPE that would end the process.
bool AutomationSocket::SendAll(std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::send(client_, data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A slow reader: wait a little for room rather than lose part of an answer.
            pollfd p{client_, POLLOUT, 0};
            if (::poll(&p, 1, 2000) > 0) continue;
        }
        return false;
    }
    return true;
}

void AutomationSocket::Poll(Automation& driver) {
    if (listener_ < 0) return;
    if (client_ < 0) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        client_ = fd;
        Log::Info("automation client connected");
    }
    char chunk[16384];
    while (client_ >= 0) {
        ssize_t n = ::recv(client_, chunk, sizeof chunk, 0);
        if (n > 0) {
            buffer_.append(chunk, static_cast<size_t>(n));
            // Applies only while no newline has arrived. DropClient sets client_ to -1, which ends
            // the loop.
            if (buffer_.size() > kMaxLine && buffer_.find('\n') == std::string::npos) DropClient("line too long");
            continue;
        }
        if (n == 0) {
            // Answer what is complete, then let the next client in.
            size_t pending = buffer_.rfind('\n');
            if (pending == std::string::npos) {
                DropClient("closed");
                return;
            }
            // Cuts off the unfinished tail, which can no longer be completed. The client is
            // dropped on the next Poll, when recv returns 0 again and the buffer is empty.
            buffer_.resize(pending + 1);
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        DropClient(std::strerror(errno));
        return;
    }
    size_t start = 0;
    // start moves past each answered line and the buffer is trimmed once at the end: with
    // "a\nb\nc", a and b are answered, start is 4 and "c" remains.
    for (size_t nl; client_ >= 0 && (nl = buffer_.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string_view line(buffer_.data() + start, nl - start);
        if (LooksLikeHttp(line)) {
            DropClient("not a driver client");
            return;
        }
        std::string answer = driver.HandleLine(line, Automation::Channel::Network);
        if (!answer.empty() && !SendAll(answer + "\n")) {
            DropClient("send failed");
            return;
        }
        if (driver.QuitRequested()) return;
    }
    if (client_ >= 0) buffer_.erase(0, start);
}
