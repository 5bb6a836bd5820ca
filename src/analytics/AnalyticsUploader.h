#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsFormat.h"
#include "analytics/AnalyticsOutbox.h"

struct HttpResult;

// Posts the outbox to the collector, one batch at a time and in order. A batch (at most 1,000
// reports and 500 KB before compression, gzip on the wire) is built once, a few hundred reports a
// frame so that no frame pays for a whole one, and kept with its rows
// until the collector has answered it, so a retry sends the same bytes under the same batch id
// (Idempotency-Key) and event ids: a collector drops what it already has.
//
// Answers: 2xx takes the batch (a partial success drops just the reports it names as rejected);
// 400, 413 and 422 refuse it for good: it is dropped, counted, logged once and reported as
// "analytics_dropped", and the next batch goes at once. A busy collector (429, 503) is left alone as
// long as its Retry-After asks; other errors and silence back off exponentially and keep the batch.
//
// Requests to delete an install's data go out the same way, before anything recorded after them,
// and are the only thing sent while recording is off.
class AnalyticsUploader {
public:
    static constexpr int kRowsPerUpdate = 250;

    struct Config {
        std::string url;     // "analytics_collector_url"; for otlp the base URL (see AnalyticsFormat)
        std::string apiKey;  // sent as a header only
        AnalyticsFormat format = AnalyticsFormat::Json;
        int batchSize = static_cast<int>(AnalyticsBatch::kMaxEvents);
        size_t maxBatchBytes = AnalyticsBatch::kMaxBytes;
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
    // Reports a partial success named as rejected.
    long long rejectedReports() const { return rejectedReports_; }
    int deletionsSent() const { return deletionsSent_; }
    // A batch is being made, over several frames.
    bool building() const { return building_ != nullptr; }

private:
    struct Building {
        std::unique_ptr<AnalyticsBatch::Builder> builder;
        std::string uid;
        int64_t lastId = 0;
    };
    std::optional<AnalyticsOutbox::Batch> NextBatch();
    void OnResult(const HttpResult& result, const AnalyticsOutbox::Batch& batch, double now);
    void ReportDrop(const char* reason, int status, long long reports, const std::string& batchId);
    AnalyticsOutbox& outbox_;
    Config config_;
    uint64_t request_ = 0;
    int failures_ = 0;
    int sentBatches_ = 0;
    int droppedBatches_ = 0;
    long long droppedReports_ = 0;
    long long rejectedReports_ = 0;
    long long capDropsReported_ = 0;
    int deletionsSent_ = 0;
    double nextAttempt_ = 0;
    double lastNow_ = 0;
    bool flushRequested_ = true;
    std::unique_ptr<Building> building_;
};
