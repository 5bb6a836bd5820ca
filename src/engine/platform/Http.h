#pragma once
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpResult {
    bool ok = false;  // the exchange completed with a 2xx status
    int status = 0;   // 0 when no answer came
    std::string body;
    std::string error;  // empty when ok
    // The final answer's headers, names in lower case (the browser shows only those its CORS rules expose).
    std::vector<std::pair<std::string, std::string>> headers;

    // The first value of that header (name in lower case), or empty.
    std::string Header(std::string_view name) const {
        for (const auto& [key, value] : headers)
            if (key == name) return value;
        return {};
    }
    // Takes "Name: value" lines (CR LF or LF between them); a status line starts a new answer.
    void AddHeaderLines(std::string_view text) {
        constexpr size_t kMaxHeaders = 100;
        while (!text.empty()) {
            const size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.rfind("HTTP/", 0) == 0) {
                headers.clear();
                continue;
            }
            const size_t colon = line.find(':');
            if (colon == 0 || colon == std::string_view::npos || headers.size() >= kMaxHeaders) continue;
            std::string name(line.substr(0, colon));
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
            headers.emplace_back(std::move(name), std::string(value));
        }
    }
};

// HTTP(S) on one worker thread. Requests never block the caller; their results are handed to the
// callbacks only inside Poll, which the frame loop calls once per frame, so callbacks run on the
// frame thread. Only http:// and https:// URLs are fetched. Bodies and header values are never
// logged (they may carry keys). Frame thread only.
class Http {
public:
    using Callback = std::function<void(const HttpResult&)>;
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using RequestId = uint64_t;
    // Outgoing: data sent out whose answer changes nothing in the game (analytics batches, crash and
    // problem reports). Its ids are numbered apart from the game's (from kOutgoingIds) and `delivered`
    // never sees it, so the game's own requests number and replay the same whether or not a run
    // had something to send.
    enum class Traffic { Game, Outgoing };
    static constexpr RequestId kOutgoingIds = RequestId{1} << 62;

    // timeoutSeconds bounds the whole exchange, connection included; 0 or less means 30 seconds.
    static RequestId Get(const std::string& url, double timeoutSeconds, Callback callback);
    static RequestId Post(const std::string& url, std::string body, const std::string& contentType,
                          const Headers& headers, double timeoutSeconds, Callback callback,
                          Traffic traffic = Traffic::Game);

    // Delivers the results that arrived since the last call. Never waits for the network.
    static void Poll();
    // The callback of that request will not be called (for owners that go away first).
    static void Cancel(RequestId id);
    // Requests whose callback has not run yet.
    static int PendingCount();
    // Stops the worker. Results already in are delivered; the rest get ok = false at once.
    static void Shutdown();

    // Replays. `delivered` sees each result just before its callback runs (the recorder writes it
    // down). While requests are held nothing goes out: each waits until Deliver answers it (a replay
    // answers from its file, never from the network).
    static inline std::function<void(RequestId, const HttpResult&)> delivered;
    static void HoldRequests(bool hold);
    // Runs the callback of a request not answered yet; false when there is none (answered, cancelled).
    static bool Deliver(RequestId id, const HttpResult& result);
    // The id the next game request will get.
    static RequestId NextId();
};
