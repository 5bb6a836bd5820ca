/*
 * Checks how stored reports become upload bodies and how the server's answer is read. Rows makes
 * numbered reports, AnalyticsBatch::Events packs them as plain JSON or OTLP within count and byte
 * limits, and the tests parse the body again to compare it with the rows. LogRecords and
 * AttributesOf unwrap the nested OTLP form for that. Uuid, Gzip and the format helpers are tested
 * by themselves. Everything works on values passed in, with fixed send times.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "analytics/AnalyticsBatch.h"
#include "analytics/AnalyticsFormat.h"
#include "analytics/Gzip.h"
#include "analytics/Uuid.h"

namespace {
using nlohmann::json;

// In order: install id, app version and build, as the JSON envelope test reads them back.
const AnalyticsOrigin kOrigin{"6f1c2a7e-4b1d-4c3a-9e2f-0a1b2c3d4e5f", "1.0.0", "v1.0.0-3-gabc1234"};

// Row ids and seq run from 1 to n and times start at 1773129601, which the order and timestamp
// checks rely on. The report is given parsed and the stored text is left empty. Event ids are
// random, so two calls never give equal rows.
std::vector<AnalyticsBatchRow> Rows(int n, const json& params = {{"day", "3"}, {"stage", 2}}) {
    std::vector<AnalyticsBatchRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({i,
                        {{"seq", i},
                         {"service", "event"},
                         {"kind", "event"},
                         {"name", "Booster_used"},
                         {"params", params},
                         {"time", 1773129600 + i},
                         {"event_id", Uuid::NewV4()},
                         {"session_id", "0d9a6c1e-2f3b-4a5c-8d7e-6f5a4b3c2d1e"}},
                        {}});
    return rows;
}

// Looks at the first resource and first scope only, so records placed in any other would be missed
// by the counts.
json LogRecords(const std::string& body) { return json::parse(body)["resourceLogs"][0]["scopeLogs"][0]["logRecords"]; }

// Turns the OTLP list of key and value pairs into an object for lookup by name. Values keep their
// type wrapper, such as {"intValue": "12"}, and a repeated key would leave just its last value.
json AttributesOf(const json& record) {
    json out = json::object();
    for (const auto& a : record["attributes"]) out[a["key"].get<std::string>()] = a["value"];
    return out;
}
}  // namespace

TEST(Uuid, IdsAreVersion4AndDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 20000; ++i) {
        std::string id = Uuid::NewV4();
        ASSERT_TRUE(Uuid::IsV4(id)) << id;
        ASSERT_TRUE(seen.insert(id).second) << "repeated " << id;
    }
    // Each string breaks one rule: empty, version digit 3 instead of 4, variant digit 7 outside 8
    // to b, a missing dash made up to the full 36 characters, a non-hex last letter, and a path.
    for (const char* bad : {"", "6f1c2a7e-4b1d-3c3a-9e2f-0a1b2c3d4e5f", "6f1c2a7e-4b1d-4c3a-7e2f-0a1b2c3d4e5f",
                            "6f1c2a7e4b1d-4c3a-9e2f-0a1b2c3d4e5f0", "6f1c2a7e-4b1d-4c3a-9e2f-0a1b2c3d4e5g", "../../x"})
        EXPECT_FALSE(Uuid::IsV4(bad)) << bad;
}

TEST(Gzip, CompressionIsRepeatableAndRoundTrips) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "{\"name\":\"Booster_used\",\"stage\":" + std::to_string(i % 7) + "},";
    std::string once = Gzip::Compress(text);
    // A gzip stream has a 10-byte header and an 8-byte trailer, so nothing valid is shorter than
    // 18 bytes. The two bytes checked next are the gzip magic number.
    ASSERT_GE(once.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(once[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(once[1]), 0x8b);
    // Holds only while nothing that varies between calls, such as the current time, goes into the
    // gzip header.
    EXPECT_EQ(once, Gzip::Compress(text)) << "the same bytes every time";
    EXPECT_LT(once.size(), text.size() / 10);
    EXPECT_EQ(Gzip::Decompress(once).value_or(""), text);
    EXPECT_FALSE(Gzip::Decompress(once.substr(0, once.size() / 2))) << "a cut body is not a body";
    EXPECT_FALSE(Gzip::Decompress("not gzip at all"));
    // The third outcome that gives no value: the data is intact, but its text is far longer than
    // the 100 bytes allowed.
    EXPECT_FALSE(Gzip::Decompress(once, 100)) << "inflating past the limit stops";
}

TEST(AnalyticsBatch, ABatchStopsAtAThousandReportsOrHalfAMegabyte) {
    const struct {
        int rows;
        size_t maxEvents, maxBytes;
        size_t expected;
    } cases[] = {
        {1500, AnalyticsBatch::kMaxEvents, AnalyticsBatch::kMaxBytes, 1000},
        {999, AnalyticsBatch::kMaxEvents, AnalyticsBatch::kMaxBytes, 999},
        {3000, 5000, AnalyticsBatch::kMaxBytes, 0},  // the byte limit decides: counted below
    };
    for (auto format : {AnalyticsFormat::Json, AnalyticsFormat::Otlp}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ToString(format)) + " " + std::to_string(c.rows));
            auto rows = Rows(c.rows);
            // OTLP records are larger: there the count cases get room enough for the count to decide.
            const size_t maxBytes = format == AnalyticsFormat::Otlp && c.expected ? 10 * c.maxBytes : c.maxBytes;
            // With 3000 rows and room for 5000 events the count can never stop the batch, so that
            // case keeps the real byte limit in both formats.
            auto built = AnalyticsBatch::Events(format, rows, kOrigin, Uuid::NewV4(), 1773130000, c.maxEvents,
                                                maxBytes);
            EXPECT_LE(built.body.size(), maxBytes);
            if (c.expected) {
                EXPECT_EQ(built.ids.size(), c.expected);
            } else {
                EXPECT_LT(built.ids.size(), static_cast<size_t>(c.rows));
                // The space left over must be under 1000 bytes; a larger gap would mean the batch
                // closed while further small records still fitted.
                EXPECT_GT(built.body.size(), maxBytes - 1000) << "a batch is filled";
            }
            ASSERT_FALSE(built.ids.empty());
            // The rows taken are the oldest, in order, and the body holds exactly them.
            for (size_t i = 0; i < built.ids.size(); ++i) ASSERT_EQ(built.ids[i], static_cast<int64_t>(i + 1));
            json body = json::parse(built.body);
            // Compares the ids handed back with the records actually written. An id without its
            // record would be marked as sent and lost; a record without its id would be sent
            // twice.
            size_t inBody = format == AnalyticsFormat::Json ? body["events"].size() : LogRecords(built.body).size();
            EXPECT_EQ(inBody, built.ids.size());
        }
    }
}

TEST(AnalyticsBatch, AReportTooLargeForAnyBatchIsSetAsideAndTheRestGoes) {
    auto rows = Rows(3);
    // A 600,000-character value makes this one report larger than a whole batch may be. It has to
    // land in `oversize`, because a row that can never fit would otherwise hold up all the rows
    // behind it.
    rows[1].report["params"]["blob"] = std::string(600 * 1000, 'x');
    auto built = AnalyticsBatch::Events(AnalyticsFormat::Json, rows, kOrigin, Uuid::NewV4(), 1773130000);
    // The ids may have gaps, so callers must use this list and not a range from first to last.
    EXPECT_EQ(built.ids, (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(built.oversize, (std::vector<int64_t>{2}));
}

TEST(AnalyticsBatch, JsonBatchesKeepTheFormerFieldsAndAddTheEnvelope) {
    auto rows = Rows(2);
    rows[0].report.erase("event_id");  // a row an earlier version stored
    const std::string batchId = Uuid::NewV4();
    auto built = AnalyticsBatch::Events(AnalyticsFormat::Json, rows, kOrigin, batchId, 1773130000);
    json body = json::parse(built.body);
    EXPECT_EQ(body["schema"], 2);
    EXPECT_EQ(body["batch_id"], batchId);
    EXPECT_EQ(body["install_id"], kOrigin.installId);
    EXPECT_EQ(body["app"], (json{{"version", "1.0.0"}, {"build", "v1.0.0-3-gabc1234"}}));
    EXPECT_EQ(body["sent_at"], 1773130000);
    for (int i = 0; i < 2; ++i) {
        const json& e = body["events"][i];
        for (const char* key : {"id", "seq", "service", "kind", "name", "params", "time", "event_id", "session_id"})
            EXPECT_TRUE(e.contains(key)) << key;
        // The row's own id is written into the event as `id`, next to the globally unique
        // event_id.
        EXPECT_EQ(e["id"], i + 1);
        EXPECT_TRUE(Uuid::IsV4(e["event_id"].get<std::string>()));
        // eventIds runs parallel to the events in the body, and it includes the id newly made for
        // row 0, which had none.
        EXPECT_EQ(built.eventIds[i], e["event_id"]);
    }
}

TEST(AnalyticsBatch, OtlpRecordsFollowTheJsonMapping) {
    // One parameter for each kind of JSON value. 9007199254740993 is 2^53 + 1, the first whole
    // number a double cannot hold, and 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit
    // integer.
    json params = {{"text", "Mahjong"},
                   {"count", 12},
                   {"big", 9007199254740993LL},
                   {"ratio", 0.25},
                   {"flag", false},
                   {"map", {{"a", 1}}},
                   {"list", {1, "two"}},
                   {"empty", json::object()},
                   {"none", nullptr},
                   {"huge", 18446744073709551615ULL}};
    auto rows = Rows(1, params);
    auto built = AnalyticsBatch::Events(AnalyticsFormat::Otlp, rows, kOrigin, "b-1", 1773130000);
    json body = json::parse(built.body);
    json resource = json::object();
    for (const auto& a : body["resourceLogs"][0]["resource"]["attributes"])
        resource[a["key"].get<std::string>()] = a["value"];
    EXPECT_EQ(resource["service.name"], (json{{"stringValue", "tilecafe"}}));
    EXPECT_EQ(resource["service.version"], (json{{"stringValue", "1.0.0"}}));
    EXPECT_EQ(resource["app.build_id"], (json{{"stringValue", kOrigin.build}}));
    EXPECT_EQ(resource["app.installation.id"], (json{{"stringValue", kOrigin.installId}}));
    // Seconds become nanoseconds by nine more digits. 64-bit integers are written as strings, as
    // the protobuf JSON mapping asks, so the comparisons here are with text.
    EXPECT_EQ(resource["tilecafe.batch.sent_time_unix_nano"], (json{{"intValue", "1773130000000000000"}}));

    json record = LogRecords(built.body)[0];
    // Row 1 carries 1773129600 + 1 seconds.
    EXPECT_EQ(record["timeUnixNano"], "1773129601000000000");
    EXPECT_EQ(record["observedTimeUnixNano"], "1773129601000000000");
    // 9 is INFO in the OpenTelemetry severity scale.
    EXPECT_EQ(record["severityNumber"], 9);
    EXPECT_EQ(record["eventName"], "Booster_used");
    EXPECT_EQ(record["body"], (json{{"stringValue", "Booster_used"}}));
    json a = AttributesOf(record);
    // The report's own ids move to attributes under OpenTelemetry names, while seq gets the
    // tilecafe prefix and the player's parameters keep their plain names.
    EXPECT_EQ(a["log.record.uid"]["stringValue"], rows[0].report["event_id"]);
    EXPECT_EQ(a["session.id"]["stringValue"], rows[0].report["session_id"]);
    EXPECT_EQ(a["tilecafe.seq"], (json{{"intValue", "1"}}));
    EXPECT_EQ(a["text"], (json{{"stringValue", "Mahjong"}}));
    EXPECT_EQ(a["count"], (json{{"intValue", "12"}}));
    EXPECT_EQ(a["big"], (json{{"intValue", "9007199254740993"}})) << "no precision lost to a double";
    EXPECT_EQ(a["ratio"], (json{{"doubleValue", 0.25}}));
    EXPECT_EQ(a["flag"], (json{{"boolValue", false}}));
    // A nested map becomes a list of key and value pairs with each value wrapped again. An empty
    // map keeps its kvlistValue wrapper, while null becomes a value with no type at all.
    EXPECT_EQ(a["map"], (json{{"kvlistValue", {{"values", {{{"key", "a"}, {"value", {{"intValue", "1"}}}}}}}}}));
    EXPECT_EQ(a["list"]["arrayValue"]["values"][1], (json{{"stringValue", "two"}}));
    EXPECT_EQ(a["empty"], (json{{"kvlistValue", json::object()}}));
    EXPECT_EQ(a["none"], json::object());
    EXPECT_EQ(a["huge"], (json{{"stringValue", "18446744073709551615"}})) << "past int64 as text, never wrapped";
}

TEST(AnalyticsBatch, TheDeleteRequestNamesTheInstall) {
    json j = json::parse(AnalyticsBatch::DeleteRequest(AnalyticsFormat::Json, kOrigin, "r-1", 1773130000));
    EXPECT_EQ(j["type"], "delete");
    EXPECT_EQ(j["install_id"], kOrigin.installId);
    EXPECT_EQ(j["request_id"], "r-1");
    // In OTLP the delete request travels as an ordinary log record that is known by its event
    // name, and the install id is repeated on the record itself.
    json record = LogRecords(AnalyticsBatch::DeleteRequest(AnalyticsFormat::Otlp, kOrigin, "r-1", 1773130000))[0];
    EXPECT_EQ(record["eventName"], AnalyticsBatch::kDeleteEventName);
    EXPECT_EQ(AttributesOf(record)["app.installation.id"]["stringValue"], kOrigin.installId);
}

// JSON answers list ids, and only distinct ids of the batch count: in ["a","a","zzz",5] just "a"
// does, giving 1. OTLP answers give a number, as text or not, held between 0 and the batch size: 7
// becomes 3 and -4 becomes 0. An answer that is not JSON rejects nothing.
TEST(AnalyticsBatch, APartialSuccessCountsOnlyReportsOfTheBatch) {
    const std::vector<std::string> ids = {"a", "b", "c"};
    const struct {
        AnalyticsFormat format;
        const char* answer;
        long long rejected;
    } cases[] = {
        {AnalyticsFormat::Json, R"({"rejected":["a","c"]})", 2},
        {AnalyticsFormat::Json, R"({"rejected":["a","a","zzz",5]})", 1},
        {AnalyticsFormat::Json, R"({})", 0},
        {AnalyticsFormat::Json, "ok", 0},
        {AnalyticsFormat::Otlp, R"({"partialSuccess":{"rejectedLogRecords":"2","errorMessage":"x"}})", 2},
        {AnalyticsFormat::Otlp, R"({"partialSuccess":{"rejectedLogRecords":7}})", 3},
        {AnalyticsFormat::Otlp, R"({"partialSuccess":{"rejectedLogRecords":"-4"}})", 0},
        {AnalyticsFormat::Otlp, R"({"partialSuccess":{}})", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsBatch::Rejected(c.format, c.answer, ids), c.rejected) << c.answer;
}

// For OTLP, trailing slashes go before /v1/logs is added, and a URL that already ends in the path
// stays as it is. An empty URL stays empty and does not turn into a bare path. JSON URLs pass
// through untouched.
TEST(AnalyticsFormat, TheOtlpEndpointIsTheBaseUrlWithTheLogsPath) {
    const struct {
        const char* url;
        AnalyticsFormat format;
        const char* endpoint;
    } cases[] = {
        {"http://127.0.0.1:8080/collect", AnalyticsFormat::Json, "http://127.0.0.1:8080/collect"},
        {"http://127.0.0.1:4318", AnalyticsFormat::Otlp, "http://127.0.0.1:4318/v1/logs"},
        {"http://127.0.0.1:4318/", AnalyticsFormat::Otlp, "http://127.0.0.1:4318/v1/logs"},
        {"https://otel.example/base//", AnalyticsFormat::Otlp, "https://otel.example/base/v1/logs"},
        {"http://127.0.0.1:4318/v1/logs", AnalyticsFormat::Otlp, "http://127.0.0.1:4318/v1/logs"},
        {"", AnalyticsFormat::Otlp, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsEndpoint(c.url, c.format), c.endpoint) << c.url;
    EXPECT_EQ(ParseAnalyticsFormat("otlp"), AnalyticsFormat::Otlp);
    // An unknown name gives no value, so the caller has to choose what happens then.
    EXPECT_FALSE(ParseAnalyticsFormat("OTLP/protobuf"));
}

TEST(AnalyticsBatch, AStoredReportGoesIntoAJsonBatchAsItIsParsedOrNot) {
    auto parsed = Rows(3);
    std::vector<AnalyticsBatchRow> stored;
    // These rows carry a null report and the raw text, the opposite of what Rows builds.
    for (const auto& row : parsed) stored.push_back({row.id, nullptr, row.report.dump()});
    // The note holds an escaped "id": inside a string, which a plain text search could take for a
    // real key.
    stored[1].text = R"({"name":"x","note":"a \"id\": inside","time":3})";  // no event id: parsed, given one
    parsed[1].report = json::parse(stored[1].text);
    auto fromText = AnalyticsBatch::Events(AnalyticsFormat::Json, stored, kOrigin, "b", 1);
    auto fromJson = AnalyticsBatch::Events(AnalyticsFormat::Json, parsed, kOrigin, "b", 1);
    json a = json::parse(fromText.body), b = json::parse(fromJson.body);
    ASSERT_EQ(a["events"].size(), 3u);
    // Row 2 had no event id, so each call made its own random one; these must go before the bodies
    // can be equal.
    a["events"][1].erase("event_id");
    b["events"][1].erase("event_id");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(Uuid::IsV4(fromText.eventIds[1]));
    // An id already in the stored text is found and kept, not replaced.
    EXPECT_EQ(fromText.eventIds[0], parsed[0].report["event_id"]);
}
