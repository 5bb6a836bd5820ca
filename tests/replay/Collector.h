/*
 * Stands in for an HTTP server in tests and unpacks the zip bodies it receives. The constructor
 * opens a loopback socket and starts one thread, which reads a request, stores it under the mutex,
 * answers and closes, one connection at a time. The test's thread polls copies of the stored list
 * through the same mutex. ZipEntries works on its own, on a body already taken from a request.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A crash collector on a loopback port: takes every POST, answers each with `status`, keeps the
// requests (headers and body) for the test.
class Collector {
public:
    struct Request {
        std::string head;
        std::string body;
        // Matches case-sensitively and takes the text up to the line's end; a missing header gives
        // an empty string.
        std::string Header(const std::string& name) const {
            const size_t at = head.find(name + ": ");
            if (at == std::string::npos) return {};
            const size_t start = at + name.size() + 2;
            return head.substr(start, head.find("\r\n", start) - start);
        }
    };

    explicit Collector(int status = 200) : status_(status) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 8);
        // The port was left at zero, so the system picked a free one; it has to be read back
        // before Url() can name it.
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, in the body: Serve uses the socket and also the mutex and list, which are
        // declared after thread_.
        thread_ = std::thread([this] { Serve(); });
    }
    ~Collector() {
        stop_ = true;
        // Joined before the socket closes, since Serve may still be polling or accepting on it.
        thread_.join();
        ::close(fd_);
    }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/reports"; }
    std::vector<Request> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 50 ms limit lets the loop notice stop_ even when nobody connects.
            if (::poll(&p, 1, 50) != 1) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::string text;
            char buffer[65536];
            size_t headEnd = std::string::npos, wanted = 0;
            // Until the blank line arrives the body length is unknown; after it, 4 covers the
            // "\r\n\r\n" itself. Without a Content-Length, wanted stays 0 and reading ends with
            // the headers.
            while (headEnd == std::string::npos || text.size() < headEnd + 4 + wanted) {
                pollfd c{client, POLLIN, 0};
                if (::poll(&c, 1, 5000) != 1) break;
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                text.append(buffer, static_cast<size_t>(n));
                if (headEnd == std::string::npos && (headEnd = text.find("\r\n\r\n")) != std::string::npos) {
                    const size_t at = text.find("Content-Length: ");
                    if (at != std::string::npos && at < headEnd) wanted = std::stoul(text.substr(at + 16));
                }
            }
            // Stored before the answer goes out, so a client that has its answer is already in
            // Requests(). The head keeps its last "\r\n", which Header() needs to end the final
            // line.
            if (headEnd != std::string::npos) {
                std::lock_guard lock(mutex_);
                requests_.push_back({text.substr(0, headEnd + 2), text.substr(headEnd + 4)});
            }
            const std::string answer = "HTTP/1.1 " + std::to_string(status_) +
                                       " Answer\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }
    int status_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Request> requests_;
};

// The names of a stored (uncompressed) zip's entries with their bytes, read from its local headers.
inline std::vector<std::pair<std::string, std::string>> ZipEntries(const std::string& zip) {
    std::vector<std::pair<std::string, std::string>> entries;
    auto u16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(zip[at]) | static_cast<unsigned char>(zip[at + 1]) << 8);
    };
    // u16 returns size_t, so the shift by 16 cannot overflow an int.
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    size_t at = 0;
    // Stops at the first record that isn't a local header, such as the central directory.
    while (at + 30 <= zip.size() && u32(at) == 0x04034b50) {
        const size_t size = u32(at + 18), nameLength = u16(at + 26), extra = u16(at + 28);
        if (at + 30 + nameLength + extra + size > zip.size()) break;
        entries.emplace_back(zip.substr(at + 30, nameLength), zip.substr(at + 30 + nameLength + extra, size));
        // A 5-byte name, no extra field and 10 bytes of data put the next header 45 bytes on.
        at += 30 + nameLength + extra + size;
    }
    return entries;
}
