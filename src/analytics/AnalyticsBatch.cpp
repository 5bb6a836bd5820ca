/*
 * Turns stored reports into upload bodies, either as OTLP log records in JSON or as a plain JSON
 * object with an events array. The Builder writes the opening text first, appends each report as
 * finished text while the size limit still holds, and adds the closing text in Finish(), so the
 * body is never parsed or written twice. It also keeps the row and event ids of what went in, and
 * Rejected() later matches a collector's answer against those event ids. A delete request uses the
 * same OTLP frame, and Contents() reads a finished body back.
 */
#include "analytics/AnalyticsBatch.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>

#include "analytics/AnalyticsBuildInfo.h"
#include "analytics/Uuid.h"

namespace {
using nlohmann::json;

// Compact output. The replace handler swaps invalid UTF-8 for the replacement character; the
// library's default would throw on one bad string and lose the batch.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

json Attribute(const std::string& key, json value) { return {{"key", key}, {"value", std::move(value)}}; }
// The double braces matter: a list of pairs becomes an object, while {"stringValue", text} alone
// would become an array of two strings.
json Text(const std::string& text) { return {{"stringValue", text}}; }
// OTLP's JSON form carries 64-bit integers as strings, since readers that hold numbers as doubles
// lose exactness above 2^53.
json Int(int64_t n) { return {{"intValue", std::to_string(n)}}; }

// Multiplies by a billion as text: 5 becomes "5000000000". The same product in int64_t would
// overflow beyond about 9.2 billion seconds.
std::string Nanos(int64_t seconds) { return std::to_string(seconds) + "000000000"; }

json OtlpResource(const AnalyticsOrigin& origin, const std::vector<json>& extra) {
    json attributes = json::array({Attribute("service.name", Text(AnalyticsBuildInfo::kServiceName)),
                                   Attribute("service.version", Text(origin.version)),
                                   Attribute("app.build_id", Text(origin.build)),
                                   Attribute("app.installation.id", Text(origin.installId)),
                                   Attribute("service.instance.id", Text(origin.installId)),
                                   Attribute("tilecafe.schema_version", Int(AnalyticsBuildInfo::kSchemaVersion))});
    for (const auto& a : extra) attributes.push_back(a);
    return {{"attributes", std::move(attributes)}};
}

// `{"resourceLogs":[{"resource":...,"scopeLogs":[{"scope":...,"logRecords":[` and its closing.
std::pair<std::string, std::string> OtlpFrame(const json& resource) {
    // The opening stops inside the logRecords array, so records can follow directly, separated by
    // commas. The closing ends, in order, that array, the scope entry, scopeLogs, the resource
    // entry, resourceLogs and the root object; a change to the nesting must be made in both.
    json scope = {{"name", "tilecafe.analytics"}, {"version", std::to_string(AnalyticsBuildInfo::kSchemaVersion)}};
    std::string open = "{\"resourceLogs\":[{\"resource\":" + Dump(resource) +
                       ",\"scopeLogs\":[{\"scope\":" + Dump(scope) + ",\"logRecords\":[";
    return {open, "]}]}]}"};
}

json AppObject(const AnalyticsOrigin& origin) { return {{"version", origin.version}, {"build", origin.build}}; }

// Reports from older versions have no event or session id; the batch gives them theirs.
std::string Field(const json& report, const char* key) {
    auto it = report.find(key);
    return it != report.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing or non-integer time counts as 0 and a negative one is raised to 0, because OTLP
// timestamps are unsigned.
int64_t TimeOf(const json& report) {
    auto it = report.find("time");
    return it != report.end() && it->is_number_integer() ? std::max<int64_t>(0, it->get<int64_t>()) : 0;
}

json OtlpRecord(const AnalyticsBatchRow& row, const std::string& eventId, const std::string& sessionId) {
    const json& r = row.report;
    const std::string name = Field(r, "name");
    const std::string service = Field(r, "service");
    const std::string time = Nanos(TimeOf(r));
    // Both must match: a report named "Error" from another service is still sent as INFO.
    const bool error = name == "Error" && service == "event";
    json attributes = json::array(
        {Attribute("log.record.uid", Text(eventId)), Attribute("tilecafe.service", Text(service)),
         Attribute("tilecafe.kind", Text(Field(r, "kind"))), Attribute("tilecafe.seq", Int(row.id))});
    // Goes in right behind log.record.uid; a report without a session gets no attribute rather
    // than an empty one.
    if (!sessionId.empty()) attributes.insert(attributes.begin() + 1, Attribute("session.id", Text(sessionId)));
    if (auto params = r.find("params"); params != r.end() && params->is_object())
        for (const auto& [key, value] : params->items())
            attributes.push_back(Attribute(key, AnalyticsBatch::OtlpValue(value)));
    return {{"timeUnixNano", time},
            {"observedTimeUnixNano", time},
            {"severityNumber", error ? 17 : 9},  // SEVERITY_NUMBER_ERROR, SEVERITY_NUMBER_INFO
            {"severityText", error ? "ERROR" : "INFO"},
            {"eventName", name},
            {"body", Text(name)},
            {"attributes", std::move(attributes)}};
}
}  // namespace

// Wraps a JSON value in OTLP's typed form, calling itself for nested values. {"a":[1,true]}
// becomes a kvlistValue with the key "a", whose arrayValue holds intValue "1" and boolValue true.
// Null ends in the default case.
json AnalyticsBatch::OtlpValue(const json& value) {
    switch (value.type()) {
        case json::value_t::string: return Text(value.get<std::string>());
        case json::value_t::boolean: return {{"boolValue", value.get<bool>()}};
        case json::value_t::number_integer: return {{"intValue", std::to_string(value.get<int64_t>())}};
        // The parser gives non-negative integers this type, so a plain 1 read from stored text
        // arrives here and not in the signed case.
        case json::value_t::number_unsigned: {
            // int64 on the wire: larger values travel as text rather than wrapping.
            uint64_t n = value.get<uint64_t>();
            if (n > static_cast<uint64_t>(INT64_MAX)) return Text(std::to_string(n));
            return {{"intValue", std::to_string(n)}};
        }
        case json::value_t::number_float: {
            double d = value.get<double>();
            // JSON has no number for these, and dump() would write null; the names keep the value
            // readable.
            if (!std::isfinite(d)) return Text(std::isnan(d) ? "NaN" : d > 0 ? "Infinity" : "-Infinity");
            return {{"doubleValue", d}};
        }
        case json::value_t::object: {
            if (value.empty()) return {{"kvlistValue", json::object()}};
            json values = json::array();
            for (const auto& [key, v] : value.items()) values.push_back(Attribute(key, OtlpValue(v)));
            return {{"kvlistValue", {{"values", std::move(values)}}}};
        }
        case json::value_t::array: {
            if (value.empty()) return {{"arrayValue", json::object()}};
            json values = json::array();
            for (const auto& v : value) values.push_back(OtlpValue(v));
            return {{"arrayValue", {{"values", std::move(values)}}}};
        }
        default: return json::object();  // an empty AnyValue
    }
}

// Writes the opening at once and keeps the closing aside, so Add() can count exact bytes. For
// plain JSON the opening is the dumped header object, reopened at its end to take the events
// array.
AnalyticsBatch::Builder::Builder(AnalyticsFormat format, const AnalyticsOrigin& origin, const std::string& batchId,
                                 int64_t sentAtUtc, size_t maxEvents, size_t maxBytes)
    : format_(format), origin_(origin), maxEvents_(maxEvents), maxBytes_(maxBytes) {
    std::string open;
    if (format == AnalyticsFormat::Otlp) {
        std::tie(open, close_) = OtlpFrame(
            OtlpResource(origin, {Attribute("tilecafe.batch.id", Text(batchId)),
                                  Attribute("tilecafe.batch.sent_time_unix_nano", {{"intValue", Nanos(sentAtUtc)}})}));
    } else {
        json head = {{"schema", AnalyticsBuildInfo::kSchemaVersion},
                     {"batch_id", batchId},
                     {"install_id", origin.installId},
                     {"app", AppObject(origin)},
                     {"sent_at", sentAtUtc}};
        open = Dump(head);
        open.pop_back();  // the closing brace: the events follow
        open += ",\"events\":[";
        close_ = "]}";
    }
    built_.body = open;
    // The size of a batch with no events, the least that any report has to share the limit with.
    frame_ = open.size() + close_.size();
}

namespace {
// A stored report that already names its event id goes into a JSON batch as it stands, its outbox
// row added: no parsing and writing again.
bool Splice(const AnalyticsBatchRow& row, std::string& fragment, std::string& eventId) {
    static constexpr std::string_view kKey = "\"event_id\":\"";
    const std::string& text = row.text;
    const size_t at = text.find(kKey);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}' || at == std::string::npos) return false;
    // 36 characters is the length of a UUID in text form. A shorter remainder or other content
    // fails the IsV4 check, and Add() then takes the parsing path and sets eventId afresh.
    eventId = text.substr(at + kKey.size(), 36);
    // The quote before id keeps "event_id": from matching. An "id" key at any depth sends the
    // report to the parsing path, which overwrites a top-level id instead of adding a second one.
    if (!Uuid::IsV4(eventId) || text.find("\"id\":") != std::string::npos) return false;
    // Drops the closing brace and puts it back after the row id: {...,"name":"x"} of row 7 becomes
    // {...,"name":"x","id":7}.
    fragment.assign(text, 0, text.size() - 1);
    fragment += ",\"id\":" + std::to_string(row.id) + "}";
    return true;
}
}  // namespace

