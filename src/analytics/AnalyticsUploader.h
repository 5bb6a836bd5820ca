#pragma once
#include <cstdint>
#include <string>
#include <vector>

class AnalyticsOutbox;
struct HttpResult;

// Posts the outbox to the collector in JSON batches, one request at a time. Rows leave the outbox
// when the collector answers 2xx, or refuses the batch for good (400, 413, 422: sending it again
// cannot help, and it must not hold up the rows behind it). Other errors and silence back off
// exponentially and keep every row; a busy collector (429, 503) is left alone as long as its
// Retry-After asks. Each event carries its outbox id, so a collector can drop a batch whose
// acknowledgement was lost.
class AnalyticsUploader {
public:
    struct Config {
        std::string url;
        std::string apiKey;  // sent as a header only
        int batchSize = 50;
        double interval = 10;  // real seconds between two uploads when nothing asks sooner
        double baseDelay = 2;  // first back-off, doubled per failure
        double maxDelay = 300;
        double maxRetryAfter = 3600;  // a longer Retry-After is cut to this
        double timeout = 15;
    };

    AnalyticsUploader(AnalyticsOutbox& outbox, Config config);
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    // Starts a batch when one is due; `now` is real seconds. Results arrive through Http::Poll.
    void Update(double now);
    // Asks for an upload at the next Update (the event service's flush).
    void RequestFlush() { flushRequested_ = true; }

    bool inFlight() const { return request_ != 0; }
    int failures() const { return failures_; }
    double nextAttempt() const { return nextAttempt_; }
    int sentBatches() const { return sentBatches_; }
    // Batches, and the reports in them, that the collector refused for good.
    int droppedBatches() const { return droppedBatches_; }
    long long droppedReports() const { return droppedReports_; }

private:
    void OnResult(const HttpResult& result, const std::vector<int64_t>& ids, double now);
    AnalyticsOutbox& outbox_;
    Config config_;
    uint64_t request_ = 0;
    int failures_ = 0;
    int sentBatches_ = 0;
    int droppedBatches_ = 0;
    long long droppedReports_ = 0;
    double nextAttempt_ = 0;
    double lastNow_ = 0;
    bool flushRequested_ = true;
};
