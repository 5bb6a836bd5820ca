/*
 * Serves an automation driver over a loopback TCP port, one client at a time, without threads: the
 * owner calls Listen once and then Poll repeatedly, and commands run inside Poll. Listen writes a
 * fresh random token to a file before opening the port, and a client has to send that token as its
 * first non-blank line. Bytes received by Serve collect in buffer_, are cut at newlines and go to
 * Automation::HandleLine on the network channel, whose answers are sent back through SendAll.
 * client_, buffer_ and authenticated_ describe the current connection and are reset together when
 * it ends.
 */
#include "engine/automation/AutomationSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/core/Log.h"

namespace {
// Limits an unfinished line only: a buffer above 4 MiB that already holds a newline is still
// processed.
constexpr size_t kMaxLine = 4 * 1024 * 1024;

bool SetNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// A web page can make a browser talk to a loopback port; an HTTP request is never a driver client.
bool LooksLikeHttp(std::string_view line) {
    // The trailing space keeps a verb from matching a longer word that merely begins with it.
    for (std::string_view verb : {"GET ", "POST ", "PUT ", "HEAD ", "OPTIONS ", "DELETE ", "PATCH ", "CONNECT "})
        if (line.starts_with(verb)) return true;
    // Matches at any position, so request lines with verbs outside the list are caught by their
    // protocol version.
    return line.find("HTTP/1.") != std::string_view::npos;
}

// 32 bytes from the system's generator, as hex; empty when there is none.
std::string RandomToken() {
    unsigned char bytes[32];
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    size_t got = 0;
    // read may return fewer bytes than asked for, so it is repeated until all 32 have arrived; an
    // interrupted call is simply retried.
    while (got < sizeof bytes) {
        ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got < sizeof bytes) return {};
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High half first: the byte 0xA7 gives kHex[10] and kHex[7], "a7", so 32 bytes become 64
        // characters.
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

// Replaces `path` with `text`, readable and writable by the owner only.
bool WritePrivate(const std::string& path, const std::string& text) {
    // The text goes to a neighbour file and is renamed over the target at the end, so a reader of
    // `path` sees the old content or the whole new one, not a half-written file.
    std::string temp = path + ".new";
    ::unlink(temp.c_str());
    // O_EXCL makes the open fail if something reappeared under that name after the unlink, so the
    // descriptor belongs to a file created here.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The mode given to open is reduced by the process umask; this sets it exactly.
    bool ok = ::fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // close comes first in the expression so that it runs even when a write has failed, and its
    // own failure counts too.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// Compares without stopping at the first difference, so timing does not tell how much was right.
bool SameSecret(std::string_view a, std::string_view b) {
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    // The loop length follows `a`, the stored token, and not what the client sent; a shorter `b`
    // is padded with zeros, and the size difference is already recorded in diff.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    // An empty `a` matches nothing, so a cleared token cannot be met by an empty line.
    return diff == 0 && !a.empty();
}

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

std::string ErrorLine(std::string_view why) {
    return nlohmann::json{{"ok", false}, {"error", std::string(why)}}.dump() + "\n";
}
}  // namespace

AutomationSocket::~AutomationSocket() { Close(); }

bool AutomationSocket::Listen(int port, const std::string& tokenFile) {
    Close();
    token_ = RandomToken();
    if (token_.empty() || tokenFile.empty() || !WritePrivate(tokenFile, token_ + "\n")) {
        Log::Error("automation port: cannot write a token to " +
                   (tokenFile.empty() ? std::string("(no file)") : tokenFile) + "; the port stays closed");
        token_.clear();
        return false;
    }
    tokenFile_ = tokenFile;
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
    // Port 0 lets the system choose a free port; the number it picked is read back with
    // getsockname below.
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 1) != 0 ||
        !SetNonBlocking(listener_)) {
        Log::Error("automation port " + std::to_string(port) + ": " + std::strerror(errno));
        Close();
        return false;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    Log::Info("automation listening on 127.0.0.1:" + std::to_string(port_) + "; send the token in " + tokenFile_ +
              " as the first line");
    return true;
}

void AutomationSocket::Close() {
    if (client_ >= 0) ::close(client_);
    if (listener_ >= 0) ::close(listener_);
    client_ = listener_ = -1;
    buffer_.clear();
    authenticated_ = false;
}

void AutomationSocket::SetIdleTimeouts(double beforeToken, double afterToken) {
    beforeTokenSeconds_ = beforeToken;
    idleSeconds_ = afterToken;
}

void AutomationSocket::DropClient(std::string_view why) {
    if (client_ < 0) return;
    Log::Info("automation client dropped: " + std::string(why));
    ::close(client_);
    client_ = -1;
    buffer_.clear();
    authenticated_ = false;
}

// Returns false once the peer fails or stays unwritable for 2 seconds at a stretch. The caller's
// thread is blocked meanwhile, and part of the data may already have been sent.
bool AutomationSocket::SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would by default end the process.
        ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n > 0) {
            data.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A slow reader: wait a little for room rather than lose part of an answer.
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 2000) > 0) continue;
        }
        return false;
    }
    return true;
}

