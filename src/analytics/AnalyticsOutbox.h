#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/AnalyticsReport.h"

struct sqlite3;

// Every analytics report of the run lands here first: a row in an SQLite outbox that the uploader
// empties once the collector acknowledges it, and a line in a readable JSON-lines log. When the data
// folder cannot be written the outbox lives in memory and the game goes on.
class AnalyticsOutbox {
public:
    struct Row {
        int64_t id = 0;
        nlohmann::json report;
    };

    // The run's outbox; opened in the persistent data folder on first use.
    static AnalyticsOutbox& Instance();

    AnalyticsOutbox() = default;
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // "analytics.sqlite" and "analytics.log" in `folder`. False (logged) when only memory is left.
    bool Open(const std::string& folder);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    bool persistent() const { return persistent_; }

    uint64_t Record(std::string service, std::string kind, std::string name, nlohmann::json params);
    // Reports of this run with a sequence number above `since`.
    std::vector<AnalyticsReport> Reports(uint64_t since = 0) const;
    void ForgetReports() { reports_.clear(); }

    // Outbox rows not yet acknowledged, oldest first.
    std::vector<Row> Pending(int limit);
    int PendingCount();
    void Acknowledge(const std::vector<int64_t>& ids);

private:
    void EnsureOpen();
    void AppendLog(const AnalyticsReport& report);
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    bool triedOpen_ = false;
    std::string logPath_;
    uint64_t nextSeq_ = 1;
    std::vector<AnalyticsReport> reports_;
};