// True means the row is dealt with, either appended or listed as oversize; false means it was not
// taken and belongs in a later batch.
bool AnalyticsBatch::Builder::Add(const AnalyticsBatchRow& row) {
    if (full()) return false;
    std::string fragment, eventId;
    if (format_ == AnalyticsFormat::Otlp || !Splice(row, fragment, eventId)) {
        json parsed;
        const json* report = &row.report;
        if (report->is_null() && !row.text.empty()) {
            // Parses without exceptions. Text that is not a JSON object is replaced below by an
            // empty one, so a damaged row still goes out with its ids and does not hold up the
            // rows behind it.
            parsed = json::parse(row.text, nullptr, false);
            report = &parsed;
        }
        AnalyticsBatchRow whole{row.id, report->is_object() ? *report : json::object(), {}};
        eventId = Field(whole.report, "event_id");
        // The new id reaches the fragment and eventIds but not the stored row, so building the
        // same row again gives it another id.
        if (!Uuid::IsV4(eventId)) eventId = Uuid::NewV4();
        if (format_ == AnalyticsFormat::Otlp) {
            fragment = Dump(OtlpRecord(whole, eventId, Field(whole.report, "session_id")));
        } else {
            whole.report["id"] = row.id;
            whole.report["event_id"] = eventId;
            fragment = Dump(whole.report);
        }
    }
    if (frame_ + fragment.size() > maxBytes_) {
        // Alone it would still be too large: no collector could take it.
        built_.oversize.push_back(row.id);
        return true;
    }
    // The body already holds the opening text, so the ids tell whether a report came before.
    const size_t comma = built_.ids.empty() ? 0 : 1;
    // With a limit of 1000, an opening of 194 and a closing of 6, a first report of 500 makes 700
    // and fits. A second of 400 would make 694 + 1 + 400 + 6 = 1101 and is refused, though alone
    // it needs only 600. In an empty batch this sum equals the oversize check above, so a first
    // report is never refused here.
    if (built_.body.size() + comma + fragment.size() + close_.size() > maxBytes_) return false;
    if (comma) built_.body += ',';
    built_.body += fragment;
    // ids and eventIds grow together: the same index in both means the same report.
    built_.ids.push_back(row.id);
    built_.eventIds.push_back(std::move(eventId));
    return true;
}

