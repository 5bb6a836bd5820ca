#pragma once
#include <cstdint>
#include <string>
#include <vector>

class AnalyticsOutbox;

// Posts the outbox to the collector in JSON batches, one request at a time. Rows leave the outbox
// only when the collector answers 2xx; errors and silence back off exponentially and keep every row.
// Each event carries its outbox id, so a collector can drop a batch whose acknowledgement was lost.
class AnalyticsUploader {
public:
    struct Config {
        std::string url;
        std::string apiKey;  // sent as a header only
        int batchSize = 50;
        double interval = 10;  // real seconds between two uploads when nothing asks sooner
        double baseDelay = 2;  // first back-off, doubled per failure
        double maxDelay = 300;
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

private:
    void OnResult(bool ok, int status, std::vector<int64_t> ids, double now);
    AnalyticsOutbox& outbox_;
    Config config_;
    uint64_t request_ = 0;
    int failures_ = 0;
    int sentBatches_ = 0;
    double nextAttempt_ = 0;
    double lastNow_ = 0;
    bool flushRequested_ = true;
};
