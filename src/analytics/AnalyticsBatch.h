#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/AnalyticsFormat.h"

// The install and the build that recorded a run of reports: one batch never mixes two.
struct AnalyticsOrigin {
    std::string installId;
    std::string version;
    std::string build;
    bool operator==(const AnalyticsOrigin&) const = default;
};

// One report of the outbox on its way into a batch.
struct AnalyticsBatchRow {
    int64_t id = 0;  // the outbox row: the order of the install's reports
    nlohmann::json report;
    std::string text;  // the report as stored, when `report` was not parsed
};

// The bodies the uploader posts, built once per batch (a retry sends the same bytes).
//
// json: {"schema", "batch_id", "install_id", "app": {"version", "build"}, "sent_at", "events": [report +
// "id" (outbox row), "event_id", "session_id", "time" (device UTC seconds)]}. A collector may answer 2xx
// with {"rejected": [event ids]}: those reports were refused, the rest taken.
//
// otlp: an OTLP/HTTP ExportLogsServiceRequest in the protobuf JSON mapping. The resource names the game
// (service.name, service.version, app.build_id) and the install (app.installation.id, also as
// service.instance.id); each report is a log record whose eventName and body are the report's name,
// with log.record.uid (the event id), session.id, tilecafe.service, tilecafe.kind, tilecafe.seq and
// the report's parameters as typed attributes. A partial success names the count it rejected.
class AnalyticsBatch {
public:
    static constexpr size_t kMaxEvents = 1000;
    static constexpr size_t kMaxBytes = 500 * 1000;  // before compression

    struct Built {
        std::string body;
        std::vector<int64_t> ids;       // rows in the body, in order
        std::vector<int64_t> oversize;  // rows too large for any batch
        std::vector<std::string> eventIds;
    };
    // A batch made a few rows at a time, so that no frame pays for a whole one.
    class Builder {
    public:
        Builder(AnalyticsFormat format, const AnalyticsOrigin& origin, const std::string& batchId, int64_t sentAtUtc,
                size_t maxEvents = kMaxEvents, size_t maxBytes = kMaxBytes);
        // Takes the row when it fits, or sets it aside when no batch could hold it; false (the row not
        // taken) once the batch is full.
        bool Add(const AnalyticsBatchRow& row);
        bool full() const { return built_.ids.size() >= maxEvents_; }
        size_t size() const { return built_.ids.size(); }
        const AnalyticsOrigin& origin() const { return origin_; }
        Built Finish();

    private:
        AnalyticsFormat format_;
        AnalyticsOrigin origin_;
        size_t maxEvents_, maxBytes_;
        std::string close_;
        size_t frame_ = 0;
        Built built_;
    };

    // The longest run of `rows` from the front that fits the limits (at least one row when any fits).
    static Built Events(AnalyticsFormat format, const std::vector<AnalyticsBatchRow>& rows,
                        const AnalyticsOrigin& origin, const std::string& batchId, int64_t sentAtUtc,
                        size_t maxEvents = kMaxEvents, size_t maxBytes = kMaxBytes);

    // A request to delete everything the collector holds for the install.
    // json: {"schema", "type": "delete", "request_id", "install_id", "app", "requested_at"} to the same URL.
    // otlp: one log record named "tilecafe.privacy.delete_request" for the install's resource.
    static std::string DeleteRequest(AnalyticsFormat format, const AnalyticsOrigin& origin,
                                     const std::string& requestId, int64_t nowUtc);

    // Reports of the batch that the collector's 2xx answer says it rejected (0 for a plain answer).
    static long long Rejected(AnalyticsFormat format, const std::string& answer,
                              const std::vector<std::string>& eventIds);

    // The (event id, name) of each report in an uncompressed body of that format.
    static std::vector<std::pair<std::string, std::string>> Contents(AnalyticsFormat format, const std::string& body);

    // A JSON value as an OTLP AnyValue (int64 as decimal text, as the mapping asks).
    static nlohmann::json OtlpValue(const nlohmann::json& value);

    static constexpr const char* kDeleteEventName = "tilecafe.privacy.delete_request";
};
