/*
 * Drives the HTTP client over real loopback connections and checks when and how answers come back.
 * Get and Post return at once and the callback runs later, inside Poll or Shutdown, so a test
 * stores the result in an optional and turns Poll until it is filled. TinyServer answers a single
 * request on its own thread and keeps the raw text, while a bare Listener stands for a server that
 * takes the connection and stays silent. The client's requests are shared state, so the fixture
 * shuts it down after each test. The last test needs no network and feeds header text straight to
 * HttpResult.
 */
#include "engine/platform/Http.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {
using SteadyClock = std::chrono::steady_clock;

// A loopback listening socket on a free port.
class Listener {
public:
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The braces leave the port at zero, which asks the kernel to pick a free one, so test
        // runs side by side do not collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 8);
        // getsockname reads this as the buffer's size before it writes the address back, so it has
        // to be set first. The call is how the chosen port becomes known.
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // The next connection within a few seconds, or -1.
    int Accept() const {
        // Waiting with a limit of 5000 ms keeps a server thread from hanging in accept when no
        // client comes.
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 5000) == 1 ? ::accept(fd, nullptr, nullptr) : -1;
    }

    int fd = -1;
    int port = 0;
};

// Answers one request with a fixed status and body, keeping the raw request for the test.
class TinyServer {
public:
    TinyServer(int status, std::string body) {
        // The listener is already bound and listening here, so a client may connect before the
        // thread gets to run. Status and body are captured by copy because the constructor's
        // arguments are gone by the time they are used.
        thread = std::thread([this, status, body] {
            int client = listener.Accept();
            if (client < 0) return;
            std::string text;
            char buffer[4096];
            size_t headerEnd = std::string::npos, wanted = 0;
            // A request may arrive in several pieces. Reading ends at the header end plus 4 bytes
            // of blank line plus the announced body: a 7-byte body needs headerEnd + 11 bytes.
            while (headerEnd == std::string::npos || text.size() < headerEnd + 4 + wanted) {
                ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                text.append(buffer, static_cast<size_t>(n));
                // The header end is looked for until it is first found, so the body length is
                // worked out once.
                if (headerEnd == std::string::npos && (headerEnd = text.find("\r\n\r\n")) != std::string::npos) {
                    // The match must lie before the header end, so the same words in a body do not
                    // count. 16 is the length of "Content-Length: ", and stoul stops at the line
                    // break after the digits.
                    size_t at = text.find("Content-Length: ");
                    if (at != std::string::npos && at < headerEnd) wanted = std::stoul(text.substr(at + 16));
                }
            }
            request = text;
            std::string answer = "HTTP/1.1 " + std::to_string(status) +
                                 " Whatever\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body;
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    ~TinyServer() {
        // Destroying a std::thread that is still joinable would end the program, so a test that
        // did not call Request is joined here.
        if (thread.joinable()) thread.join();
    }
    // What the client sent; waits for the server to finish its one exchange.
    const std::string& Request() {
        // The join also makes it sound to read the text without a lock, since the thread that
        // wrote it has finished.
        if (thread.joinable()) thread.join();
        return request;
    }

    Listener listener;

private:
    std::string request;
    std::thread thread;
};

class HttpTest : public ::testing::Test {
protected:
    void TearDown() override { Http::Shutdown(); }

    // Polls as a frame loop would until the callback ran; the bound only stops a hung test.
    static void PollUntil(const std::optional<HttpResult>& result) {
        // Longer than the 2 and 10 second timeouts of the requests polled this way, so a request's
        // own timeout comes first. If the bound is hit, the caller's has_value check fails.
        auto give_up = SteadyClock::now() + std::chrono::seconds(20);
        while (!result && SteadyClock::now() < give_up) {
            Http::Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

double SecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

TEST_F(HttpTest, ASilentServerTimesOutWithoutEverBlockingTheCaller) {
    Listener silent;  // the kernel completes the connection; nobody ever answers
    std::optional<HttpResult> result;

    auto start = SteadyClock::now();
    Http::Get(silent.Url("/ping"), 2.0, [&](const HttpResult& r) { result = r; });
    double getSeconds = SecondsSince(start);
    EXPECT_FALSE(result.has_value()) << "results arrive only in Poll";

    start = SteadyClock::now();
    Http::Poll();
    double pollSeconds = SecondsSince(start);
    EXPECT_FALSE(result.has_value());
    // Still in flight after a Poll, so that Poll returned without waiting for the answer.
    EXPECT_EQ(Http::PendingCount(), 1);

    PollUntil(result);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    // Status 0 means that no HTTP answer came at all; the reason is in the error text.
    EXPECT_EQ(result->status, 0);
    EXPECT_FALSE(result->error.empty());
    // Sanity bound only, far below the two-second timeout that a blocking call would take.
    EXPECT_LT(getSeconds, 1.0);
    EXPECT_LT(pollSeconds, 1.0);
}

TEST_F(HttpTest, GetReturnsTheBodyOfALoopbackServer) {
    TinyServer server(200, "hello from the cafe");
    std::optional<HttpResult> result;
    Http::Get(server.listener.Url("/ping?x=1"), 10, [&](const HttpResult& r) { result = r; });
    PollUntil(result);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok) << result->error;
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "hello from the cafe");
    // rfind with position 0 tests how the text starts. The query string must reach the request
    // line unchanged.
    EXPECT_EQ(server.Request().rfind("GET /ping?x=1 HTTP/1.1\r\n", 0), 0u);
}

TEST_F(HttpTest, PostSendsBodyTypeAndHeaders) {
    TinyServer server(202, "{\"accepted\":3}");
    std::optional<HttpResult> result;
    Http::Post(server.listener.Url("/collect"), "[1,2,3]", "application/json", {{"X-Api-Key", "k-123"}}, 10,
               [&](const HttpResult& r) { result = r; });
    PollUntil(result);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok) << result->error;
    EXPECT_EQ(result->body, "{\"accepted\":3}");
    const std::string& request = server.Request();
    EXPECT_EQ(request.rfind("POST /collect HTTP/1.1\r\n", 0), 0u);
    // The line break in front makes sure a whole header line matched and not the tail of another.
    EXPECT_NE(request.find("\r\nContent-Type: application/json\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nX-Api-Key: k-123\r\n"), std::string::npos);
    // The body is 7 bytes long and ends the request.
    EXPECT_EQ(request.substr(request.size() - 7), "[1,2,3]");
}

TEST_F(HttpTest, AnErrorStatusIsNotOk) {
    TinyServer server(503, "busy");
    std::optional<HttpResult> result;
    Http::Get(server.listener.Url("/"), 10, [&](const HttpResult& r) { result = r; });
    PollUntil(result);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->status, 503);
    // A failing status still hands over the body, unlike a timeout, which has neither status nor
    // body to show.
    EXPECT_EQ(result->body, "busy");
}

TEST_F(HttpTest, RefusedRequestsStillAnswerThroughPoll) {
    const std::string kUrls[] = {"file:///etc/passwd", "ftp://127.0.0.1/", "http://127.0.0.1/\r\nX: y", ""};
    int answered = 0;
    for (const std::string& url : kUrls)
        Http::Get(url, 1, [&](const HttpResult& r) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.body.empty());
            ++answered;
        });
    Http::Post("http://127.0.0.1/", "{}", "application/json", {{"Bad\r\nName", "v"}}, 1,
               [&](const HttpResult& r) { answered += r.ok ? 0 : 1; });
    // Even a request refused on the spot does not call back from inside Get or Post, so callers
    // need not expect re-entry.
    EXPECT_EQ(answered, 0);
    Http::Poll();
    // Four refused URLs plus the Post whose header name contains a line break; a single Poll
    // answers them.
    EXPECT_EQ(answered, 5);
}

