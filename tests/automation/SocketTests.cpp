/*
 * Drives an AutomationSocket over real TCP connections on the loopback address and checks who gets
 * an answer, which commands run and when a client is dropped. The tests play both sides on one
 * thread: they write to a client socket, then call Exchange, which alternates server.Poll with
 * short reads, so answers are expected only while the test keeps polling. A client must first send
 * the token that Listen wrote to a file, and commands go through the fixture's driver after that.
 * PrefStore keys show whether a command really ran, whatever the answer said.
 */
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "DriverFixture.h"
#include "engine/automation/AutomationSocket.h"

using nlohmann::json;

namespace {
int Connect(int port) {
    // The kernel completes the handshake from the listen queue, so this returns before the server
    // has been polled. A client can therefore be connected while the server does not yet know of
    // it.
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

void SendText(int fd, const std::string& text) {
    // The whole text must go out in one call. A fatal assertion ends only this helper, and the
    // calling test runs on.
    ASSERT_EQ(::send(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
}

std::string TokenOf(const AutomationSocket& server) {
    auto text = Files::ReadAll(server.TokenFile());
    // Takes the first line only. With no newline in the file, find gives npos and substr returns
    // the whole text; an unreadable file gives an empty token.
    return text ? text->substr(0, text->find('\n')) : std::string();
}

// Polls the server until `lines` answer lines arrived (or the client was closed); what was read.
std::string Exchange(AutomationSocket& server, Automation& driver, int fd, size_t lines) {
    std::string got;
    // At most 200 rounds with up to 10 ms of waiting each, so a missing answer costs about 2 s and
    // then returns what has arrived.
    for (int round = 0; round < 200; ++round) {
        server.Poll(driver);
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char buf[4096];
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // 0 means the server closed the connection and a negative value that reading failed;
            // either way no more will come, so tests of dropped clients return early.
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        // Counts all newlines read so far, since one read may bring several answers or a part of
        // one. More lines than asked for may be returned.
        if (static_cast<size_t>(std::count(got.begin(), got.end(), '\n')) >= lines) break;
    }
    return got;
}
// A client that has sent its token and read the answer.
int ConnectWithToken(AutomationSocket& server, Automation& driver) {
    int fd = Connect(server.Port());
    if (fd < 0) return fd;
    std::string line = TokenOf(server) + "\n";
    if (::send(fd, line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) return -1;
    // Compares the whole answer, so any extra output fails too. Reading it here also keeps the
    // token's answer out of the line counts of the caller's later exchanges.
    if (Exchange(server, driver, fd, 1) != "{\"ok\":true}\n") {
        ::close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

TEST_F(DriverTest, LoopbackClientGetsOneAnswerPerLineEvenWhenSplitAcrossReads) {
    AutomationSocket server;
    ASSERT_TRUE(server.Listen(0, data / "automation-token"));
    ASSERT_GT(server.Port(), 0);
    int fd = ConnectWithToken(server, driver);
    ASSERT_GE(fd, 0);
    // The first send ends in the middle of the word "scene", so the server has to keep the
    // unfinished line until the rest comes.
    SendText(fd, "{\"cmd\":\"frames\",\"n\":3}\n{\"cmd\":\"sce");
    std::string first = Exchange(server, driver, fd, 1);
    // Completes the split command and adds a line that is not JSON. That line must get an answer
    // of its own, which makes two more answers, three in all.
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
    ASSERT_TRUE(server.Listen(0, data / "automation-token"));
    int fd = Connect(server.Port());
    ASSERT_GE(fd, 0);
    // The request line stands where the token is expected, and the body holds a well-formed
    // command that must not run, as the missing key "x" shows below.
    SendText(fd, "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n{\"cmd\":\"prefs.set\",\"key\":\"x\",\"int\":1}\n");
    std::string got = Exchange(server, driver, fd, 1);
    // Nothing at all is sent back, unlike a wrong token, which is told so before the close.
    EXPECT_EQ(got, "");
    EXPECT_FALSE(server.HasClient());
    EXPECT_FALSE(PrefStore::HasKey("x"));
    ::close(fd);

    // The next client is served.
    int again = ConnectWithToken(server, driver);
    SendText(again, "{\"cmd\":\"timescale\"}\n");
    EXPECT_NE(Exchange(server, driver, again, 1).find("\"ok\":true"), std::string::npos);
    ::close(again);
}

TEST_F(DriverTest, LoopbackIsNotReachableThroughOtherAddresses) {
    AutomationSocket server;
    ASSERT_TRUE(server.Listen(0, data / "automation-token"));
    ifaddrs* list = nullptr;
    ASSERT_EQ(::getifaddrs(&list), 0);
    int tried = 0;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface may have no address at all, so the pointer is checked before the family is
        // read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in addr = *reinterpret_cast<sockaddr_in*>(i->ifa_addr);
        if (ntohl(addr.sin_addr.s_addr) >> 24 == 127) continue;
        addr.sin_port = htons(static_cast<uint16_t>(server.Port()));
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << i->ifa_name;
        ::close(fd);
        ++tried;
    }
    ::freeifaddrs(list);
    // Without an address to try, the loop has proved nothing, so the test reports itself as
    // skipped instead of passed.
    if (tried == 0) GTEST_SKIP() << "this host has no address besides loopback";
}

TEST_F(DriverTest, LoopbackRunsNothingBeforeTheTokenFromTheOwnersFile) {
    AutomationSocket server;
    const std::string file = data / "automation-token";
    ASSERT_TRUE(server.Listen(0, file));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask removes the file type bits that st_mode also carries, leaving the permissions
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by its owner only";
    const std::string token = TokenOf(server);
    EXPECT_EQ(token.size(), 64u);

    struct Case {
        const char* name;
        std::string first;
        bool accepted;
    };
    // The wrong token has the full 64 characters, so only its content can give it away, while the
    // cut one is a correct prefix, which a comparison over the shorter length would accept.
    const Case cases[] = {
        {"a command instead of the token", "{\"cmd\":\"prefs.set\",\"key\":\"x\",\"int\":1}", false},
        {"a wrong token", std::string(64, 'a'), false},
        {"the token cut short", token.substr(0, 63), false},
        {"the bare token", token, true},
        {"the token as JSON", "{\"token\":\"" + token + "\"}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fd = Connect(server.Port());
        ASSERT_GE(fd, 0);
        // Both lines leave in one send, so the command may already be in the server's hands when
        // it judges the first line. A refusal must discard it as well.
        SendText(fd, c.first + "\n{\"cmd\":\"prefs.set\",\"key\":\"x\",\"int\":1}\n");
        // Asks for two lines in every case; a refused client is closed after one, which ends the
        // exchange early.
        std::string got = Exchange(server, driver, fd, 2);
        if (c.accepted) {
            EXPECT_EQ(got, "{\"ok\":true}\n{\"ok\":true}\n");
            EXPECT_TRUE(PrefStore::HasKey("x"));
        } else {
            EXPECT_NE(got.find("bad token"), std::string::npos) << got;
            EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 1) << "one answer, then the client is dropped";
            EXPECT_FALSE(PrefStore::HasKey("x"));
            EXPECT_FALSE(server.HasClient());
        }
        // Without this, the key set by one accepted case would make the next one's check pass by
        // itself.
        PrefStore::DeleteKey("x");
        ::close(fd);
        server.Poll(driver);
    }

    // Every start writes a new token.
    AutomationSocket second;
    // The second server runs beside the first, with its own port and token file.
    ASSERT_TRUE(second.Listen(0, data / "second-token"));
    EXPECT_NE(TokenOf(second), token);
}

TEST_F(DriverTest, LoopbackTellsASecondClientItIsBusyAndDropsIdleOnes) {
    AutomationSocket server;
    ASSERT_TRUE(server.Listen(0, data / "automation-token"));
    // The first limit, 0.3 s, is for a client that has not sent its token; the second, 0.6 s, is
    // for silence after it.
    server.SetIdleTimeouts(0.3, 0.6);
    int first = ConnectWithToken(server, driver);
    ASSERT_GE(first, 0);
    int second = Connect(server.Port());
    ASSERT_GE(second, 0);
    std::string busy = Exchange(server, driver, second, 1);
    EXPECT_NE(busy.find("\"ok\":false"), std::string::npos) << busy;
    EXPECT_NE(busy.find("busy"), std::string::npos) << busy;
    char byte;
    // A result of 0 is an orderly close; leftover bytes would give 1.
    EXPECT_EQ(::recv(second, &byte, 1, 0), 0) << "closed after the answer";
    ::close(second);

    // The first client is still served, until it stays silent too long.
    SendText(first, "{\"cmd\":\"timescale\"}\n");
    EXPECT_NE(Exchange(server, driver, first, 1).find("\"ok\":true"), std::string::npos);
    // 0.7 s is past the 0.6 s limit for a client that has given its token.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    std::string idle = Exchange(server, driver, first, 1);
    EXPECT_NE(idle.find("idle timeout"), std::string::npos) << idle;
    EXPECT_FALSE(server.HasClient());
    ::close(first);

    // A client that never sends its token goes sooner.
    int silent = Connect(server.Port());
    ASSERT_GE(silent, 0);
    // This poll takes the client in before the sleep; it occupies the server's only place even
    // without a token.
    server.Poll(driver);
    EXPECT_TRUE(server.HasClient());
    // 0.4 s lies between the two limits, so a drop here shows that the shorter one applies.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_NE(Exchange(server, driver, silent, 1).find("no token in time"), std::string::npos);
    EXPECT_FALSE(server.HasClient());
    ::close(silent);
}

TEST_F(DriverTest, LoopbackKeepsTheTokenDeadlineWhateverElseArrives) {
    AutomationSocket server;
    ASSERT_TRUE(server.Listen(0, data / "automation-token"));
    // With 60 s for idle clients, only the 0.3 s token limit can end a connection within this
    // test.
    server.SetIdleTimeouts(0.3, 60);
    struct Case {
        const char* name;
        const char* drip;  // sent every 50 ms
    };
    const Case cases[] = {
        {"blank lines", "\n"},
        {"lines of spaces", "  \r\n"},
        {"a line that never ends", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fd = Connect(server.Port());
        ASSERT_GE(fd, 0);
        std::string got;
        const auto start = std::chrono::steady_clock::now();
        // The 2 s bound ends the loop if the server never gives up; the checks below then fail
        // instead of hanging.
        while (got.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
            ::send(fd, c.drip, std::strlen(c.drip), MSG_NOSIGNAL);
            server.Poll(driver);
            pollfd p{fd, POLLIN, 0};
            char buf[4096];
            // The wait of up to 50 ms for an answer also sets the pace of the drip, so about six
            // pieces arrive before the 0.3 s deadline.
            ssize_t n = ::poll(&p, 1, 50) > 0 ? ::recv(fd, buf, sizeof buf, 0) : 0;
            if (n > 0) got.append(buf, static_cast<size_t>(n));
        }
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(got.find("no token in time"), std::string::npos) << got;
        // 1 s leaves a slow machine some room above 0.3 s, yet stays below the 2 s at which the
        // loop itself stops.
        EXPECT_LT(waited, 1.0) << "dropped at the deadline, not later";
        EXPECT_FALSE(server.HasClient());
        ::close(fd);
    }
}

TEST_F(DriverTest, LoopbackServesAClientThatConnectsRightAfterTheLastOneClosed) {
    AutomationSocket server;
    ASSERT_TRUE(server.Listen(0, data / "automation-token"));
    struct Case {
        const char* name;
        std::string lastWords;  // what the leaving client sends before it closes
    };
    const Case cases[] = {
        {"closed in silence", ""},
        {"closed after a command", "{\"cmd\":\"prefs.set\",\"key\":\"left\",\"int\":1}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int first = ConnectWithToken(server, driver);
        ASSERT_GE(first, 0);
        if (!c.lastWords.empty()) SendText(first, c.lastWords);
        ::close(first);
        // No poll in between: the next client is already waiting when the server looks.
        int next = Connect(server.Port());
        ASSERT_GE(next, 0);
        // The token and a command go together, so two answers are due: one for each line.
        SendText(next, TokenOf(server) + "\n{\"cmd\":\"timescale\"}\n");
        std::string got = Exchange(server, driver, next, 2);
        EXPECT_EQ(got.find("busy"), std::string::npos) << got;
        // The accepted token's answer is 12 characters long with its newline, so this compares
        // exactly the first line.
        EXPECT_EQ(got.substr(0, 12), "{\"ok\":true}\n") << got;
        if (!c.lastWords.empty()) {
            EXPECT_TRUE(PrefStore::HasKey("left")) << "its last command still ran";
        }
        PrefStore::DeleteKey("left");
        ::close(next);
        // The close has to be noticed in a single poll, with no timeout to help.
        server.Poll(driver);
        EXPECT_FALSE(server.HasClient()) << "a closed client leaves at once";
    }
}
