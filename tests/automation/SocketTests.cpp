/*
 * Talks to the automation socket over real TCP connections, with each test playing the client and
 * also polling the server. Requests are written with SendText, then Exchange alternates between
 * polling and reading until enough answer lines are back. The tests cover a request cut in two, an
 * HTTP request that must be dropped, and connections through addresses other than loopback.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "DriverFixture.h"
#include "engine/automation/AutomationSocket.h"

using nlohmann::json;

namespace {
// Returns a descriptor the caller must close, or -1 if the connection fails. It can succeed before
// the first Poll, because the kernel completes the handshake for a listening socket.
int Connect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A failed ASSERT_EQ leaves only this function, so the calling test carries on after a short send.
void SendText(int fd, const std::string& text) { ASSERT_EQ(::send(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size())); }

// Polls the server until `lines` answer lines arrived (or the client was closed); what was read.
std::string Exchange(AutomationSocket& server, Automation& driver, int fd, size_t lines) {
    std::string got;
    // With at most 10 ms of waiting per round, a silent server costs about two seconds instead of
    // hanging the test.
    for (int round = 0; round < 200; ++round) {
        server.Poll(driver);
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char buf[4096];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // Zero means the server closed the connection; whatever arrived earlier is still
            // returned.
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        if (static_cast<size_t>(std::count(got.begin(), got.end(), '\n')) >= lines) break;
    }
    return got;
}
}  // namespace

TEST_F(DriverTest, LoopbackClientGetsOneAnswerPerLineEvenWhenSplitAcrossReads) {
    AutomationSocket server;
    // Port 0 lets the system pick a free port, which Port() then reports.
    ASSERT_TRUE(server.Listen(0));
    ASSERT_GT(server.Port(), 0);
    int fd = Connect(server.Port());
    ASSERT_GE(fd, 0);
    // The second request breaks off inside "scene", so the server must keep the fragment until the
    // next send completes the line.
    SendText(fd, "{\"cmd\":\"frames\",\"n\":3}\n{\"cmd\":\"sce");
    std::string first = Exchange(server, driver, fd, 1);
    SendText(fd, "ne\"}\nbroken\n");
    std::string rest = Exchange(server, driver, fd, 2);
    std::string all = first + rest;
    std::istringstream in(all);
    std::string line;
    std::vector<json> answers;
    while (std::getline(in, line)) answers.push_back(json::parse(line));
    ASSERT_EQ(answers.size(), 3u) << all;
    EXPECT_EQ(answers[0]["frame"], 3);
    EXPECT_EQ(answers[1]["ok"], true);
    EXPECT_TRUE(answers[1].contains("index"));
    EXPECT_EQ(answers[2]["ok"], false);
    ::close(fd);
}

TEST_F(DriverTest, LoopbackDropsAnHttpRequestWithoutRunningIt) {
    AutomationSocket server;
    ASSERT_TRUE(server.Listen(0));
    int fd = Connect(server.Port());
    ASSERT_GE(fd, 0);
    // The last line would be a valid command by itself, so answering the headers as bad lines and
    // reading on would still store the key.
    SendText(fd, "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n{\"cmd\":\"prefs.set\",\"key\":\"x\",\"int\":1}\n");
    std::string got = Exchange(server, driver, fd, 1);
    EXPECT_EQ(got, "");
    // An empty result could also come from a server that is merely slow, so the closed connection
    // is checked separately.
    EXPECT_FALSE(server.HasClient());
    EXPECT_FALSE(PrefStore::HasKey("x"));
    ::close(fd);

    // The next client is served.
    int again = Connect(server.Port());
    SendText(again, "{\"cmd\":\"timescale\"}\n");
    EXPECT_NE(Exchange(server, driver, again, 1).find("\"ok\":true"), std::string::npos);
    ::close(again);
}

TEST_F(DriverTest, LoopbackIsNotReachableThroughOtherAddresses) {
    AutomationSocket server;
    ASSERT_TRUE(server.Listen(0));
    ifaddrs* list = nullptr;
    ASSERT_EQ(::getifaddrs(&list), 0);
    int tried = 0;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in addr = *reinterpret_cast<sockaddr_in*>(i->ifa_addr);
        // The whole 127.x.x.x range is loopback, not just 127.0.0.1.
        if (ntohl(addr.sin_addr.s_addr) >> 24 == 127) continue;
        addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << i->ifa_name;
        ::close(fd);
        ++tried;
    }
    ::freeifaddrs(list);
    // Without another address nothing was tested, so the result is a skip and not a pass.
    if (tried == 0) GTEST_SKIP() << "this host has no address besides loopback";
}
