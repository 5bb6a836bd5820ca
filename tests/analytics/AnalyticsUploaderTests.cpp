/*
 * Drives AnalyticsUploader against a small HTTP server on the loopback address and checks which
 * reports are sent, resent, dropped or kept. Reports enter the shared AnalyticsOutbox, mostly
 * through AnalyticsManager; the uploader packs them into stored batches, posts them and removes
 * them once they are acknowledged. Time is simulated: Pump passes a growing clock value to Update
 * while Http::Poll carries the real network traffic. The server answers on its own thread and
 * keeps a copy of what it received, so the tests can compare bytes, ids and headers. Other cases
 * cover the install id, the session id, and switching recording off or deleting the data.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "AnalyticsFixture.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/AnalyticsUploader.h"
#include "analytics/Gzip.h"
#include "analytics/Uuid.h"
#include "engine/platform/Http.h"

namespace {
// A collector on 127.0.0.1 that answers the scripted replies in turn (the last one repeats).
class FakeCollector {
public:
    struct Reply {
        // Not explicit, so a script can be written as plain status codes, such as {500, 200}.
        Reply(int s, std::string h = {}, std::string b = "ok") : status(s), headers(std::move(h)), body(std::move(b)) {}
        int status;
        std::string headers;  // extra header lines, each ending in \r\n
        std::string body;
    };
    // The script needs at least one reply, because Serve repeats the last one when it runs out.
    explicit FakeCollector(std::vector<Reply> replies) : replies_(std::move(replies)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The zeroed address leaves the port at 0, so the system picks a free one, and getsockname
        // reads it back for url(). Test runs side by side therefore do not compete for a fixed
        // port.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 8);
        // Started last, when the socket is already listening and port_ is set. A client that
        // connects before the thread reaches accept waits in the backlog.
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeCollector() {
        // The order matters: the flag is set first, then shutting down the socket wakes the thread
        // blocked in accept, which returns with an error and ends Serve. The join has to finish
        // before the members that the thread uses are destroyed.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
    struct Request {
        std::string head;
        std::string wire;     // the body as sent
        nlohmann::json body;  // inflated and parsed
        int answered = 0;
    };
    // Returns a copy made under the lock, since the server thread may append a request while a
    // test is still reading.
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Handles one connection at a time: reads the headers and as many body bytes as they announce,
    // records the request, sends the scripted reply and closes the connection.
    void Serve() {
        while (!stop_) {
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string data;
            char buffer[4096];
            size_t headEnd = std::string::npos;
            size_t length = 0;
            while (true) {
                ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                data.append(buffer, static_cast<size_t>(got));
                // The end of the headers is looked for until it is found once, as it may arrive
                // split over several reads.
                if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                    std::string head = data.substr(0, headEnd);
                    // Header names are case-insensitive, so the copy is lowered before the search.
                    // The 15 added below is the length of "content-length:".
                    for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    if (auto at = head.find("content-length:"); at != std::string::npos)
                        length = std::stoul(head.substr(at + 15));
                }
                // The 4 is the blank line that ends the headers. With headEnd at 200 and a length
                // of 50, reading stops once 254 bytes are in.
                if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
            }
            Request r;
            std::string extra, answer;
            r.head = headEnd == std::string::npos ? data : data.substr(0, headEnd);
            r.wire = headEnd == std::string::npos ? "" : data.substr(headEnd + 4);
            // Parsing with exceptions off turns a body that is not gzip or not JSON into a
            // discarded value instead of throwing on the server thread. The raw bytes stay
            // available in wire.
            r.body = nlohmann::json::parse(Gzip::Decompress(r.wire).value_or(""), nullptr, false);
            {
                std::lock_guard lock(mutex_);
                // The count of earlier requests is this request's place in the script. With {500,
                // 200}, the first gets 500 and the second 200, and the third is held at the last
                // entry and gets 200 too.
                const Reply& reply = replies_[std::min(requests_.size(), replies_.size() - 1)];
                r.answered = reply.status;
                extra = reply.headers;
                answer = reply.body;
                // Recorded before the reply is sent, so once the uploader has seen an answer,
                // requests() already holds the request that belongs to it.
                requests_.push_back(r);
            }
            std::string reply = "HTTP/1.1 " + std::to_string(r.answered) + " X\r\n" + extra +
                                "Content-Length: " + std::to_string(answer.size()) + "\r\nConnection: close\r\n\r\n" +
                                answer;
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }
    std::vector<Reply> replies_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Request> requests_;
};

// A body that did not parse gives an empty set. An object must have "events", which a deletion
// request need not have. Repeated ids collapse, so a size of 5 means five different reports.
std::set<int64_t> Ids(const nlohmann::json& body) {
    std::set<int64_t> ids;
    if (body.is_object())
        for (const auto& e : body["events"]) ids.insert(e["id"].get<int64_t>());
    return ids;
}

// Drives the uploader on a simulated clock until `done` holds (the network itself runs for real).
template <class Done>
bool Pump(AnalyticsUploader& uploader, double& now, Done done) {
    // At most 4000 steps of 0.05, which is 200 simulated seconds, spread over at least 8 real ones
    // by the sleep. The caller's clock is advanced in place, so a later Pump goes on where this
    // one stopped.
    for (int i = 0; i < 4000 && !done(); ++i) {
        uploader.Update(now);
        Http::Poll();
        now += 0.05;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, so a condition that becomes true in the very last step still counts.
    return done();
}

// Acknowledges whatever an earlier case left in the outbox.
void EmptyOutbox() {
    std::vector<int64_t> ids;
    // The limit lies above the default cap of 50000, so one call fetches all the rows of an outbox
    // under that cap.
    for (const auto& row : AnalyticsOutbox::Instance().Pending(100000)) ids.push_back(row.id);
    AnalyticsOutbox::Instance().Acknowledge(ids);
}

// The three forms of an HTTP date: IMF-fixdate, RFC 850 and asctime.
std::string HttpDate(DateTime moment, int form) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // HTTP dates are given in GMT. The tables below count weekdays from Sunday as 0, while Month()
    // starts at 1.
    DateTime t = moment.ToUtc();
    char text[64];
    const char* month = kMonths[t.Month() - 1];
    // For 5 March 2024, 07:08:09, form 0 gives "Tue, 05 Mar 2024 07:08:09 GMT", form 1 gives
    // "Tuesday, 05-Mar-24 07:08:09 GMT", and any other value gives "Tue Mar  5 07:08:09 2024",
    // with the day padded by a space and no zone.
    if (form == 0)
        std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[t.DayOfWeek()], t.Day(), month,
                      t.Year(), t.Hour(), t.Minute(), t.Second());
    else if (form == 1)
        std::snprintf(text, sizeof text, "%s, %02d-%s-%02d %02d:%02d:%02d GMT", kLongDays[t.DayOfWeek()], t.Day(),
                      month, t.Year() % 100, t.Hour(), t.Minute(), t.Second());
    else
        std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d", kDays[t.DayOfWeek()], month, t.Day(),
                      t.Hour(), t.Minute(), t.Second(), t.Year());
    return text;
}

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
}  // namespace

using AnalyticsUploaderTest = AnalyticsFixture;

TEST_F(AnalyticsUploaderTest, AFailedBatchIsResentWholeAndNothingIsSentAgainAfterTheAck) {
    FakeCollector collector({500, 200});
    for (int i = 0; i < 5; ++i) AnalyticsManager::SendCustomEvent("[window] market_opened", "", true);
    AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
    ASSERT_EQ(outbox.PendingCount(), 5);

    AnalyticsUploader::Config config;
    config.url = collector.url();
    config.apiKey = kKey;
    // One simulated second, so the retry falls well within the 200 that a Pump covers.
    config.baseDelay = 1;
    AnalyticsUploader uploader(outbox, config);
    double now = 0;

    // Waiting for the request to finish as well stops the pump between the failure and the retry,
    // where the outbox can be checked.
    ASSERT_TRUE(Pump(uploader, now, [&] { return uploader.failures() == 1 && !uploader.inFlight(); }));
    EXPECT_EQ(outbox.PendingCount(), 5);  // the 500 kept everything

    ASSERT_TRUE(Pump(uploader, now, [&] { return outbox.PendingCount() == 0 && !uploader.inFlight(); }));
    auto requests = collector.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Ids(requests[0].body).size(), 5u);
    // Equal sets of ids show that the batch was neither split nor refilled before the second try.
    EXPECT_EQ(Ids(requests[0].body), Ids(requests[1].body));
    EXPECT_NE(requests[1].head.find(kKey), std::string::npos);  // the key travels as a header

    // Later reports go out on their own; the acknowledged ones never again.
    AnalyticsManager::SendCustomEvent("[window] bank_opened", "", true);
    uploader.RequestFlush();
    ASSERT_TRUE(Pump(uploader, now, [&] { return collector.requests().size() == 3 && !uploader.inFlight(); }));
    requests = collector.requests();
    std::set<int64_t> third = Ids(requests[2].body);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(Ids(requests[1].body).count(*third.begin()), 0u);
    EXPECT_EQ(outbox.PendingCount(), 0);
}

TEST_F(AnalyticsUploaderTest, ACollectorThatIsDownLeavesEveryReportInTheOutboxAndBacksOff) {
    AnalyticsManager::SendClientPanelOpen();
    AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
    // Taken as found rather than assumed, since the test only needs the number to stay the same.
    int pending = outbox.PendingCount();
    AnalyticsUploader::Config config;
    config.url = "http://127.0.0.1:9/collect";  // discard port: nothing listens
    config.baseDelay = 1;
    AnalyticsUploader uploader(outbox, config);
    double now = 0;
    ASSERT_TRUE(Pump(uploader, now, [&] { return uploader.failures() >= 2 && !uploader.inFlight(); }));
    // The wait after the second failure, compared below with the wait after the third.
    double first = uploader.nextAttempt() - now;
    ASSERT_TRUE(Pump(uploader, now, [&] { return uploader.failures() >= 3 && !uploader.inFlight(); }));
    EXPECT_GT(uploader.nextAttempt() - now, first);  // the wait doubles
    EXPECT_EQ(outbox.PendingCount(), pending);

    // The outbox outlives the run.
    outbox.Close();
    ASSERT_TRUE(outbox.Open(folder.path));
    EXPECT_EQ(outbox.PendingCount(), pending);
}

TEST_F(AnalyticsUploaderTest, TheApiKeyIsNeverWrittenToTheOutboxOrTheLog) {
    setenv("TILECAFE_ANALYTICS_API_KEY", kKey, 1);
    AnalyticsManager::Initialize();
    // Removed right after Initialize so that the key does not reach later tests through the
    // environment.
    unsetenv("TILECAFE_ANALYTICS_API_KEY");
    // Closing writes out what is still queued, so the files searched below hold the run's reports.
    AnalyticsOutbox::Instance().Close();
    // The write-ahead file is searched too, as SQLite can keep recent pages there. A file that
    // does not exist reads as empty and passes.
    for (const char* file : {"analytics.sqlite", "analytics.sqlite-wal", "analytics.log"}) {
        std::ifstream in(folder / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find(kKey), std::string::npos) << file;
    }
    EXPECT_EQ(Log::CountContaining(kKey), 0);
}

TEST_F(AnalyticsUploaderTest, ABatchTheCollectorRefusesForGoodIsDroppedAloneAndTheNextOneGoesAtOnce) {
    for (int refusal : {400, 413, 422}) {
        SCOPED_TRACE(refusal);
        // The outbox is shared by the rounds of this loop, so leftovers would shift which reports
        // land in which batch.
        EmptyOutbox();
        Log::ClearHistory();
        // Five reports in batches of two: the first pair is accepted, the second refused, and the
        // fifth travels with the report about the drop.
        FakeCollector collector({200, refusal, 200});
        for (int i = 0; i < 5; ++i) AnalyticsManager::SendCustomEvent("[window] market_opened", "", true);
        AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
        AnalyticsUploader::Config config;
        config.url = collector.url();
        config.batchSize = 2;
        // The pump covers 200 simulated seconds, so a refusal treated as a failure to retry would
        // make it run out.
        config.baseDelay = 1000;  // a back-off would outlast the pump
        AnalyticsUploader uploader(outbox, config);
        double now = 0;

        ASSERT_TRUE(Pump(uploader, now, [&] { return outbox.PendingCount() == 0 && !uploader.inFlight(); }));
        auto requests = collector.requests();
        ASSERT_EQ(requests.size(), 3u);
        std::set<int64_t> refused = Ids(requests[1].body), next = Ids(requests[2].body);
        EXPECT_EQ(refused.size(), 2u);
        EXPECT_EQ(next.size(), 2u) << "the last report and the drop's own report";
        for (int64_t id : next) EXPECT_EQ(refused.count(id), 0u) << "the refused batch is never sent again";
        // The drop travels as a report of its own, with its counts.
        const nlohmann::json& last = requests[2].body["events"].back();
        EXPECT_EQ(last["name"], "analytics_dropped");
        EXPECT_EQ(last["params"]["reason"], "refused");
        EXPECT_EQ(last["params"]["status"], refusal);
        EXPECT_EQ(last["params"]["events"], 2);
        EXPECT_EQ(last["params"]["batch_id"], requests[1].body["batch_id"]);
        // A refusal leaves no failure count behind, so it does not slow down the batches after it.
        EXPECT_EQ(uploader.failures(), 0);
        EXPECT_EQ(uploader.droppedBatches(), 1);
        EXPECT_EQ(uploader.droppedReports(), 2);
        EXPECT_EQ(Log::CountContaining("status " + std::to_string(refusal)), 1) << "logged once for the batch";
    }
}

TEST_F(AnalyticsUploaderTest, ABusyCollectorsRetryAfterKeepsTheUploaderSilentThatLong) {
    const DateTime in120 = Clock::UtcNow().AddSeconds(120);
    const struct {
        int status;
        std::string headers;
        double silence;  // seconds before the next try
    } cases[] = {
        {429, "Retry-After: 120\r\n", 120},
        {503, "retry-after:120\r\n", 120},
        {429, "Retry-After: " + HttpDate(in120, 0) + "\r\n", 120},
        {503, "Retry-After: " + HttpDate(in120, 1) + "\r\n", 120},
        {429, "Retry-After: " + HttpDate(in120, 2) + "\r\n", 120},
        {429, "Retry-After: " + HttpDate(Clock::UtcNow().AddSeconds(-600), 0) + "\r\n", 1},  // already past
        {429, "Retry-After: 0\r\n", 1},                                                      // never below the back-off
        {429, "", 1},                                                                        // no header: the back-off
        {429, "Retry-After: soon\r\n", 1},
        {500, "Retry-After: 120\r\n", 1},  // only a busy collector names its wait
        {503, "Retry-After: 99999999999\r\n", 3600},
    };
    // A wait can be given in seconds or as any of the three date forms. It counts for 429 and 503,
    // cannot go below the one-second back-off, and falls back to that when the header is missing
    // or unreadable.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.headers);
        EmptyOutbox();
        FakeCollector collector({{c.status, c.headers}, 200});
        AnalyticsManager::SendCustomEvent("[window] bank_opened", "", true);
        AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
        AnalyticsUploader::Config config;
        config.url = collector.url();
        config.baseDelay = 1;
        // Upper limit for a wait the collector asks for: the row with 99999999999 seconds ends up
        // at 3600.
        config.maxRetryAfter = 3600;
        AnalyticsUploader uploader(outbox, config);
        double now = 0;
        ASSERT_TRUE(Pump(uploader, now, [&] { return uploader.failures() == 1 && !uploader.inFlight(); }));
        // Pump adds its 0.05 after the step that saw the failure, so the remaining wait measures
        // slightly short; the tolerance allows for that.
        EXPECT_NEAR(uploader.nextAttempt() - now, c.silence, 0.1);

        // Simulated seconds pass; a flush does not cut the wait short.
        const double failedAt = now;
        // Steps of half a second up to just before the end of the wait: 240 tries for 120 seconds,
        // two for one second. There is no sleeping, so even the 3600-second row passes quickly.
        for (; now < failedAt + c.silence - 0.1; now += 0.5) {
            uploader.RequestFlush();
            uploader.Update(now);
            Http::Poll();
            ASSERT_FALSE(uploader.inFlight()) << "tried again after " << now - failedAt << " s";
        }
        // Moves the clock to the end of the wait, so the pump below finds the retry due.
        now = failedAt + c.silence;
        ASSERT_TRUE(Pump(uploader, now, [&] { return outbox.PendingCount() == 0 && !uploader.inFlight(); }));
        EXPECT_EQ(collector.requests().size(), 2u);
    }
}

namespace {
AnalyticsUploader::Config ConfigFor(const FakeCollector& collector) {
    AnalyticsUploader::Config config;
    config.url = collector.url();
    config.baseDelay = 1;
    return config;
}

// Finds the header in a lowered copy but cuts the value from the original, so its case is kept;
// lowering does not change positions. The name must be given in lower case. A missing header gives
// an empty string.
std::string HeaderOf(const FakeCollector::Request& request, const std::string& name) {
    std::string head = request.head;
    for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The line break in front keeps the name from matching inside another header's name or value.
    size_t at = head.find("\r\n" + name + ":");
    if (at == std::string::npos) return {};
    // The 3 covers the line break and the colon. The final header has no line break after it,
    // since head was cut there; end is then npos and substr takes the rest.
    size_t start = at + name.size() + 3, end = head.find("\r\n", start);
    std::string value = request.head.substr(start, end - start);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    return value;
}
}  // namespace

TEST_F(AnalyticsUploaderTest, ARetriedBatchIsTheSameBytesUnderTheSameIdEvenAfterARestart) {
    FakeCollector collector({500, 200});
    for (int i = 0; i < 4; ++i) AnalyticsManager::SendBoosterUsage("Shuffle", i);
    AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
    {
        // This uploader is destroyed after the 500, so the second one can learn of the batch only
        // from what the outbox stored.
        AnalyticsUploader uploader(outbox, ConfigFor(collector));
        double now = 0;
        ASSERT_TRUE(Pump(uploader, now, [&] { return uploader.failures() == 1 && !uploader.inFlight(); }));
    }
    // The game ends and starts again; meanwhile more reports were made.
    outbox.Close();
    ASSERT_TRUE(outbox.Open(folder.path));
    AnalyticsManager::SendBoosterUsage("Eraser", 9);
    AnalyticsUploader uploader(outbox, ConfigFor(collector));
    double now = 0;
    ASSERT_TRUE(Pump(uploader, now, [&] { return outbox.PendingCount() == 0 && !uploader.inFlight(); }));

    auto requests = collector.requests();
    // The failed try, its repeat, and a batch for the report made after the restart. The new
    // report is not added to the stored batch.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].wire, requests[0].wire) << "a retry sends the stored bytes";
    EXPECT_EQ(HeaderOf(requests[0], "content-encoding"), "gzip");
    EXPECT_EQ(HeaderOf(requests[1], "idempotency-key"), requests[0].body["batch_id"]);
    EXPECT_EQ(HeaderOf(requests[0], "idempotency-key"), requests[0].body["batch_id"]);
    EXPECT_NE(requests[2].body["batch_id"], requests[0].body["batch_id"]);
    // The later report went in the next batch, after the retried one.
    EXPECT_GT(*Ids(requests[2].body).begin(), *Ids(requests[0].body).rbegin());
}

TEST_F(AnalyticsUploaderTest, ReportsOfAnEarlierInstallGoInABatchOfTheirOwn) {
    FakeCollector collector({200});
    const std::string first = AnalyticsManager::InstallId();
    for (int i = 0; i < 3; ++i) AnalyticsManager::SendLevelUp(i + 2);
    const std::string second = AnalyticsManager::NewInstallId();
    ASSERT_NE(first, second);
    AnalyticsManager::SendLevelUp(5);
    AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
    AnalyticsUploader uploader(outbox, ConfigFor(collector));
    double now = 0;
    ASSERT_TRUE(Pump(uploader, now, [&] { return outbox.PendingCount() == 0 && !uploader.inFlight(); }));
    auto requests = collector.requests();
    // The reports would fit in one batch, but a batch names a single install_id, so it is cut
    // where the install changes.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body["install_id"], first);
    EXPECT_EQ(requests[1].body["install_id"], second);
    int levelUps = 0;
    for (const auto& e : requests[1].body["events"]) {
        // Changing the install may put other reports in the batch, so only the level-ups are
        // counted and checked.
        if (e["name"] != "LevelUp") continue;
        ++levelUps;
        EXPECT_EQ(e["params"]["level_gained"], 5) << "a report of the earlier install";
    }
    EXPECT_EQ(levelUps, 1);
}

TEST_F(AnalyticsUploaderTest, WhileRecordingIsOffNothingIsRecordedLoggedOrSentButTheDeletionRequest) {
    FakeCollector collector({200});
    AnalyticsManager::SendLevelUp(2);  // recorded while on: kept, but not sent while off
    AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
    const int before = outbox.PendingCount();
    const std::string install = AnalyticsManager::InstallId();
    AnalyticsManager::SetRecording(false);
    Log::ClearHistory();
    // Empties the in-memory list, so that the check below sees only reports made while recording
    // is off. The rows in the outbox stay, as the unchanged count shows.
    AnalyticsOutbox::Instance().ForgetReports();
    AnalyticsManager::SendCustomEvent("[window] market_opened", "", true);
    AnalyticsManager::SendLevelUp(3);
    EXPECT_EQ(outbox.PendingCount(), before);
    EXPECT_TRUE(outbox.Reports().empty());
    EXPECT_EQ(Log::CountContaining("analytics: "), 0);

    AnalyticsUploader uploader(outbox, ConfigFor(collector));
    double now = 0;
    // Fifty simulated seconds, in which the report kept from before must not be sent.
    for (int i = 0; i < 50; ++i) {
        uploader.Update(now);
        Http::Poll();
        now += 1;
    }
    EXPECT_TRUE(collector.requests().empty()) << "nothing goes out while off";

    AnalyticsManager::DeleteMyData();
    ASSERT_TRUE(Pump(uploader, now, [&] { return uploader.deletionsSent() == 1 && !uploader.inFlight(); }));
    // Another fifty seconds after the request was accepted, to show that it is not repeated.
    for (int i = 0; i < 50; ++i, now += 1) uploader.Update(now), Http::Poll();
    auto requests = collector.requests();
    ASSERT_EQ(requests.size(), 1u) << "the deletion request, once";
    EXPECT_EQ(requests[0].body["type"], "delete");
    EXPECT_EQ(requests[0].body["install_id"], install);
    EXPECT_NE(AnalyticsManager::InstallId(), install);
    // The report recorded before recording was switched off is deleted as well, not sent later.
    EXPECT_EQ(outbox.PendingCount(), 0);
    EXPECT_EQ(outbox.StoredBatches(), 0);

    // Back on, reports go out under the new install.
    AnalyticsManager::SetRecording(true);
    AnalyticsManager::SendLevelUp(4);
    uploader.RequestFlush();
    ASSERT_TRUE(Pump(uploader, now, [&] { return collector.requests().size() == 2 && !uploader.inFlight(); }));
    EXPECT_EQ(collector.requests()[1].body["install_id"], AnalyticsManager::InstallId());
}

TEST_F(AnalyticsUploaderTest, DeletingTheDataEmptiesOutboxAndLogAndTheRequestOutlivesARestart) {
    for (int i = 0; i < 5; ++i) AnalyticsManager::SendQuestState("Potato" + std::to_string(i), "Cafe", "start", "");
    AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
    // Writes the queued reports to the log and the database, so there is something on disk for the
    // deletion to remove.
    outbox.EndFrame();
    ASSERT_TRUE(Files::Exists(folder / "analytics.log"));
    const std::string install = AnalyticsManager::InstallId();
    AnalyticsManager::DeleteMyData();
    EXPECT_FALSE(Files::Exists(folder / "analytics.log"));
    EXPECT_EQ(outbox.PendingCount(), 0);
    EXPECT_TRUE(outbox.Reports().empty());
    EXPECT_EQ(outbox.StoredBatches(), 1) << "the deletion request waits for a collector";
    outbox.Close();
    // Searches the raw bytes because SQLite can leave the content of deleted rows in unused pages,
    // where a row count of 0 would not reveal it.
    for (const char* file : {"analytics.sqlite", "analytics.sqlite-wal"}) {
        std::ifstream in(folder / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find("Potato"), std::string::npos) << file << " still holds a deleted report";
    }
    // No collector in this run; the next run has one.
    ASSERT_TRUE(outbox.Open(folder.path));
    // The 503 comes first to show that a deletion request is kept and retried like a batch of
    // reports.
    FakeCollector collector({503, 200});
    AnalyticsUploader uploader(outbox, ConfigFor(collector));
    double now = 0;
    ASSERT_TRUE(Pump(uploader, now, [&] { return uploader.deletionsSent() == 1 && !uploader.inFlight(); }));
    auto requests = collector.requests();
    ASSERT_EQ(requests.size(), 2u) << "kept through the 503 and sent again";
    EXPECT_EQ(requests[1].wire, requests[0].wire);
    EXPECT_EQ(requests[1].body["install_id"], install);
}

TEST_F(AnalyticsUploaderTest, TheInstallIdIsSavedKeptByTheNewPlayersWipeAndATamperedOneIsReplaced) {
    const std::string id = AnalyticsManager::InstallId();
    EXPECT_TRUE(Uuid::IsV4(id));
    EXPECT_EQ(AnalyticsManager::InstallId(), id);
    EXPECT_EQ(PrefStore::GetString(AnalyticsIdentity::kInstallIdKey), id);
    // The wipe spares the keys that AnalyticsManager lists, so a new player on the same install
    // keeps the id.
    PrefStore::DeleteAllExcept(AnalyticsManager::InstallKeys());
    EXPECT_EQ(AnalyticsManager::InstallId(), id);
    for (const char* tampered : {"", "../../etc/passwd", "not-a-uuid"}) {
        PrefStore::SetString(AnalyticsIdentity::kInstallIdKey, tampered);
        // The stored value is checked on this call: a malformed one leads to a new id, not to the
        // earlier one being returned from memory.
        std::string fresh = AnalyticsManager::InstallId();
        EXPECT_TRUE(Uuid::IsV4(fresh)) << tampered;
        EXPECT_NE(fresh, id);
    }
    // The key now holds a number instead of text, which must also end in a valid id.
    PrefStore::SetInt(AnalyticsIdentity::kInstallIdKey, 7);
    EXPECT_TRUE(Uuid::IsV4(AnalyticsManager::InstallId())) << "a wrong kind of value";
}

TEST_F(AnalyticsUploaderTest, ASessionEndsAfterHalfAnHourAwayOrWithoutFrames) {
    const std::string first = AnalyticsIdentity::SessionId();
    EXPECT_TRUE(Uuid::IsV4(first));
    AnalyticsIdentity::EnterBackground(1000);
    // 1799 seconds away is one short of the 1800 that end a session.
    AnalyticsIdentity::EnterForeground(1000 + 1799);
    EXPECT_EQ(AnalyticsIdentity::SessionId(), first);
    AnalyticsIdentity::EnterBackground(5000);
    AnalyticsIdentity::EnterBackground(5500);  // the first moment away counts
    // The return is 1800 seconds after the first leave but only 1300 after the second, so a new
    // session shows that the repeated call did not restart the count.
    AnalyticsIdentity::EnterForeground(5000 + 1800);
    const std::string second = AnalyticsIdentity::SessionId();
    EXPECT_NE(second, first);
    AnalyticsIdentity::EnterForeground(99999);  // back without having left: nothing
    EXPECT_EQ(AnalyticsIdentity::SessionId(), second);
    AnalyticsIdentity::FrameAt(10);
    // The same limit applies to the gap between two frames: 1799 seconds keeps the session, and
    // the 1800 that follow end it.
    AnalyticsIdentity::FrameAt(10 + 1799);
    EXPECT_EQ(AnalyticsIdentity::SessionId(), second);
    AnalyticsIdentity::FrameAt(10 + 1799 + 1800);
    EXPECT_NE(AnalyticsIdentity::SessionId(), second);
    // The first session, the one after the time away, and the one after the long gap between
    // frames.
    EXPECT_EQ(AnalyticsIdentity::sessionsStarted(), 3);
    // Every report carries the session it was made in.
    AnalyticsManager::SendLevelUp(3);
    EXPECT_EQ(AnalyticsOutbox::Instance().Reports().back().sessionId, AnalyticsIdentity::SessionId());
}

// A reset between runs (the next test, the next row of a table) starts with no session and no timing.
TEST_F(AnalyticsUploaderTest, EngineResetForgetsTheRunsSessionAndItsTiming) {
    const std::string first = AnalyticsIdentity::SessionId();
    // Leaves a moment of going away and a frame time behind. If either survived the reset, the
    // calls made 1800 seconds later would end a session.
    AnalyticsIdentity::EnterBackground(1000);
    AnalyticsIdentity::FrameAt(10);
    Engine::Reset();
    EXPECT_EQ(AnalyticsIdentity::sessionsStarted(), 0);
    AnalyticsIdentity::EnterForeground(1000 + 1800);  // never went away in this run
    AnalyticsIdentity::FrameAt(10 + 1800);            // the first frame of this run
    EXPECT_EQ(AnalyticsIdentity::sessionsStarted(), 0);
    // Asking for the id is what starts a session, so the count goes from 0 to 1 here, after the
    // check above.
    EXPECT_NE(AnalyticsIdentity::SessionId(), first);
    EXPECT_EQ(AnalyticsIdentity::sessionsStarted(), 1);
}

TEST_F(AnalyticsUploaderTest, AFullBatchIsMadeOverSeveralFramesAndGoesOutWhole) {
    FakeCollector collector({200});
    AnalyticsOutbox& outbox = AnalyticsOutbox::Instance();
    for (int i = 0; i < 1200; ++i) outbox.Record("event", "event", "Booster_used", {{"stage", i}});
    AnalyticsUploader uploader(outbox, ConfigFor(collector));
    int updates = 0;
    // The clock stands at 0 throughout, so building the batch must advance with each update and
    // not with time. The bound of 100 keeps the loop from running forever if it stalls.
    while (!uploader.inFlight() && updates < 100) {
        uploader.Update(0);
        ++updates;
        if (!uploader.inFlight()) {
            EXPECT_TRUE(uploader.building()) << "after update " << updates;
        }
    }
    // An update takes at most kRowsPerUpdate rows, so a batch of 1000 needs at least this many
    // updates before it can be sent.
    EXPECT_GE(updates, 1000 / AnalyticsUploader::kRowsPerUpdate);
    double now = 0;
    ASSERT_TRUE(Pump(uploader, now, [&] { return outbox.PendingCount() == 0 && !uploader.inFlight(); }));
    auto requests = collector.requests();
    // 1200 reports fill one batch of 1000, the size used when the config does not set one, and
    // leave 200 for the second.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body["events"].size(), 1000u);
    EXPECT_EQ(requests[1].body["events"].size(), 200u);
    // Stages were recorded from 0 in order, so the thousandth report closes the first batch with
    // stage 999.
    EXPECT_EQ(requests[0].body["events"].back()["params"]["stage"], 999);
}
