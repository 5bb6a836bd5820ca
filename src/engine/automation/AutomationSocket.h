#pragma once
#include <string>
#include <string_view>

class Automation;

// The driver's protocol on a loopback TCP port, for the windowed game. Non-blocking: Poll, once a
// frame, accepts a client (one at a time), reads what arrived and answers every complete line.
class AutomationSocket {
public:
    AutomationSocket() = default;
    ~AutomationSocket();
    AutomationSocket(const AutomationSocket&) = delete;
    AutomationSocket& operator=(const AutomationSocket&) = delete;

    // Listens on 127.0.0.1 only; port 0 picks a free one (see Port). False with a logged error.
    bool Listen(int port);
    int Port() const { return port_; }
    bool HasClient() const { return client_ >= 0; }
    void Poll(Automation& driver);
    void Close();

private:
    void DropClient(std::string_view why);
    bool SendAll(std::string_view data);

    int listener_ = -1;
    int client_ = -1;
    int port_ = 0;
    std::string buffer_;
};
