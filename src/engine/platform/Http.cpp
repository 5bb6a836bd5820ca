/*
 * Runs HTTP requests on one background thread and hands the results to callbacks on the thread
 * that calls Poll. Get and Post build a Request; Enqueue gives it an id, stores its callback and
 * queues it; Run drives the transfers with libcurl's multi interface and pushes a result for each
 * one that finishes; Poll matches results to callbacks by id. The worker's mutex guards the two
 * queues and the stop flag. The callback map, the id counters and the hold flag have no lock, so
 * calls into Http belong on one thread.
 */
#include "engine/platform/Http.h"

#include "engine/core/Log.h"

// Calls go through pointers filled at the first request (see Curl below), so no compile-time checks.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {
// libcurl and the TLS stack behind it are several megabytes of pages; most sessions never make a
// request, so the library is opened on the first one.
struct CurlApi {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;

    template <class F>
    bool Bind(void* lib, F& slot, const char* name) {
        slot = reinterpret_cast<F>(dlsym(lib, name));
        return slot != nullptr;
    }
    // Binding stops at the first name not found and the load then fails. A function added to the
    // struct must be bound here too, or its pointer stays null.
    bool Load() {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return false;
        return Bind(lib, global_init, "curl_global_init") && Bind(lib, easy_init, "curl_easy_init") &&
               Bind(lib, easy_setopt, "curl_easy_setopt") && Bind(lib, easy_getinfo, "curl_easy_getinfo") &&
               Bind(lib, easy_strerror, "curl_easy_strerror") && Bind(lib, easy_cleanup, "curl_easy_cleanup") &&
               Bind(lib, multi_init, "curl_multi_init") && Bind(lib, multi_add_handle, "curl_multi_add_handle") &&
               Bind(lib, multi_remove_handle, "curl_multi_remove_handle") &&
               Bind(lib, multi_perform, "curl_multi_perform") && Bind(lib, multi_poll, "curl_multi_poll") &&
               Bind(lib, multi_wakeup, "curl_multi_wakeup") && Bind(lib, multi_info_read, "curl_multi_info_read") &&
               Bind(lib, multi_cleanup, "curl_multi_cleanup") && Bind(lib, slist_append, "curl_slist_append") &&
               Bind(lib, slist_free_all, "curl_slist_free_all");
    }
};
// Filled once in Enqueue before the worker thread starts and not changed afterwards, so both
// threads use it without a lock.
CurlApi curl;
constexpr size_t kMaxResponseBytes = 16 * 1024 * 1024;
constexpr double kDefaultTimeoutSeconds = 30;

struct Request {
    Http::RequestId id = 0;
    bool post = false;
    std::string url, body, contentType;
    Http::Headers headers;
    // In milliseconds; 0 stands for the default until Enqueue replaces it.
    long timeoutMs = 0;
};

struct Finished {
    Http::RequestId id;
    HttpResult result;
};

// One transfer in flight on the worker.
struct Transfer {
    Http::RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string body;  // libcurl reads the POST body from here during the transfer
    std::string received;
    HttpResult answer;  // its headers, gathered as they come
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

struct Worker {
    std::mutex mutex;
    std::deque<Request> incoming;
    std::deque<Finished> finished;
    // Set with the mutex held but tested without it, so a Poll with nothing to deliver takes no
    // lock.
    std::atomic<bool> hasFinished{false};
    bool stopping = false;
    CURLM* multi = nullptr;
    std::thread thread;

    ~Worker() { Stop(); }

    // The order matters: the flag is set, the wakeup ends a waiting poll, and the multi handle is
    // freed after the join because Run uses it until then. Requests not yet started are dropped,
    // but finished results stay for a last Poll. Afterwards the thread is no longer joinable, so a
    // later request starts a new one.
    void Stop() {
        if (!thread.joinable()) return;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl.multi_wakeup(multi);
        thread.join();
        curl.multi_cleanup(multi);
        multi = nullptr;
        std::lock_guard lock(mutex);
        incoming.clear();
        stopping = false;
    }

