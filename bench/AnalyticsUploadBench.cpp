// Prints what an analytics batch weighs and what uploading costs: the body of 1,000 typical reports
// raw and gzip-compressed in both formats, the time to build and compress it on the frame thread, and
// how fast a full outbox drains into a collector on 127.0.0.1 that takes everything.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ftw.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "analytics/AnalyticsBatch.h"
#include "analytics/AnalyticsOutbox.h"
#include "analytics/AnalyticsUploader.h"
#include "analytics/Gzip.h"
#include "analytics/Uuid.h"
#include "engine/core/Log.h"
#include "engine/platform/Http.h"

namespace {
using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// One action's worth of reports, as the catalogue makes them.
void RecordAction(AnalyticsOutbox& outbox, int n) {
    const std::string day = std::to_string(n % 30 + 1);
    // The four kinds take turns, so 1,000 actions give 250 reports of each.
    switch (n % 4) {
        case 0:
            outbox.Record("event", "event", "Level_progression",
                          {{"game_type", "Mahjong"}, {"day", day}, {"type", "End"}, {"result", "Win"}, {"stage", 2}});
            break;
        case 1:
            outbox.Record("event", "event", "Booster_used", {{"day", day}, {"stage", n % 3}, {"type", "Shuffle"}});
            break;
        // The value changes with `n`, so within a run no two of these reports carry the same
        // number.
        case 2: outbox.Record("product", "user_property", "Coins", {{"value", 1200 + n}}); break;
        default:
            outbox.Record("product", "event", "[progress] mahjong_result",
                          {{"coins_recieved", 30.0},
                           {"Shuffle_spent", 1.0},
                           {"level_id", n % 30},
                           {"res_spent", {{"Shuffle", 1.0}}}});
    }
}

// Answers every request 200, as fast as it can.
class Sink {
public:
    // The address is zeroed, so bind asks for port 0 and the system picks a free one; getsockname
    // then reads back which. Listening starts before the thread does, so a connection made early
    // waits in the queue until Serve accepts it.
    Sink() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 16);
        thread_ = std::thread([this] { Serve(); });
    }
    // Shutting the socket down makes the blocked accept fail, which is how Serve leaves its loop.
    // Without that the join would wait forever, and without the join destroying a running
    // std::thread would end the program.
    ~Sink() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
    long long bytes() const { return bytes_; }

private:
    // Handles one connection at a time: reads until the whole body has arrived, adds its size to
    // the total, replies and closes. A failing accept is its signal to stop.
    void Serve() {
        while (true) {
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::string data;
            char buffer[65536];
            // npos means the end of the headers hasn't been seen yet; until then `length` stays 0
            // and can't be relied on.
            size_t headEnd = std::string::npos, length = 0;
            while (true) {
                ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                // 0 means the peer closed its side and a negative value is an error; either way no
                // more of this request will come.
                if (got <= 0) break;
                data.append(buffer, static_cast<size_t>(got));
                // The search covers all data received so far, not just the latest piece, so a
                // blank line split between two recv calls is still found. Once it is found the
                // headers aren't parsed again.
                if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                    std::string head = data.substr(0, headEnd);
                    // Header names are case-insensitive, so the head is lowered before the search.
                    // The cast to unsigned char matters because tolower is undefined for negative
                    // char values.
                    for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    // 15 is the length of "content-length:". stoul skips the space after it and
                    // stops at the carriage return.
                    if (auto at = head.find("content-length:"); at != std::string::npos)
                        length = std::stoul(head.substr(at + 15));
                }
                // The 4 stands for the blank line's own bytes. With headEnd at 180 and a length of
                // 1000, reading goes on until 1184 bytes are in.
                if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
            }
            // Counts the body length the request declares, so headers are not part of the KB/s
            // figure.
            bytes_ += static_cast<long long>(length);
            // The declared length 2 matches the `{}` body, and `sizeof - 1` below leaves out the
            // terminating zero. Because of `Connection: close`, each request arrives on a
            // connection of its own.
            static const char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
            ::send(client, kReply, sizeof kReply - 1, MSG_NOSIGNAL);
            ::close(client);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    // Atomic because Serve adds to it on its own thread while the main thread reads it.
    std::atomic<long long> bytes_{0};
    std::thread thread_;
};