// Accepts the bare token or an object such as {"token":"..."}. Parsing is told not to throw, so
// malformed JSON ends up as a value that is not an object and is refused.
bool AutomationSocket::Authenticate(std::string_view line) const {
    line = Trimmed(line);
    if (!line.empty() && line.front() == '{') {
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (!parsed.is_object() || !parsed.contains("token") || !parsed["token"].is_string()) return false;
        return SameSecret(token_, parsed["token"].get<std::string>());
    }
    return SameSecret(token_, line);
}

// Clients that connect while one is served hear why and are closed, instead of hanging unanswered.
void AutomationSocket::TurnAwayWaiting(Automation& driver) {
    // Loops until accept4 has nobody left to hand over, so several waiting clients are dealt with
    // in one Poll.
    while (!driver.QuitRequested()) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // The one served may have just hung up: if so its place is free for this one.
        if (client_ >= 0) Serve(driver);
        if (client_ < 0) {
            client_ = fd;
            authenticated_ = false;
            lastHeard_ = Clock::now();
            Log::Info("automation client connected; waiting for its token");
            continue;
        }
        SendAll(fd, ErrorLine("busy: another automation client is connected"));
        ::close(fd);
        Log::Info("automation client turned away: busy");
    }
}

void AutomationSocket::Poll(Automation& driver) {
    if (listener_ < 0) return;
    // The client first, so one that closed frees its place before a new one is looked at.
    if (client_ >= 0) Serve(driver);
    TurnAwayWaiting(driver);
    // A client admitted just now may have sent its token and commands already; they are handled in
    // this Poll instead of the next.
    if (client_ >= 0) Serve(driver);
}

void AutomationSocket::Serve(Automation& driver) {
    char chunk[16384];
    bool hungUp = false;
    // Drains the socket until it would block, so the lines are processed after everything
    // available has been collected.
    while (client_ >= 0) {
        ssize_t n = ::recv(client_, chunk, sizeof chunk, 0);
        if (n > 0) {
            // Before the token only the token counts: anything else does not buy a client more time.
            if (authenticated_) lastHeard_ = Clock::now();
            buffer_.append(chunk, static_cast<size_t>(n));
            if (buffer_.size() > kMaxLine && buffer_.find('\n') == std::string::npos) DropClient("line too long");
            continue;
        }
        if (n == 0) {
            // Answer what is complete, then let the next client in.
            hungUp = true;
            break;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) break;
        DropClient(std::strerror(errno));
        return;
    }
    size_t start = 0;
    // Lines are views into buffer_, which must stay unchanged while one is in use; consumed text
    // is therefore erased once, after the loop. With "a\nb\nc" start moves from 0 to 2 to 4, and
    // "c" stays for a later Poll.
    for (size_t nl; client_ >= 0 && (nl = buffer_.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string_view line(buffer_.data() + start, nl - start);
        if (LooksLikeHttp(line)) {
            DropClient("not a driver client");
            return;
        }
        if (!authenticated_) {
            if (Trimmed(line).empty()) continue;
            if (!Authenticate(line)) {
                SendAll(client_, ErrorLine("bad token: send the token from " + tokenFile_ + " first"));
                DropClient("bad token");
                return;
            }
            authenticated_ = true;
            lastHeard_ = Clock::now();
            if (!SendAll(client_, "{\"ok\":true}\n")) {
                DropClient("send failed");
                return;
            }
            continue;
        }
        // Blank lines give an empty answer, for which nothing is sent.
        std::string answer = driver.HandleLine(line, Automation::Channel::Network);
        if (!answer.empty() && !SendAll(client_, answer + "\n")) {
            DropClient("send failed");
            return;
        }
        lastHeard_ = Clock::now();  // a long command is not silence
        if (driver.QuitRequested()) {
            // Removes the quit line along with those before it, since the erase after the loop is
            // skipped.
            buffer_.erase(0, nl + 1);
            return;
        }
    }
    if (client_ < 0) return;
    if (hungUp) {
        DropClient("closed");
        return;
    }
    // Keeps only the unfinished tail, which the next received bytes will complete.
    buffer_.erase(0, start);
    const double quiet = std::chrono::duration<double>(Clock::now() - lastHeard_).count();
    // Before the token, the time runs from the accept; afterwards, from the last bytes received or
    // the last command finished.
    if (quiet > (authenticated_ ? idleSeconds_ : beforeTokenSeconds_)) {
        SendAll(client_, ErrorLine(authenticated_ ? "idle timeout" : "no token in time"));
        DropClient("idle");
    }
}
