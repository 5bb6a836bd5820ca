/*
 * Moves pending outbox rows to the collector over HTTP. Update starts at most one POST; its
 * callback clears request_ and passes the outcome to OnResult, which acknowledges the batch or
 * sets a later nextAttempt_. request_ doubles as the in-flight flag, with 0 meaning idle.
 */
#include "analytics/AnalyticsUploader.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsOutbox.h"
#include "engine/core/Log.h"
#include "engine/platform/Http.h"

AnalyticsUploader::AnalyticsUploader(AnalyticsOutbox& outbox, Config config)
    : outbox_(outbox), config_(std::move(config)) {}

// The callback holds a pointer to this object, so an open request is cancelled before the object
// goes.
AnalyticsUploader::~AnalyticsUploader() {
    if (request_) Http::Cancel(request_);
}

void AnalyticsUploader::Update(double now) {
    lastNow_ = now;
    if (request_ || config_.url.empty()) return;
    // A flush hurries the next upload, but never cuts a back-off short.
    bool due = now >= nextAttempt_ || (flushRequested_ && failures_ == 0);
    if (!due) return;
    flushRequested_ = false;

    auto rows = outbox_.Pending(config_.batchSize);
    if (rows.empty()) {
        nextAttempt_ = now + config_.interval;
        return;
    }
    nlohmann::json events = nlohmann::json::array();
    std::vector<int64_t> ids;
    for (auto& row : rows) {
        nlohmann::json e = row.report;
        e["id"] = row.id;
        events.push_back(std::move(e));
        ids.push_back(row.id);
    }
    nlohmann::json body = {{"events", std::move(events)}};
    Http::Headers headers;
    if (!config_.apiKey.empty()) headers.emplace_back("X-Api-Key", config_.apiKey);
    ++sentBatches_;
    // The replace handler matters: by default dump throws on invalid UTF-8, and one bad string
    // would stop the batch.
    request_ = Http::Post(config_.url, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                          "application/json", headers, config_.timeout,
                          [this, ids = std::move(ids)](const HttpResult& result) {
                              request_ = 0;
                              // The result has no time of its own, so the time of the latest
                              // Update is used.
                              OnResult(result.ok, result.status, ids, lastNow_);
                          });
}

void AnalyticsUploader::OnResult(bool ok, int status, std::vector<int64_t> ids, double now) {
    if (ok) {
        outbox_.Acknowledge(ids);
        failures_ = 0;
        // More may be waiting: go on at once.
        nextAttempt_ = outbox_.PendingCount() > 0 ? now : now + config_.interval;
        return;
    }
    ++failures_;
    // With the defaults the first failure waits 2 s, the third 8 s and the eighth 256 s; the ninth
    // would give 512 s and is held at 300 s.
    double delay = std::min(config_.maxDelay, config_.baseDelay * std::pow(2.0, failures_ - 1));
    nextAttempt_ = now + delay;
    Log::Warning("analytics upload failed (status " + std::to_string(status) + "), " + std::to_string(ids.size()) +
                 " reports kept; next try in " + std::to_string(static_cast<int>(delay)) + " s");
}
