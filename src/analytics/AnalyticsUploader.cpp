/*
 * Turns outbox rows into compressed batches and posts them one at a time. Update decides whether a
 * send is due, NextBatch returns a stored batch or builds one over several frames, and the HTTP
 * callback passes the answer to OnResult, which finishes the batch or sets a back-off. Between
 * frames, request_ and building_ hold the place: with a request out Update returns at once, and
 * with a batch half built it skips the due check. Drops are recorded as reports themselves and
 * travel in a later batch.
 */
#include "analytics/AnalyticsUploader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "analytics/AnalyticsBuildInfo.h"
#include "analytics/AnalyticsIdentity.h"
#include "analytics/Gzip.h"
#include "analytics/Uuid.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Http.h"

namespace {
// False for empty text, so callers may convert a match without another check.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Retry-After as delay-seconds or an HTTP date (IMF-fixdate, RFC 850 or asctime form), in seconds
// from `nowUtc`; nothing for any other text.
std::optional<double> RetryAfterSeconds(std::string_view text, int64_t nowUtc) {
    if (AllDigits(text)) {
        // More digits than any sensible wait still means "a long time".
        if (text.size() > 12) return std::numeric_limits<double>::max();
        // At most twelve digits get here, which a long long holds, so the conversion cannot throw.
        return static_cast<double>(std::stoll(std::string(text)));
    }
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Past the weekday, each form names a month, a time and two numbers: the day, then the year.
    int month = 0, hour = -1, minute = -1, second = -1;
    // The month is a word and the time has colons, so only the day and the year land here, in that
    // order in all three forms.
    std::vector<int> numbers;
    bool weekday = true;
    std::string token;
    // The extra space closes the last token inside the loop.
    const std::string padded = std::string(text) + ' ';
    for (char c : padded) {
        if (c != ' ' && c != ',' && c != '-') {
            token += c;
            continue;
        }
        // Separators can follow each other, as in the comma and space after the weekday or the
        // padding before a one-digit day in the asctime form.
        if (token.empty()) continue;
        if (weekday) {
            weekday = false;
        } else if (token.find(':') != std::string::npos) {
            if (std::sscanf(token.c_str(), "%2d:%2d:%2d", &hour, &minute, &second) != 3) return std::nullopt;
        } else if (AllDigits(token)) {
            // Also keeps stoi within range.
            if (token.size() > 4) return std::nullopt;
            numbers.push_back(std::stoi(token));
        } else if (token != "GMT") {
            auto found = std::find(std::begin(kMonths), std::end(kMonths), token);
            // An unknown word, including a zone other than GMT, or a second month makes the whole
            // text unreadable.
            if (found == std::end(kMonths) || month) return std::nullopt;
            month = static_cast<int>(found - std::begin(kMonths)) + 1;
        }
        token.clear();
    }
    if (numbers.size() != 2 || !month || hour < 0) return std::nullopt;
    int year = numbers[1];
    // 94 becomes 1994 and 31 becomes 2031.
    if (year < 100) year += year < 70 ? 2000 : 1900;  // RFC 850's two-digit years
    auto moment = DateTime::FromUtc(year, month, numbers[0], hour, minute, second);
    if (!moment) return std::nullopt;
    // A moment already past gives 0, which leaves the caller's own back-off in force.
    return static_cast<double>(std::max<int64_t>(0, moment->UnixSeconds() - nowUtc));
}

AnalyticsOrigin CurrentOrigin() {
    return {AnalyticsIdentity::InstallId(), AnalyticsBuildInfo::version(), AnalyticsBuildInfo::build()};
}

// A stored batch keeps the format it was built in, which may differ from the configured one after
// a restart; an unknown name reads as JSON.
AnalyticsFormat FormatOf(const AnalyticsOutbox::Batch& batch) {
    return ParseAnalyticsFormat(batch.format).value_or(AnalyticsFormat::Json);
}

// Pairs of event id and report name; empty when the body cannot be decompressed.
std::vector<std::pair<std::string, std::string>> ContentsOf(const AnalyticsOutbox::Batch& batch) {
    auto raw = Gzip::Decompress(batch.body);
    return raw ? AnalyticsBatch::Contents(FormatOf(batch), *raw) : std::vector<std::pair<std::string, std::string>>{};
}

constexpr const char* kDropped = "analytics_dropped";
}  // namespace

AnalyticsUploader::AnalyticsUploader(AnalyticsOutbox& outbox, Config config)
    : outbox_(outbox), config_(std::move(config)) {}

AnalyticsUploader::~AnalyticsUploader() {
    // The pending callback holds `this`, so it must not run once the object is gone.
    if (request_) Http::Cancel(request_);
}

