// Http for the browser build: the browser's fetch through emscripten's fetch API. It runs on the
// browser's own network stack, so there is no worker; results are still handed out only in Poll.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/platform/Http.h"

namespace {
constexpr double kDefaultTimeoutSeconds = 30;

// What one request needs while the browser works on it. The fetch attributes point into body and
// headers, so the entry must not move or go away before the answer is in; a cancelled request is
// therefore only marked, not erased.
struct Request {
    Http::RequestId id = 0;
    Http::Callback callback;
    std::string body;  // kept alive until the fetch ends
    std::vector<std::string> headerStore;
    std::vector<const char*> headers;
    bool cancelled = false;
};

// An unordered_map keeps its elements in place when it grows, so the pointers a running fetch was
// given stay good while more requests are added.
std::unordered_map<Http::RequestId, Request> inFlight;
std::deque<std::pair<Http::RequestId, HttpResult>> finished;
Http::RequestId nextId = 1;
Http::RequestId nextOutgoingId = Http::kOutgoingIds;
bool held = false;

bool Fetchable(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Turns a finished fetch into an HttpResult and queues it; no callback runs here. The body is
// taken only on success: a 404 gives ok = false, status 404, an empty body and the error "HTTP
// status 404", while status 0 reads "no answer". Data and headers must be copied out before the
// close, which frees the fetch.
void Finish(emscripten_fetch_t* fetch, bool completed) {
    auto id = static_cast<Http::RequestId>(reinterpret_cast<uintptr_t>(fetch->userData));
    HttpResult r;
    r.status = fetch->status;
    if (completed && fetch->data && fetch->numBytes > 0)
        r.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    if (size_t length = emscripten_fetch_get_response_headers_length(fetch); length > 0) {
        // One extra byte for the terminating zero the call writes; the resize then drops it again.
        std::string text(length + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
        text.resize(length);
        r.AddHeaderLines(text);
    }
    r.ok = completed && r.status >= 200 && r.status < 300;
    if (!r.ok) r.error = r.status ? "HTTP status " + std::to_string(r.status) : "no answer";
    emscripten_fetch_close(fetch);
    finished.emplace_back(id, std::move(r));
}

void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Finish(fetch, false); }

// Registers the request before anything can fail, so that refusals also reach the callback through
// finished and Poll, never from inside Get or Post.
Http::RequestId Start(const char* method, const std::string& url, std::string body, const Http::Headers& headers,
                      double timeoutSeconds, Http::Callback callback, Http::Traffic traffic = Http::Traffic::Game) {
    Http::RequestId id = traffic == Http::Traffic::Outgoing ? nextOutgoingId++ : nextId++;
    Request& req = inFlight[id];
    req.id = id;
    req.callback = std::move(callback);
    // A held request keeps its id and callback but sends nothing, so ids count up just as in a run
    // with the network.
    if (held) return id;
    if (!Fetchable(url)) {
        finished.emplace_back(id, HttpResult{false, 0, {}, "only http and https are fetched", {}});
        return id;
    }
    req.body = std::move(body);
    for (const auto& [name, value] : headers) {
        req.headerStore.push_back(name);
        req.headerStore.push_back(value);
    }
    // Pointers are taken only once headerStore is complete: a push_back that grows the vector
    // moves its strings and would leave earlier pointers dangling. The list runs name, value,
    // name, value and ends with a null.
    for (const auto& s : req.headerStore) req.headers.push_back(s.c_str());
    req.headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The init call has zeroed the struct, so copying at most size - 1 characters leaves the name
    // terminated.
    std::strncpy(attr.requestMethod, method, sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.timeoutMSecs = static_cast<unsigned>((timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeoutSeconds) * 1000);
    attr.userData = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    attr.requestHeaders = req.headers.size() > 1 ? req.headers.data() : nullptr;
    if (!req.body.empty()) {
        attr.requestData = req.body.data();
        attr.requestDataSize = req.body.size();
    }
    if (!emscripten_fetch(&attr, url.c_str())) finished.emplace_back(id, HttpResult{false, 0, {}, "fetch refused", {}});
    return id;
}
}  // namespace

Http::RequestId Http::Get(const std::string& url, double timeoutSeconds, Callback callback) {
    return Start("GET", url, {}, {}, timeoutSeconds, std::move(callback));
}

Http::RequestId Http::Post(const std::string& url, std::string body, const std::string& contentType,
                           const Headers& headers, double timeoutSeconds, Callback callback, Traffic traffic) {
    Headers all = headers;
    all.emplace_back("Content-Type", contentType);
    return Start("POST", url, std::move(body), all, timeoutSeconds, std::move(callback), traffic);
}

void Http::Poll() {
    // Each result leaves the queue and its entry leaves inFlight before the callback runs, so a
    // callback may start or cancel requests. A refusal queued by a callback is delivered in this
    // same loop.
    while (!finished.empty()) {
        auto [id, result] = std::move(finished.front());
        finished.pop_front();
        auto it = inFlight.find(id);
        // Already answered through Deliver, so this late result is dropped.
        if (it == inFlight.end()) continue;
        Callback cb = it->second.cancelled ? Callback{} : std::move(it->second.callback);
        inFlight.erase(it);
        if (cb && delivered && id < kOutgoingIds) delivered(id, result);
        if (cb) cb(result);
    }
}

void Http::HoldRequests(bool hold) { held = hold; }

bool Http::Deliver(RequestId id, const HttpResult& result) {
    auto it = inFlight.find(id);
    if (it == inFlight.end()) return false;
    Callback cb = it->second.cancelled ? Callback{} : std::move(it->second.callback);
    inFlight.erase(it);
    if (cb) cb(result);
    // A cancelled request is erased too, but the answer is false as no callback ran.
    return static_cast<bool>(cb);
}

Http::RequestId Http::NextId() { return nextId; }

void Http::Cancel(RequestId id) {
    auto it = inFlight.find(id);
    if (it != inFlight.end()) it->second.cancelled = true;
}

// Cancelled entries stay in the map until their answer comes, so they are left out of the count.
int Http::PendingCount() {
    int n = 0;
    for (const auto& entry : inFlight)
        if (!entry.second.cancelled) ++n;
    return n;
}

void Http::Shutdown() {
    Poll();
    for (auto& entry : inFlight) entry.second.cancelled = true;
}