// Moves the result out, so the builder is spent afterwards.
AnalyticsBatch::Built AnalyticsBatch::Builder::Finish() {
    Built done = std::move(built_);
    done.body += close_;
    return done;
}

// Stops at the first refused row instead of trying smaller ones behind it, which keeps the batch
// an unbroken run from the start of rows. Rows after that point appear in neither ids nor
// oversize.
AnalyticsBatch::Built AnalyticsBatch::Events(AnalyticsFormat format, const std::vector<AnalyticsBatchRow>& rows,
                                             const AnalyticsOrigin& origin, const std::string& batchId,
                                             int64_t sentAtUtc, size_t maxEvents, size_t maxBytes) {
    Builder builder(format, origin, batchId, sentAtUtc, maxEvents, maxBytes);
    for (const auto& row : rows)
        if (!builder.Add(row)) break;
    return builder.Finish();
}

// For OTLP the request is a single log record, recognised by its event name and carrying the
// request id as log.record.uid; for plain JSON it is a flat object marked by its type, with no
// events array.
std::string AnalyticsBatch::DeleteRequest(AnalyticsFormat format, const AnalyticsOrigin& origin,
                                          const std::string& requestId, int64_t nowUtc) {
    if (format == AnalyticsFormat::Otlp) {
        auto [open, close] = OtlpFrame(OtlpResource(origin, {}));
        json record = {{"timeUnixNano", Nanos(nowUtc)},
                       {"observedTimeUnixNano", Nanos(nowUtc)},
                       {"severityNumber", 9},
                       {"severityText", "INFO"},
                       {"eventName", kDeleteEventName},
                       {"body", Text(kDeleteEventName)},
                       {"attributes", json::array({Attribute("log.record.uid", Text(requestId)),
                                                   Attribute("app.installation.id", Text(origin.installId))})}};
        return open + Dump(record) + close;
    }
    return Dump({{"schema", AnalyticsBuildInfo::kSchemaVersion},
                 {"type", "delete"},
                 {"request_id", requestId},
                 {"install_id", origin.installId},
                 {"app", AppObject(origin)},
                 {"requested_at", nowUtc}});
}