// Returns nothing both when there is nothing to send and when a batch needs more frames; Update
// tells the two apart by building_.
std::optional<AnalyticsOutbox::Batch> AnalyticsUploader::NextBatch() {
    const bool recording = outbox_.recording();
    // A half-built batch can be thrown away freely: its rows are tied to it only by StoreBatch at
    // the end.
    if (!recording) building_.reset();
    // One batch, one install and build: rows of older versions count as the current one's.
    const AnalyticsOrigin current = CurrentOrigin();
    auto originOf = [&](const AnalyticsOutbox::Row& row) {
        return row.origin.installId.empty() ? current : row.origin;
    };
    if (!building_) {
        // Stored batches go first, so a retry stays ahead of newer reports.
        if (auto stored = outbox_.NextBatch(recording)) return stored;
        if (!recording) return std::nullopt;
        // One row is read just to learn the origin of the batch. lastId is still 0 afterwards, so
        // the same row is read again below and added.
        auto first = outbox_.Unbatched(1, 0, false);
        if (first.empty()) return std::nullopt;
        building_ = std::make_unique<Building>();
        building_->uid = Uuid::NewV4();
        building_->builder = std::make_unique<AnalyticsBatch::Builder>(
            config_.format, originOf(first.front()), building_->uid, Clock::UtcNow().UnixSeconds(),
            static_cast<size_t>(std::max(1, config_.batchSize)), config_.maxBatchBytes);
    }
    AnalyticsBatch::Builder& builder = *building_->builder;
    // JSON batches take the stored text as it is; OTLP records are made from the parsed report.
    auto rows = outbox_.Unbatched(kRowsPerUpdate, building_->lastId, config_.format == AnalyticsFormat::Otlp);
    // A short page means the rows have run out: 180 rows of the 250 asked for close the batch,
    // while a full page leaves it open for the next frame unless the loop ends it.
    bool done = rows.size() < static_cast<size_t>(kRowsPerUpdate);
    for (auto& row : rows) {
        // A row of another install or build, or one the builder does not take, ends the batch.
        // lastId is not moved past it and it stays unbatched, so a later batch can begin with it.
        if (!(originOf(row) == builder.origin()) ||
            !builder.Add({row.id, std::move(row.report), std::move(row.text)})) {
            done = true;
            break;
        }
        building_->lastId = row.id;
        if (builder.full()) {
            done = true;
            break;
        }
    }
    if (!done) return std::nullopt;

    AnalyticsOutbox::Batch batch;
    batch.uid = building_->uid;
    batch.kind = "events";
    batch.format = ToString(config_.format);
    auto built = builder.Finish();
    // Destroys what `builder` refers to, so Finish has to come first and nothing below may use the
    // reference.
    building_.reset();
    if (!built.oversize.empty()) {
        // Left in the outbox, these rows would be offered to the next batch again.
        outbox_.Acknowledge(built.oversize);
        Log::Warning("analytics upload: " + std::to_string(built.oversize.size()) +
                     " reports larger than a whole batch dropped");
        ReportDrop("too_large", 0, static_cast<long long>(built.oversize.size()), "");
    }
    if (built.ids.empty()) return std::nullopt;
    batch.rawBytes = static_cast<long long>(built.body.size());
    batch.events = static_cast<int>(built.ids.size());
    batch.body = Gzip::Compress(built.body);
    // Nothing is stored yet, so the rows stay unbatched and are built anew after the interval.
    if (batch.body.empty()) {
        Log::WarningOnce("analytics upload: compression failed; the batch waits");
        return std::nullopt;
    }
    // An id of 0 means the batch was not kept. It is then not sent, because a retry could not
    // repeat the same bytes.
    batch.id = outbox_.StoreBatch(batch, built.ids);
    return batch.id ? std::optional<AnalyticsOutbox::Batch>(std::move(batch)) : std::nullopt;
}

void AnalyticsUploader::Update(double now) {
    // Remembered for the HTTP callback, which gets no time of its own but has to set nextAttempt_
    // on the same clock.
    lastNow_ = now;
    if (request_ || config_.url.empty()) return;
    if (!building_) {
        // A flush hurries the next upload, but never cuts a back-off short.
        bool due = now >= nextAttempt_ || (flushRequested_ && failures_ == 0);
        if (!due) return;
        flushRequested_ = false;
        // Reports the full outbox pushed out since the last look are reported once.
        if (outbox_.dropped() > capDropsReported_) {
            // Only the difference is told: 120 dropped with 100 already reported gives 20.
            ReportDrop("outbox_full", 0, outbox_.dropped() - capDropsReported_, "");
            capDropsReported_ = outbox_.dropped();
        }
    }

    auto batch = NextBatch();
    if (!batch) {
        // Nothing to send, so the next look waits a whole interval; a batch still being built goes
        // on next frame instead.
        if (!building_) nextAttempt_ = now + config_.interval;
        return;
    }
    Http::Headers headers;
    headers.emplace_back("Content-Encoding", "gzip");
    headers.emplace_back("Idempotency-Key", batch->uid);
    if (!config_.apiKey.empty()) headers.emplace_back("X-Api-Key", config_.apiKey);
    // Counts posts, so each retry of a batch adds one.
    ++sentBatches_;
    const std::string url = AnalyticsEndpoint(config_.url, FormatOf(*batch));
    // The answer may need to look into the batch (a partial success names reports), so it keeps a copy.
    std::string body = batch->body;
    // The callback's capture moves the batch away, so the URL, headers and body are taken from it
    // beforehand.
    request_ = Http::Post(
        url, std::move(body), "application/json", headers, config_.timeout,
        [this, sent = std::move(*batch)](const HttpResult& result) {
            request_ = 0;
            OnResult(result, sent, lastNow_);
        },
        Http::Traffic::Outgoing);
}