void RemoveFolder(const std::string& folder) {
    nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
}
}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    const int kDrain = argc > 1 ? std::atoi(argv[1]) : 20000;
    char pattern[] = "/tmp/tilecafe-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);

    AnalyticsOutbox outbox;
    outbox.Open(folder);
    for (int n = 0; n < 1000; ++n) RecordAction(outbox, n);
    std::vector<AnalyticsBatchRow> rows;
    for (auto& row : outbox.Pending(1000)) rows.push_back({row.id, std::move(row.report), {}});
    // Both formats get the same rows and the same origin, so their sizes and times can be compared
    // directly.
    const AnalyticsOrigin origin{Uuid::NewV4(), "1.0.0", "bench"};
    for (auto format : {AnalyticsFormat::Json, AnalyticsFormat::Otlp}) {
        auto start = Clock::now();
        auto built = AnalyticsBatch::Events(format, rows, origin, Uuid::NewV4(), 1773130000, 1000, 50 * 1000 * 1000);
        const double buildMs = Since(start) * 1e3;
        // The clock is restarted so that compression is timed apart from building.
        start = Clock::now();
        std::string gz = Gzip::Compress(built.body);
        const double gzipMs = Since(start) * 1e3;
        std::printf(
            "AnalyticsBatch %-4s: %zu reports, %.1f KB raw, %.1f KB gzip (%.1f%%); build %.2f ms, gzip %.2f ms\n",
            ToString(format), built.ids.size(), built.body.size() / 1024.0, gz.size() / 1024.0,
            100.0 * gz.size() / built.body.size(), buildMs, gzipMs);
    }
    // The outbox is closed before its folder is deleted from under it.
    outbox.Close();
    RemoveFolder(folder);

    // Each format drains its own outbox, folder and sink, so bytes and batches from the first run
    // don't leak into the second.
    for (auto format : {AnalyticsFormat::Json, AnalyticsFormat::Otlp}) {
        // A fresh pattern each time, since mkdtemp replaces the X's it needs to find.
        char drainPattern[] = "/tmp/tilecafe-bench-XXXXXX";
        const std::string drainFolder = mkdtemp(drainPattern);
        AnalyticsOutbox full;
        full.Open(drainFolder);
        for (int n = 0; n < kDrain; ++n) RecordAction(full, n);
        full.EndFrame();
        // Declared before the uploader and so destroyed after it: the sink is still listening for
        // as long as the uploader exists.
        Sink sink;
        AnalyticsUploader::Config config;
        config.url = sink.url();
        config.format = format;
        AnalyticsUploader uploader(full, config);
        // `now` is a simulated clock. It moves on by 1/60 s a round while the round sleeps only
        // about half a millisecond, so waits measured against it pass faster than in real time.
        double now = 0, updateSeconds = 0, worstUpdate = 0;
        auto start = Clock::now();
        // The 120 s of real time is a ceiling, so a drain that stalls still ends and prints its
        // figures.
        while (full.PendingCount() > 0 && Since(start) < 120) {
            auto t = Clock::now();
            uploader.Update(now);
            // Only Update is inside this measurement; Http::Poll and the sleep count towards the
            // total time but not the frame-thread cost.
            const double spent = Since(t);
            updateSeconds += spent;
            if (spent > worstUpdate) worstUpdate = spent;
            Http::Poll();
            now += 1.0 / 60;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const double total = Since(start);
        // The max(1, ...) keeps the per-batch figure from dividing by zero when no batch was sent.
        std::printf(
            "AnalyticsUploader %-4s: %d reports in %d batches in %.2f s: %.0f reports/s, %.0f KB/s on the wire; "
            "frame thread %.1f ms a batch (worst Update %.1f ms)\n",
            ToString(format), kDrain, uploader.sentBatches(), total, kDrain / total, sink.bytes() / 1024.0 / total,
            updateSeconds * 1e3 / std::max(1, uploader.sentBatches()), worstUpdate * 1e3);
        full.Close();
        RemoveFolder(drainFolder);
    }
    Http::Shutdown();
    return 0;
}