// Counts the reports a collector refused. An answer that is not a JSON object, or lacks the
// expected field, counts as 0 refused.
long long AnalyticsBatch::Rejected(AnalyticsFormat format, const std::string& answer,
                                   const std::vector<std::string>& eventIds) {
    json parsed = json::parse(answer, nullptr, false);
    if (!parsed.is_object()) return 0;
    const auto total = static_cast<long long>(eventIds.size());
    if (format == AnalyticsFormat::Otlp) {
        auto partial = parsed.find("partialSuccess");
        if (partial == parsed.end() || !partial->is_object()) return 0;
        auto count = partial->find("rejectedLogRecords");
        if (count == partial->end()) return 0;
        long long n = 0;
        // As a 64-bit integer the count may come as a number or as a string; text that is not a
        // number reads as 0. The clamp keeps the result within the batch: 12 refused out of 5
        // gives 5.
        if (count->is_number_integer()) n = count->get<long long>();
        else if (count->is_string()) n = std::atoll(count->get<std::string>().c_str());
        return std::clamp(n, 0LL, total);
    }
    auto rejected = parsed.find("rejected");
    if (rejected == parsed.end() || !rejected->is_array()) return 0;
    // The set makes an id named twice count once, and ids outside the batch are ignored: for a, b,
    // c sent and b, b, z refused the result is 1.
    std::set<std::string> named;
    for (const auto& id : *rejected)
        if (id.is_string()) named.insert(id.get<std::string>());
    long long n = 0;
    for (const auto& id : eventIds) n += named.count(id) ? 1 : 0;
    return n;
}

// Lists the event id and name of each report in body order; a body that does not parse to an
// object gives an empty list.
std::vector<std::pair<std::string, std::string>> AnalyticsBatch::Contents(AnalyticsFormat format,
                                                                          const std::string& body) {
    std::vector<std::pair<std::string, std::string>> out;
    json parsed = json::parse(body, nullptr, false);
    if (!parsed.is_object()) return out;
    if (format == AnalyticsFormat::Json) {
        if (auto events = parsed.find("events"); events != parsed.end() && events->is_array())
            for (const auto& e : *events)
                if (e.is_object()) out.emplace_back(Field(e, "event_id"), Field(e, "name"));
        return out;
    }
    for (const auto& resource : parsed.value("resourceLogs", json::array()))
        for (const auto& scope : resource.value("scopeLogs", json::array()))
            for (const auto& record : scope.value("logRecords", json::array())) {
                std::string uid;
                // Finds the id by its key and not by position; a record without one is still
                // listed, with an empty id.
                for (const auto& a : record.value("attributes", json::array()))
                    if (a.value("key", "") == "log.record.uid") uid = a["value"].value("stringValue", "");
                out.emplace_back(uid, Field(record, "eventName"));
            }
    return out;
}