    void Push(Finished done) {
        std::lock_guard lock(mutex);
        finished.push_back(std::move(done));
        hasFinished = true;
    }
};

Worker worker;
// Frame-thread side: callbacks by request; the worker only ever sees ids.
std::unordered_map<Http::RequestId, Http::Callback> callbacks;
Http::RequestId nextId = 1;
// Outgoing traffic counts from its own base, so it does not shift the ids of game requests, and
// Poll can tell the two apart by comparing with kOutgoingIds.
Http::RequestId nextOutgoingId = Http::kOutgoingIds;
bool shuttingDown = false;
// While set, Enqueue registers the callback but sends nothing; Deliver supplies the answer.
bool held = false;

size_t Receive(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    // Tested before appending, so the stored body stays within 16777216 bytes; a body of exactly
    // that size still passes. The flag lets Outcome name the cause instead of libcurl's general
    // write error.
    if (transfer->received.size() + bytes > kMaxResponseBytes) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer
    }
    transfer->received.append(data, bytes);
    return bytes;
}

size_t ReceiveHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    transfer->answer.AddHeaderLines(std::string_view(data, size * count));
    return size * count;
}

Transfer* Begin(Request& request) {
    // On the heap because libcurl holds pointers to this object and its error buffer until End, so
    // its address must not change.
    auto* transfer = new Transfer;
    transfer->id = request.id;
    transfer->easy = curl.easy_init();
    CURL* e = transfer->easy;
    curl.easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes as the first URL, and the fifth is the last one
    // followed.
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for timeouts, which would not suit a process with several
    // threads.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl.easy_setopt(e, CURLOPT_USERAGENT, "TileCafe/1.0");
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, Receive);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, transfer);
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, ReceiveHeader);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, transfer);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl.easy_setopt(e, CURLOPT_PRIVATE, transfer);
    if (request.post) {
        // Moved before its address is taken: libcurl does not copy POSTFIELDS, so the bytes must
        // stay put until the transfer ends.
        transfer->body = std::move(request.body);
        curl.easy_setopt(e, CURLOPT_POST, 1L);
        curl.easy_setopt(e, CURLOPT_POSTFIELDS, transfer->body.data());
        // The explicit size lets the body contain NUL bytes, which would otherwise end it early.
        curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
        if (!request.contentType.empty())
            transfer->headerList = curl.slist_append(transfer->headerList,
                                                     ("Content-Type: " + request.contentType).c_str());
    }
    // slist_append copies the text, so the temporary string may go, but the list itself must live
    // until End frees it.
    for (const auto& [name, value] : request.headers)
        transfer->headerList = curl.slist_append(transfer->headerList, (name + ": " + value).c_str());
    if (transfer->headerList) curl.easy_setopt(e, CURLOPT_HTTPHEADER, transfer->headerList);
    return transfer;
}

// Must run before End, as it asks the easy handle for the status. Answers outside 200 to 299 keep
// their body and headers but carry an error, so a 404 gives "HTTP 404" with ok unset.
HttpResult Outcome(Transfer& transfer, CURLcode code) {
    HttpResult result;
    long status = 0;
    curl.easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    result.body = std::move(transfer.received);
    result.headers = std::move(transfer.answer.headers);
    if (code != CURLE_OK) {
        // A transfer that broke off may already have a status and part of a body; both are cleared
        // so it cannot pass for an answer.
        result.status = 0;
        result.body.clear();
        result.headers.clear();
        result.error = transfer.tooLarge       ? "response too large"
                       : transfer.errorText[0] ? transfer.errorText
                                               : curl.easy_strerror(code);
    } else if (status < 200 || status > 299) {
        result.error = "HTTP " + std::to_string(status);
    } else {
        result.ok = true;
    }
    return result;
}

// The easy handle leaves the multi handle before it is cleaned up, and the header list is freed
// once nothing refers to it.
void End(CURLM* multi, Transfer* transfer) {
    curl.multi_remove_handle(multi, transfer->easy);
    curl.easy_cleanup(transfer->easy);
    curl.slist_free_all(transfer->headerList);
    delete transfer;
}

