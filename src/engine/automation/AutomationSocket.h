#pragma once
#include <chrono>
#include <string>
#include <string_view>

class Automation;

// The driver's protocol on a loopback TCP port, for the windowed game. Non-blocking: Poll, once a
// frame, accepts a client (one at a time), reads what arrived and answers every complete line.
//
// Any local user can reach a loopback port, so a client must first send the port's token: a random
// secret that Listen writes to a file readable by its owner only. The token line (the bare token,
// or {"token": "..."}) is answered {"ok":true}; a wrong one gets an error and the client is dropped.
// A second client gets a "busy" answer and is closed; a client that sends nothing for a while is dropped.
// Before its token, a client has a fixed time to send it: blank lines or anything else do not extend it.
class AutomationSocket {
public:
    AutomationSocket() = default;
    ~AutomationSocket();
    AutomationSocket(const AutomationSocket&) = delete;
    AutomationSocket& operator=(const AutomationSocket&) = delete;

    // Listens on 127.0.0.1 only; port 0 picks a free one (see Port). Writes a fresh token to
    // `tokenFile` (mode 0600) and logs where. False with a logged error.
    bool Listen(int port, const std::string& tokenFile);
    int Port() const { return port_; }
    const std::string& TokenFile() const { return tokenFile_; }
    bool HasClient() const { return client_ >= 0; }
    void Poll(Automation& driver);
    void Close();

    // Real seconds of silence before a client is dropped: before its token, and afterwards.
    void SetIdleTimeouts(double beforeToken, double afterToken);

private:
    using Clock = std::chrono::steady_clock;
    void DropClient(std::string_view why);
    bool SendAll(int fd, std::string_view data);
    void TurnAwayWaiting(Automation& driver);
    // Reads what the client sent and answers every complete line; drops it when it hung up.
    void Serve(Automation& driver);
    // The first line of a client: true when it carries the token.
    bool Authenticate(std::string_view line) const;

    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
    bool authenticated_ = false;
    std::string buffer_;
    std::string token_;
    std::string tokenFile_;
    Clock::time_point lastHeard_{};
    double beforeTokenSeconds_ = 10;
    double idleSeconds_ = 600;
};
