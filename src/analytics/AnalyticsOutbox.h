#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsBatch.h"
#include "analytics/AnalyticsReport.h"

struct sqlite3;
struct sqlite3_stmt;

// Every analytics report of the run lands here first: a row in an SQLite outbox that the uploader
// empties once the collector acknowledges it, and a line in a readable JSON-lines log. Reports are
// queued in memory and written together at the end of the frame, in one transaction and one log
// write, so a report costs the frame thread no disk round trip. The outbox keeps at most `cap`
// unsent rows (the oldest go first) and the log is rotated once it grows past its limit. When the
// data folder cannot be written the outbox lives in memory and the game goes on.
//
// Each report gets an event id and the session id when it is recorded, and its row names the install
// and build that recorded it. The uploader's batches are kept here too, their bodies built once, until
// the collector has answered them; so are the requests to delete an install's data.
//
// While recording is off nothing is recorded: no row, no log line, no report for the driver.
class AnalyticsOutbox {
public:
    struct Row {
        int64_t id = 0;
        nlohmann::json report;   // null when the row was read unparsed
        std::string text;        // the report as stored, when read unparsed
        AnalyticsOrigin origin;  // empty install id for rows of older versions
    };
    // A stored upload: a batch of reports, or a request to delete an install's data.
    struct Batch {
        int64_t id = 0;
        std::string uid;
        std::string kind;    // "events" or "delete"
        std::string format;  // "json" or "otlp"
        std::string body;    // gzip
        long long rawBytes = 0;
        int events = 0;
    };
    static constexpr int kDefaultCap = 50000;
    static constexpr long long kDefaultLogLimit = 4 * 1024 * 1024;
    // Reports of this run kept for the automation driver.
    static constexpr size_t kHistory = 5000;

    // The run's outbox; opened in the persistent data folder on first use.
    static AnalyticsOutbox& Instance();

    AnalyticsOutbox() = default;
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // "analytics.sqlite" and "analytics.log" in `folder`; the cap comes from the setting
    // "analytics_outbox_cap". False (logged) when only memory is left.
    bool Open(const std::string& folder);
    // Writes what is queued, then closes.
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    bool persistent() const { return persistent_; }

    // The report's sequence number, or 0 while recording is off.
    uint64_t Record(std::string service, std::string kind, std::string name, nlohmann::json params);
    void SetRecording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    // Writes the queued reports: the frame loop calls it once per frame.
    void EndFrame();
    // The latest reports of this run (at most kHistory) with a sequence number above `since`.
    std::vector<AnalyticsReport> Reports(uint64_t since = 0) const;
    void ForgetReports() { reports_.clear(); }

    // Outbox rows not yet acknowledged, oldest first (queued reports are written first).
    std::vector<Row> Pending(int limit);
    // The same, without the rows already in a stored batch, from the row after `after` on; with
    // `parse` false the reports come as their stored text.
    std::vector<Row> Unbatched(int limit, int64_t after = 0, bool parse = true);
    int PendingCount();
    void Acknowledge(const std::vector<int64_t>& ids);

    // The oldest stored upload (requests to delete only, unless `events`).
    std::optional<Batch> NextBatch(bool events);
    // Keeps a batch with its rows (or a request, without rows); its id, or 0 when a row is gone.
    int64_t StoreBatch(const Batch& batch, const std::vector<int64_t>& rows);
    // The collector is done with it (taken or refused): it goes, with its rows; their count.
    int FinishBatch(int64_t id);
    int StoredBatches();
    // Every report of this install, stored batches, the readable log and the driver's history go;
    // requests to delete stay.
    void Clear();

    void SetCap(int cap);
    int cap() const { return cap_; }
    void SetLogLimit(long long bytes) { logLimit_ = bytes; }
    // Unsent reports dropped by the cap since Open.
    long long dropped() const { return dropped_; }

private:
    void EnsureOpen();
    int64_t OriginId();
    std::optional<Batch> LoadBatch(bool events);
    int DropBatch(int64_t id);
    std::vector<Row> Select(const char* where, int limit, int64_t after, bool parse);
    void WriteRows();
    void Trim();
    void WriteLog();
    void CloseLog();
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    bool recording_ = true;
    int64_t originId_ = 0;
    std::string originInstall_;
    bool persistent_ = false;
    bool triedOpen_ = false;
    std::string logPath_;
    std::FILE* log_ = nullptr;
    long long logBytes_ = 0;
    long long logLimit_ = kDefaultLogLimit;
    int cap_ = kDefaultCap;
    int pendingCount_ = 0;
    long long dropped_ = 0;
    long long droppedLogged_ = 0;
    uint64_t nextSeq_ = 1;
    std::vector<std::string> queue_;
    std::deque<AnalyticsReport> reports_;
};