// A report sent out between two game requests leaves the game's numbering and the recorder's view
// alone: a replay, which sends no reports, numbers the game's requests the same.
TEST_F(HttpTest, OutgoingTrafficIsNumberedApartAndNotRecorded) {
    std::vector<Http::RequestId> seen;
    Http::delivered = [&](Http::RequestId id, const HttpResult&) { seen.push_back(id); };
    int answered = 0;
    // A refused scheme gets its answer in the next Poll without any network, which keeps the three
    // requests in a fixed order.
    const Http::RequestId first = Http::Get("ftp://refused/", 1, [&](const HttpResult&) { ++answered; });
    const Http::RequestId report = Http::Post(
        "ftp://refused/", "zip", "application/zip", {}, 1, [&](const HttpResult&) { ++answered; },
        Http::Traffic::Outgoing);
    const Http::RequestId second = Http::Get("ftp://refused/", 1, [&](const HttpResult&) { ++answered; });
    Http::Poll();
    // The hook refers to the local vector, so it is taken off before the test returns.
    Http::delivered = nullptr;
    EXPECT_EQ(second, first + 1);
    EXPECT_GE(report, Http::kOutgoingIds);
    EXPECT_EQ(answered, 3) << "the outgoing request is answered all the same";
    EXPECT_EQ(seen, (std::vector<Http::RequestId>{first, second}));
}

TEST_F(HttpTest, ShutdownAbandonsPendingRequestsAndCancelledOnesStayQuiet) {
    Listener silent;
    std::optional<HttpResult> abandoned;
    bool cancelledCalled = false;
    Http::Get(silent.Url("/slow"), 30, [&](const HttpResult& r) { abandoned = r; });
    // With 30 seconds to run, neither request can time out during the test, so whatever is called
    // back comes from Shutdown.
    auto cancelled = Http::Get(silent.Url("/other"), 30, [&](const HttpResult&) { cancelledCalled = true; });
    Http::Cancel(cancelled);
    Http::Shutdown();
    // No Poll follows: Shutdown itself calls back what it abandons, with ok false.
    ASSERT_TRUE(abandoned.has_value());
    EXPECT_FALSE(abandoned->ok);
    EXPECT_FALSE(cancelledCalled);
    EXPECT_EQ(Http::PendingCount(), 0);
}
}  // namespace

TEST(HttpResultTest, HeadersAreTheFinalAnswersWithNamesInLowerCase) {
    // As libcurl hands them over, one line at a time, across a redirect.
    HttpResult r;
    // The second status line drops what the redirect collected, so "Retry-After: 5" gives way to
    // 120, trimmed of its spaces. "X-Note: a:b" splits at its first colon, and the line without a
    // name is dropped, which leaves two headers.
    for (const char* line :
         {"HTTP/1.1 301 Moved\r\n", "Location: /b\r\n", "Retry-After: 5\r\n", "\r\n", "HTTP/1.1 503 Busy\r\n",
          "Retry-After:  120 \r\n", "X-Note: a:b\r\n", ": nameless\r\n", "\r\n"})
        r.AddHeaderLines(line);
    EXPECT_EQ(r.Header("retry-after"), "120");
    EXPECT_EQ(r.Header("location"), "") << "the redirect's headers are not the answer's";
    EXPECT_EQ(r.Header("x-note"), "a:b");
    EXPECT_EQ(r.headers.size(), 2u);

    // As the browser hands them over: one block, LF between lines.
    HttpResult web;
    // There is no status line here, so headers must be taken without one, and the names are
    // lowered just the same.
    web.AddHeaderLines("content-type: text/plain\nRETRY-AFTER: 7\n");
    EXPECT_EQ(web.Header("retry-after"), "7");
}
