#include "analytics/AnalyticsUploader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "analytics/AnalyticsOutbox.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Http.h"

namespace {
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Retry-After as delay-seconds or an HTTP date (IMF-fixdate, RFC 850 or asctime form), in seconds
// from `nowUtc`; nothing for any other text.
std::optional<double> RetryAfterSeconds(std::string_view text, int64_t nowUtc) {
    if (AllDigits(text)) {
        // More digits than any sensible wait still means "a long time".
        if (text.size() > 12) return std::numeric_limits<double>::max();
        return static_cast<double>(std::stoll(std::string(text)));
    }
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Past the weekday, each form names a month, a time and two numbers: the day, then the year.
    int month = 0, hour = -1, minute = -1, second = -1;
    std::vector<int> numbers;
    bool weekday = true;
    std::string token;
    const std::string padded = std::string(text) + ' ';
    for (char c : padded) {
        if (c != ' ' && c != ',' && c != '-') {
            token += c;
            continue;
        }
        if (token.empty()) continue;
        if (weekday) {
            weekday = false;
        } else if (token.find(':') != std::string::npos) {
            if (std::sscanf(token.c_str(), "%2d:%2d:%2d", &hour, &minute, &second) != 3) return std::nullopt;
        } else if (AllDigits(token)) {
            if (token.size() > 4) return std::nullopt;
            numbers.push_back(std::stoi(token));
        } else if (token != "GMT") {
            auto found = std::find(std::begin(kMonths), std::end(kMonths), token);
            if (found == std::end(kMonths) || month) return std::nullopt;
            month = static_cast<int>(found - std::begin(kMonths)) + 1;
        }
        token.clear();
    }
    if (numbers.size() != 2 || !month || hour < 0) return std::nullopt;
    int year = numbers[1];
    if (year < 100) year += year < 70 ? 2000 : 1900;  // RFC 850's two-digit years
    auto moment = DateTime::FromUtc(year, month, numbers[0], hour, minute, second);
    if (!moment) return std::nullopt;
    return static_cast<double>(std::max<int64_t>(0, moment->UnixSeconds() - nowUtc));
}
}  // namespace

AnalyticsUploader::AnalyticsUploader(AnalyticsOutbox& outbox, Config config)
    : outbox_(outbox), config_(std::move(config)) {}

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
    request_ = Http::Post(config_.url, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                          "application/json", headers, config_.timeout,
                          [this, ids = std::move(ids)](const HttpResult& result) {
                              request_ = 0;
                              OnResult(result, ids, lastNow_);
                          });
}

void AnalyticsUploader::OnResult(const HttpResult& result, const std::vector<int64_t>& ids, double now) {
    const int status = result.status;
    const bool refused = status == 400 || status == 413 || status == 422;
    if (result.ok || refused) {
        if (refused) {
            ++droppedBatches_;
            droppedReports_ += static_cast<long long>(ids.size());
            Log::Warning("analytics upload: the collector refused a batch (status " + std::to_string(status) + "); " +
                         std::to_string(ids.size()) + " reports dropped");
        }
        outbox_.Acknowledge(ids);
        failures_ = 0;
        // More may be waiting: go on at once.
        nextAttempt_ = outbox_.PendingCount() > 0 ? now : now + config_.interval;
        return;
    }
    ++failures_;
    double delay = std::min(config_.maxDelay, config_.baseDelay * std::pow(2.0, failures_ - 1));
    if (status == 429 || status == 503) {
        if (auto asked = RetryAfterSeconds(result.Header("retry-after"), Clock::UtcNow().UnixSeconds()))
            delay = std::min(config_.maxRetryAfter, std::max(delay, *asked));
    }
    nextAttempt_ = now + delay;
    Log::Warning("analytics upload failed (status " + std::to_string(status) + "), " + std::to_string(ids.size()) +
                 " reports kept; next try in " + std::to_string(static_cast<int>(delay)) + " s");
}
