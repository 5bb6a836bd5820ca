#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct HttpResult {
    bool ok = false;  // the exchange completed with a 2xx status
    int status = 0;   // 0 when no answer came
    std::string body;
    std::string error;  // empty when ok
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

    // timeoutSeconds bounds the whole exchange, connection included; 0 or less means 30 seconds.
    static RequestId Get(const std::string& url, double timeoutSeconds, Callback callback);
    static RequestId Post(const std::string& url, std::string body, const std::string& contentType,
                          const Headers& headers, double timeoutSeconds, Callback callback);

    // Delivers the results that arrived since the last call. Never waits for the network.
    static void Poll();
    // The callback of that request will not be called (for owners that go away first).
    static void Cancel(RequestId id);
    // Requests whose callback has not run yet.
    static int PendingCount();
    // Stops the worker. Results already in are delivered; the rest get ok = false at once.
    static void Shutdown();
};