void Run() {
    std::vector<Transfer*> active;
    while (true) {
        std::deque<Request> fresh;
        {
            std::lock_guard lock(worker.mutex);
            if (worker.stopping) break;
            // Taking the whole queue in one swap keeps the lock short, so Enqueue does not wait
            // while transfers are set up.
            fresh.swap(worker.incoming);
        }
        for (Request& request : fresh) {
            Transfer* transfer = Begin(request);
            curl.multi_add_handle(worker.multi, transfer->easy);
            active.push_back(transfer);
        }
        int running = 0;
        curl.multi_perform(worker.multi, &running);
        int left = 0;
        while (CURLMsg* message = curl.multi_info_read(worker.multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl.easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // The result is read from message here because End makes the message invalid.
            worker.Push({transfer->id, Outcome(*transfer, message->data.result)});
            // Removed from the list before End deletes it; the loop after a stop would otherwise
            // free it a second time.
            std::erase(active, transfer);
            End(worker.multi, transfer);
        }
        // Waits up to a second, but returns sooner on socket activity or a wakeup from Enqueue or
        // Stop.
        curl.multi_poll(worker.multi, nullptr, 0, 1000, nullptr);
    }
    // Unfinished transfers are freed without a result; Shutdown answers their callbacks.
    for (Transfer* transfer : active) End(worker.multi, transfer);
}

bool ValidHeaderText(std::string_view text) {
    // A line break would end the header line and start another one. The length 3 keeps the NUL in
    // the set.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool ValidHeaderName(std::string_view name) {
    if (name.empty()) return false;
    // Bytes above 127 are refused whether char is signed or not: they are either negative, and so
    // below the space, or at least 127.
    for (char c : name)
        if (c <= ' ' || c >= 127 || c == ':') return false;
    return true;
}

// Scheme and host only: a query string or user part may carry a key.
std::string Describe(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "(not a URL)";
    size_t hostStart = scheme + 3;
    size_t end = url.find_first_of("/?#\r\n", hostStart);
    // Searching backwards from the end of the host part skips an "@" in the path or query and
    // finds the last one before the host.
    size_t at = url.rfind('@', end == std::string::npos ? url.size() : end);
    if (at != std::string::npos && at >= hostStart) hostStart = at + 1;
    return url.substr(0, scheme + 3) + url.substr(hostStart, end == std::string::npos ? end : end - hostStart);
}

Http::RequestId Enqueue(Request request, Http::Callback callback, Http::Traffic traffic = Http::Traffic::Game) {
    request.id = traffic == Http::Traffic::Outgoing ? nextOutgoingId++ : nextId++;
    callbacks.emplace(request.id, std::move(callback));
    // Returns ahead of the checks below, so a held request is neither validated nor logged.
    if (held) return request.id;
    std::string problem;
    if (request.url.rfind("http://", 0) != 0 && request.url.rfind("https://", 0) != 0)
        problem = "only http and https URLs are fetched";
    else if (!ValidHeaderText(request.url) || !ValidHeaderText(request.contentType))
        problem = "invalid characters in the request";
    for (const auto& [name, value] : request.headers)
        if (!ValidHeaderName(name) || !ValidHeaderText(value))
            problem = "invalid header " + (ValidHeaderText(name) ? name : "");
    if (shuttingDown) problem = "shutting down";
    if (!problem.empty()) {
        Log::Error("Http: request to " + Describe(request.url) + " refused: " + problem);
        // A refusal travels through the finished queue like a normal result, so the callback runs
        // in a later Poll, after the caller has received the id.
        worker.Push({request.id, HttpResult{false, 0, {}, problem, {}}});
        return request.id;
    }
    double seconds = request.timeoutMs > 0 ? request.timeoutMs / 1000.0 : kDefaultTimeoutSeconds;
    request.timeoutMs = static_cast<long>(std::lround(seconds * 1000));
    // Loading is tried once per process; after a failure, later requests get the same error
    // without another attempt.
    static const bool curlLoaded = [] {
        if (!curl.Load()) return false;
        curl.global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    if (!curlLoaded) {
        Log::ErrorOnce("Http: libcurl.so.4 could not be loaded; requests fail");
        worker.Push({request.id, HttpResult{false, 0, {}, "no HTTP library", {}}});
        return request.id;
    }
    if (!worker.thread.joinable()) {
        // The multi handle must exist before the thread starts, since Run uses it at once.
        worker.multi = curl.multi_init();
        worker.thread = std::thread(Run);
    }
    Http::RequestId id = request.id;
    {
        std::lock_guard lock(worker.mutex);
        worker.incoming.push_back(std::move(request));
    }
    // Without this the worker could sit in its poll for up to a second before seeing the request.
    curl.multi_wakeup(worker.multi);
    return id;
}

long TimeoutMs(double seconds) {
    // Written as a negated comparison so that NaN also gives 0, which Enqueue turns into 30
    // seconds. Longer waits are capped at an hour: 7200 seconds becomes 3600000 ms.
    if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
    return static_cast<long>(std::lround(std::min(seconds, 3600.0) * 1000));
}
}  // namespace

Http::RequestId Http::Get(const std::string& url, double timeoutSeconds, Callback callback) {
    Request request;
    request.url = url;
    request.timeoutMs = TimeoutMs(timeoutSeconds);
    return Enqueue(std::move(request), std::move(callback));
}

Http::RequestId Http::Post(const std::string& url, std::string body, const std::string& contentType,
                           const Headers& headers, double timeoutSeconds, Callback callback, Traffic traffic) {
    Request request;
    request.post = true;
    request.url = url;
    request.body = std::move(body);
    request.contentType = contentType;
    request.headers = headers;
    request.timeoutMs = TimeoutMs(timeoutSeconds);
    return Enqueue(std::move(request), std::move(callback), traffic);
}

void Http::Poll() {
    if (!worker.hasFinished.load()) return;
    std::deque<Finished> ready;
    {
        std::lock_guard lock(worker.mutex);
        // Results are swapped out and the lock released before callbacks run, so a callback may
        // itself start or cancel requests.
        ready.swap(worker.finished);
        worker.hasFinished = false;
    }
    for (Finished& done : ready) {
        auto found = callbacks.find(done.id);
        if (found == callbacks.end()) continue;  // cancelled
        Callback callback = std::move(found->second);
        // Erased before the call, because the callback may change the map, and so that an id is
        // answered once.
        callbacks.erase(found);
        if (delivered && done.id < kOutgoingIds) delivered(done.id, done.result);
        if (callback) callback(done.result);
    }
}

void Http::HoldRequests(bool hold) { held = hold; }

// Answers a request by hand without calling the delivered hook. Should the worker also finish that
// id, Poll finds no callback and drops the result.
bool Http::Deliver(RequestId id, const HttpResult& result) {
    auto found = callbacks.find(id);
    if (found == callbacks.end()) return false;
    Callback callback = std::move(found->second);
    callbacks.erase(found);
    if (callback) callback(result);
    return true;
}

Http::RequestId Http::NextId() { return nextId; }

// Forgets the callback but does not stop the transfer, which runs on until it ends.
void Http::Cancel(RequestId id) { callbacks.erase(id); }

// Includes held requests and those finished but not yet polled.
int Http::PendingCount() { return static_cast<int>(callbacks.size()); }

void Http::Shutdown() {
    // Set first, so a request made from a callback during shutdown is refused instead of starting
    // a new worker.
    shuttingDown = true;
    worker.Stop();
    // Delivers what had finished before the stop; whatever remains in the map afterwards is
    // answered as abandoned.
    Poll();
    // The loop walks a separate map, so a callback that adds a request cannot disturb the
    // iteration.
    auto abandoned = std::move(callbacks);
    callbacks.clear();
    for (auto& [id, callback] : abandoned)
        if (callback) callback(HttpResult{false, 0, {}, "abandoned at shutdown", {}});
    shuttingDown = false;
}