// A status of 0 and an empty batch id mean "not known" and are left out of the report.
void AnalyticsUploader::ReportDrop(const char* reason, int status, long long reports, const std::string& batchId) {
    nlohmann::json params = {{"reason", reason}, {"events", reports}};
    if (status) params["status"] = status;
    if (!batchId.empty()) params["batch_id"] = batchId;
    outbox_.Record("event", "event", kDropped, std::move(params));
}

// Either settles the batch, taken or refused, and removes it from the outbox, or leaves it stored
// and sets the time of the next try.
void AnalyticsUploader::OnResult(const HttpResult& result, const AnalyticsOutbox::Batch& batch, double now) {
    const int status = result.status;
    const bool refused = status == 400 || status == 413 || status == 422;
    const bool deletion = batch.kind == "delete";
    if (result.ok || refused) {
        long long rejected = 0;
        std::vector<std::pair<std::string, std::string>> contents;
        // The body is looked into only when the answer needs it (it is kept compressed).
        if (!deletion && result.ok &&
            result.body.find(FormatOf(batch) == AnalyticsFormat::Otlp ? "partialSuccess" : "rejected") !=
                std::string::npos) {
            contents = ContentsOf(batch);
            std::vector<std::string> ids;
            for (const auto& c : contents) ids.push_back(c.first);
            rejected = AnalyticsBatch::Rejected(FormatOf(batch), result.body, ids);
            // An OTLP partial success gives a count instead of ids, so the count is held to the
            // size of the batch.
            if (FormatOf(batch) == AnalyticsFormat::Otlp) rejected = std::min<long long>(rejected, batch.events);
        }
        const int removed = outbox_.FinishBatch(batch.id);
        if (!deletion && removed == 0) {
            // The install's data was deleted while the batch was out: nothing of it is left to report.
        } else if (deletion) {
            if (refused)
                Log::Error("analytics: the collector refused the request to delete an install's data (status " +
                           std::to_string(status) + ")");
            else ++deletionsSent_;
        } else if (refused) {
            ++droppedBatches_;
            droppedReports_ += removed;
            Log::Warning("analytics upload: the collector refused a batch (status " + std::to_string(status) + "); " +
                         std::to_string(removed) + " reports dropped");
            // A refused batch of nothing but drop reports is not reported again: that would never end.
            contents = ContentsOf(batch);
            // True for an empty list as well, hence the extra test below: a batch that cannot be
            // read is still reported.
            const bool onlyDrops = std::all_of(contents.begin(), contents.end(),
                                               [](const auto& c) { return c.second == kDropped; });
            if (!onlyDrops || contents.empty()) ReportDrop("refused", status, removed, batch.uid);
        } else if (rejected > 0) {
            rejectedReports_ += rejected;
            Log::Warning("analytics upload: the collector rejected " + std::to_string(rejected) + " of " +
                         std::to_string(batch.events) + " reports of a batch");
            ReportDrop("rejected", status, rejected, batch.uid);
        }
        // A refusal is an answer too, so it ends the back-off like a success.
        failures_ = 0;
        // More may be waiting: go on at once.
        const bool more = outbox_.StoredBatches() > 0 || (outbox_.recording() && outbox_.PendingCount() > 0);
        // Waiting reports count only while recording is on; with it off they cannot be sent, and
        // counting them would make every update due.
        nextAttempt_ = more ? now : now + config_.interval;
        return;
    }
    ++failures_;
    // With the default settings the waits are 2, 4, 8 seconds and so on; the eighth failure gives
    // 256, and the ninth would give 512 but is cut to 300.
    double delay = std::min(config_.maxDelay, config_.baseDelay * std::pow(2.0, failures_ - 1));
    if (status == 429 || status == 503) {
        // The header can lengthen the wait but not shorten it: with a back-off of 8 seconds, 5
        // stays 8, 120 becomes 120 and 7200 is cut to 3600.
        if (auto asked = RetryAfterSeconds(result.Header("retry-after"), Clock::UtcNow().UnixSeconds()))
            delay = std::min(config_.maxRetryAfter, std::max(delay, *asked));
    }
    nextAttempt_ = now + delay;
    Log::Warning("analytics upload failed (status " + std::to_string(status) + "), " + std::to_string(batch.events) +
                 " reports kept; next try in " + std::to_string(static_cast<int>(delay)) + " s");
}
