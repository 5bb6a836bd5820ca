/*
 * Writes a text report when the process fails or a frame hangs, working largely from fixed buffers
 * filled beforehand. Install stores the folder and build id and hooks std::terminate, fatal
 * signals, sanitizer deaths or the page's error events. Those paths compete for the `reporting`
 * flag, and the winner goes through BeginReport, the backtrace and EndReport. WriteHangReport uses
 * the same first and last steps without taking the flag, and collects the stacks of other threads
 * through SIGUSR2. Context, attachments and hooks count only if they were set before the report
 * starts.
 */
#include "engine/platform/CrashReporter.h"

#include "engine/core/Time.h"
#include "engine/platform/BuildId.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <exception>
#include <typeinfo>

#ifndef __EMSCRIPTEN__
#include <dirent.h>
#include <execinfo.h>
#include <sys/syscall.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TILECAFE_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TILECAFE_SANITIZED 1
#endif
#ifdef TILECAFE_SANITIZED
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif
#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace {
constexpr size_t kPath = 1024;
constexpr size_t kContextSlots = 16;
constexpr size_t kName = 32;
constexpr size_t kValue = 200;
constexpr size_t kAttachments = 4;

struct ContextSlot {
    char name[kName];
    char value[kValue];
};
ContextSlot context[kContextSlots];
// Raised only after a new slot is filled, so a reader that sees the count also sees the slot's
// text.
std::atomic<size_t> contextCount{0};

struct Attachment {
    char path[kPath];
    char suffix[64];
};
Attachment attachments[kAttachments];
size_t attachmentCount = 0;

char folder[kPath];
char buildId[96];
uintptr_t loadBase = 0;
bool installed = false;
void (*flushHook)() = nullptr;
void (*copyHook)(const char* path, int fd) = nullptr;
// Taken by the first failing path and not given back, so a failure that follows from the first
// writes no second report.
std::atomic<bool> reporting{false};
char exceptionText[512];

#ifndef __EMSCRIPTEN__
constexpr int kFrames = 64;
// A stack overflow leaves no stack to run a handler on.
alignas(16) char alternateStack[128 * 1024];
constexpr int kFatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// Indexed by signal number; 65 entries cover Linux's 1 to 64.
struct sigaction previous[65];

// The stack a thread took for the watchdog when asked by SIGUSR2.
void* askedFrames[kFrames];
std::atomic<int> askedCount{0};
// Zero means that no thread is being asked.
std::atomic<long> askedThread{0};
std::atomic<bool> askedDone{false};
#endif

// A line being put together on the stack: no allocation anywhere.
class Line {
public:
    explicit Line(int fd) : fd_(fd) {}
    // Text reaches the file when the object goes out of scope. Callers therefore put a Line in its
    // own block before something else writes to the same descriptor.
    ~Line() { Flush(); }
    Line& operator<<(const char* text) {
        while (text && *text) Put(*text++);
        return *this;
    }
    Line& Number(uint64_t n) {
        char digits[24];
        int i = 0;
        // Digits come out lowest first and are put in reverse. The do loop makes zero print as
        // "0", and 24 characters are enough for the 20 digits of the largest value.
        do {
            digits[i++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n);
        while (i) Put(digits[--i]);
        return *this;
    }
    Line& Hex(uint64_t n) {
        *this << "0x";
        char digits[20];
        int i = 0;
        do {
            digits[i++] = "0123456789abcdef"[n & 15];
            n >>= 4;
        } while (n);
        while (i) Put(digits[--i]);
        return *this;
    }
    void Flush() {
        size_t at = 0;
        while (at < used_) {
            // write may take only part of the buffer, so the loop goes on from where it stopped.
            // On an error the rest is dropped, as there is nowhere to report it.
            ssize_t n = ::write(fd_, buffer_ + at, used_ - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        used_ = 0;
    }

private:
    void Put(char c) {
        // Flushes when full, so long text is spread over several writes and not cut.
        if (used_ == sizeof buffer_) Flush();
        buffer_[used_++] = c;
    }
    int fd_;
    size_t used_ = 0;
    char buffer_[512];
};

void Copy(char* to, size_t size, std::string_view from) {
    // Cuts to size - 1 to keep room for the terminator; size must be at least 1.
    const size_t n = std::min(from.size(), size - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// folder + "/" + parts..., cut to the buffer.
void JoinPath(char* out, const char* a, const char* b, const char* c = "") {
    size_t at = 0;
    for (const char* part : {a, "/", b, c})
        for (; *part && at + 1 < kPath; ++part) out[at++] = *part;
    out[at] = '\0';
}

// "crash-<seconds>-<pid>" into `stem`.
void Stem(char* stem, size_t size) {
    // Digits are made by hand, with no formatted printing or allocation, as this also runs inside
    // a signal handler. Second 1700000000 in process 42 ends the stem with "1700000000-42".
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char digits[64];
    size_t at = 0;
    auto put = [&](const char* s) {
        for (; *s && at + 1 < size; ++s) stem[at++] = *s;
    };
    auto number = [&](uint64_t n) {
        int i = 0;
        do {
            digits[i++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n);
        while (i && at + 1 < size) stem[at++] = digits[--i];
    };
    put(CrashReporter::kPrefix);
    number(static_cast<uint64_t>(now.tv_sec));
    put("-");
    number(static_cast<uint64_t>(::getpid()));
    stem[at] = '\0';
}

#ifndef __EMSCRIPTEN__
const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGABRT: return "SIGABRT (abort)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGFPE: return "SIGFPE (arithmetic error)";
        case SIGILL: return "SIGILL (illegal instruction)";
        default: return "signal";
    }
}
#endif

void WriteContext(int fd) {
    Line line(fd);
    line << "build: " << buildId << "\n";
    line << "load base: ";
    line.Hex(loadBase) << "\n";
    line << "pid: ";
    line.Number(static_cast<uint64_t>(::getpid())) << "\n";
    line << "frame: ";
    // A negative count would turn into a huge unsigned number, so it is written as 0.
    line.Number(static_cast<uint64_t>(Time::frameCount < 0 ? 0 : Time::frameCount)) << "\n";
    // The acquire pairs with the release in SetContext.
    const size_t count = std::min(contextCount.load(std::memory_order_acquire), kContextSlots);
    for (size_t i = 0; i < count; ++i) line << context[i].name << ": " << context[i].value << "\n";
}

#ifndef __EMSCRIPTEN__
void WriteBacktrace(int fd, void* const* frames, int count) {
    {
        // In its own block so that the heading is flushed before backtrace_symbols_fd writes
        // directly to the descriptor.
        Line line(fd);
        line << "backtrace (tools/crash-symbolize names the lines):\n";
    }
    backtrace_symbols_fd(frames, count, fd);
}
#endif

// Moves (a crash) or copies (a hang) the attachments beside the report; names them in it.
void TakeAttachments(int fd, const char* stem, bool move) {
    for (size_t i = 0; i < attachmentCount; ++i) {
        char to[kPath];
        char name[kPath];
        size_t at = 0;
        for (const char* p = stem; *p && at + 1 < kPath; ++p) name[at++] = *p;
        for (const char* p = attachments[i].suffix; *p && at + 1 < kPath; ++p) name[at++] = *p;
        name[at] = '\0';
        JoinPath(to, folder, name);
        bool taken = false;
        if (move) {
            // rename works only within one file system; when it fails, the report does not name
            // the file.
            taken = ::rename(attachments[i].path, to) == 0;
        } else {
            // After a hang the game may go on and keep using the file, so the original stays and a
            // copy is made.
            const int from = ::open(attachments[i].path, O_RDONLY | O_CLOEXEC);
            const int out = from >= 0 ? ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
            char chunk[4096];
            ssize_t n = 0;
            while (out >= 0 && (n = ::read(from, chunk, sizeof chunk)) > 0)
                if (::write(out, chunk, static_cast<size_t>(n)) != n) break;
            // The hook gets the copy still open, positioned behind the bytes just written, so what
            // it writes is appended.
            if (out >= 0 && copyHook) copyHook(attachments[i].path, out);
            taken = out >= 0;
            if (out >= 0) ::close(out);
            if (from >= 0) ::close(from);
        }
        if (taken) {
            Line line(fd);
            line << "replay: " << name << "\n";
        }
    }
}

// Writes one report; `what` already says what happened. Returns the file's descriptor still open
// (so that a hang report can add the stacks), or -1.
int BeginReport(const char* what, char* stemOut, size_t stemSize, bool moveAttachments) {
    char stem[128];
    Stem(stem, sizeof stem);
    char path[kPath];
    JoinPath(path, folder, stem, ".txt");
    // O_EXCL refuses an existing name: a second report by this process within the same second gets
    // no file. Mode 0600 keeps the report to its owner.
    int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (stemOut) Copy(stemOut, stemSize, stem);
    {
        // Flushed at the end of this block, ahead of the separate Line that WriteContext uses.
        Line line(fd);
        line << "Tile Café crash report\n"
             << "what: " << what << "\n";
    }
    WriteContext(fd);
    // Runs before the attachments are renamed, so what the hook writes out is in place when they
    // move. A hang report skips it and offers copyHook for each file instead.
    if (flushHook && moveAttachments) flushHook();
    TakeAttachments(fd, stem, moveAttachments);
    return fd;
}

// Closes the descriptor, so it must be the last step on it. The fsync comes first because the
// process may be about to die.
void EndReport(int fd) {
    {
        Line line(fd);
        line << "log (last lines):\n";
    }
    Log::WriteRecentLines(fd);
    ::fsync(fd);
    ::close(fd);
}

void WriteCrashReport(const char* what) {
#ifndef __EMSCRIPTEN__
    void* frames[kFrames];
    // Taken before any file work. The innermost frames are the reporter's own, with the failing
    // code below them.
    const int count = backtrace(frames, kFrames);
#endif
    const int fd = BeginReport(what, nullptr, 0, true);
    if (fd < 0) return;
#ifndef __EMSCRIPTEN__
    WriteBacktrace(fd, frames, count);
#endif
    EndReport(fd);
}

#ifndef __EMSCRIPTEN__
extern "C" void OnFatalSignal(int sig, siginfo_t* info, void*) {
    if (!reporting.exchange(true)) {
        char what[160];
        size_t at = 0;
        for (const char* p = "signal "; *p; ++p) what[at++] = *p;
        // Keeps 40 bytes free for the address part, which needs at most 31: 14 characters of text,
        // 16 hex digits and the terminator.
        for (const char* p = SignalName(sig); *p && at + 40 < sizeof what; ++p) what[at++] = *p;
        // For these two signals si_addr holds the address whose access failed.
        if (sig == SIGSEGV || sig == SIGBUS) {
            for (const char* p = " at address 0x"; *p; ++p) what[at++] = *p;
            auto address = reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
            char digits[20];
            int i = 0;
            do {
                digits[i++] = "0123456789abcdef"[address & 15];
                address >>= 4;
            } while (address);
            while (i) what[at++] = digits[--i];
        }
        what[at] = '\0';
        WriteCrashReport(what);
    }
    // The handler that was there before (a sanitizer's, or the default one) takes it from here: a
    // fault happens again when the handler returns; a sent signal is sent again.
    sigaction(sig, &previous[sig], nullptr);
    // si_code is above zero for faults raised by the kernel, and zero or below for signals sent by
    // kill or raise. The latter would not recur by themselves.
    if (!info || info->si_code <= 0) raise(sig);
}

extern "C" void OnStackWanted(int, siginfo_t*, void*) {
    // A signal that arrives after the watchdog has given up finds 0 or another id here, and must
    // not overwrite the frames of the thread asked now.
    if (askedThread.load() != static_cast<long>(syscall(SYS_gettid))) return;
    askedCount = backtrace(askedFrames, kFrames);
    // Set last, since the watchdog reads the frames and their count once it sees this flag.
    askedDone = true;
}
#endif

void OnTerminate() {
    if (!reporting.exchange(true)) {
        size_t at = 0;
        auto put = [&](const char* s) {
            for (; s && *s && at + 1 < sizeof exceptionText; ++s) exceptionText[at++] = *s;
        };
        put("uncaught exception");
        if (std::exception_ptr current = std::current_exception()) {
            try {
                // Rethrowing is how standard C++ gets from an exception_ptr to the object and its
                // message.
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                put(" ");
                int status = 0;
                // The readable name comes from malloc, hence the free below. On failure the
                // mangled name is printed instead.
                char* readable = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
                put(status == 0 && readable ? readable : typeid(e).name());
                std::free(readable);
                put(": ");
                put(e.what());
            } catch (...) {
                put(" of an unknown type");
            }
        } else {
            put(" (std::terminate called without one)");
        }
        exceptionText[at] = '\0';
        WriteCrashReport(exceptionText);
    }
    // A terminate handler must not return. The SIGABRT raised here reaches OnFatalSignal, which
    // finds `reporting` taken, writes nothing and passes the signal on.
    std::abort();
}

#ifdef TILECAFE_SANITIZED
void OnSanitizerDeath() {
    if (!reporting.exchange(true))
        WriteCrashReport(
            "sanitizer report (AddressSanitizer or UndefinedBehaviorSanitizer; its text is on standard "
            "error)");
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's error handlers: while the game runs they ask it to write its report (with the log); after
// an abort, when it cannot, they write a shorter one from what the page knows (build, context).
// clang-format off
EM_JS(void, InstallPageHandlers, (const char* folderText, const char* buildText), {
    var folder = UTF8ToString(folderText);
    var build = UTF8ToString(buildText);
    Module.tilecafeCrash = Module.tilecafeCrash || {context: {}};
    Module.tilecafeCrash.folder = folder;
    Module.tilecafeCrash.build = build;
    function report(what) {
        var crash = Module.tilecafeCrash;
        // One report per page load; the events that follow a failure are left out.
        if (crash.written) return;
        // typeof also works where ABORT is not defined. After an abort the compiled code can no
        // longer be called, so the page writes the report itself.
        if (typeof ABORT === "undefined" || !ABORT) {
            try {
                Module.ccall("tilecafe_web_crash", null, ["string"], [what]);
                // Set only when the call came back; if it threw, the shorter report below is
                // written.
                crash.written = true;
            } catch (e) {}
        }
        if (!crash.written) {
            var lines = ["Tile Café crash report", "what: " + what, "build: " + build];
            // This copy of the context is kept up to date by SetContext and lives on the page,
            // outside the program's memory.
            for (var key in crash.context) lines.push(key + ": " + crash.context[key]);
            try {
                // Date.now counts milliseconds, so this is the same second count that Stem uses,
                // with "web" in place of the process id.
                FS.writeFile(folder + "/crash-" + Math.floor(Date.now() / 1000) + "-web.txt", lines.join("\n") + "\n");
            } catch (e) {}
            crash.written = true;
        }
        // false means from memory to persistent storage; a mounted store such as IndexedDB
        // receives the file only through this step.
        try { FS.syncfs(false, function() {}); } catch (e) {}
    }
    window.addEventListener("error", function(e) {
        report("JavaScript error: " + (e.message || e) + (e.error && e.error.stack ? "\n" + e.error.stack : ""));
    });
    window.addEventListener("unhandledrejection", function(e) { report("unhandled rejection: " + e.reason); });
    var previousAbort = Module.onAbort;
    Module.onAbort = function(what) {
        report("abort: " + what);
        // A handler that the page had set before still gets its call.
        if (previousAbort) previousAbort(what);
    };
});
// clang-format on

// A JavaScript error while the game still runs: the report is written here, with the log. After an
// abort the page writes a shorter one itself (see Install).
extern "C" EMSCRIPTEN_KEEPALIVE void tilecafe_web_crash(const char* what) {
    if (reporting.exchange(true)) return;
    WriteCrashReport(what ? what : "JavaScript error");
}
#endif

void CrashReporter::Install(const std::string& path) {
    Copy(folder, sizeof folder, path);
    Copy(buildId, sizeof buildId, BuildId::Get());
    loadBase = BuildId::LoadBase();
    // A repeated call updates the folder and build id but hooks nothing twice; otherwise
    // `previous` would end up holding this file's own handlers.
    if (installed) return;
    installed = true;
    std::set_terminate(OnTerminate);
#ifndef __EMSCRIPTEN__
    // The first backtrace loads the unwinder; a crash must not be the first.
    void* warm[4];
    backtrace(warm, 4);
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    // An alternate stack belongs to the calling thread alone; other threads do not share it.
    sigaltstack(&stack, nullptr);
    for (int sig : kFatal) {
        struct sigaction action {};
        action.sa_sigaction = OnFatalSignal;
        // SA_ONSTACK selects the alternate stack, and SA_RESETHAND restores the default action on
        // entry, so a second fault of the same kind inside the handler ends the process instead of
        // looping.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, &previous[sig]);
    }
    struct sigaction asked {};
    asked.sa_sigaction = OnStackWanted;
    // SA_RESTART lets restartable system calls in the asked thread carry on after the signal
    // instead of failing with EINTR.
    asked.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&asked.sa_mask);
    sigaction(SIGUSR2, &asked, nullptr);
#endif
#ifdef TILECAFE_SANITIZED
    __sanitizer_set_death_callback(OnSanitizerDeath);
    // GCC links the undefined-behaviour sanitizer as a library of its own, with death callbacks of its own.
    if (void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
        using SetDeathCallback = void (*)(void (*)());
        if (auto set = reinterpret_cast<SetDeathCallback>(dlsym(ubsan, "__sanitizer_set_death_callback")))
            set(OnSanitizerDeath);
        // RTLD_NOLOAD only added a reference to a library already in the process; this gives it
        // back.
        dlclose(ubsan);
    }
#endif
#ifdef __EMSCRIPTEN__
    InstallPageHandlers(folder, buildId);
#endif
}

bool CrashReporter::Installed() { return installed; }

bool CrashReporter::Sanitized() {
#ifdef TILECAFE_SANITIZED
    return true;
#else
    return false;
#endif
}

void CrashReporter::SetContext(std::string_view name, std::string_view value) {
    size_t count = contextCount.load(std::memory_order_relaxed);
    size_t slot = 0;
    while (slot < count && std::string_view(context[slot].name) != name) ++slot;
    // With all slots taken a new name is dropped, while names already stored can still be updated.
    if (slot == kContextSlots) return;
    Copy(context[slot].value, kValue, value);
    if (slot == count) {
        Copy(context[slot].name, kName, name);
        contextCount.store(count + 1, std::memory_order_release);
    }
#ifdef __EMSCRIPTEN__
    EM_ASM(
        {
            Module.tilecafeCrash = Module.tilecafeCrash || {context : {}};
            Module.tilecafeCrash.context[UTF8ToString($0)] = UTF8ToString($1);
        },
        context[slot].name, context[slot].value);
#endif
}

std::string CrashReporter::ContextText() {
    std::string text;
    const size_t count = std::min(contextCount.load(std::memory_order_acquire), kContextSlots);
    for (size_t i = 0; i < count; ++i) text += std::string(context[i].name) + ": " + context[i].value + "\n";
    return text;
}

void CrashReporter::AddAttachment(const std::string& path, const std::string& suffix) {
    // Further attachments are ignored once the four places are filled.
    if (attachmentCount == kAttachments) return;
    Copy(attachments[attachmentCount].path, kPath, path);
    Copy(attachments[attachmentCount].suffix, sizeof attachments[0].suffix, suffix);
    ++attachmentCount;
}

void CrashReporter::SetFlushHook(void (*hook)()) { flushHook = hook; }
void CrashReporter::SetCopyHook(void (*hook)(const char* path, int fd)) { copyHook = hook; }

std::string CrashReporter::WriteHangReport(double seconds) {
#ifdef __EMSCRIPTEN__
    return {};
#else
    char what[128];
    {
        size_t at = 0;
        for (const char* p = "hang: a frame has not finished in "; *p; ++p) what[at++] = *p;
        // Whole seconds only: 12.7 prints as 12. The value must not be negative.
        auto whole = static_cast<uint64_t>(seconds);
        char digits[24];
        int i = 0;
        do {
            digits[i++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole);
        while (i) what[at++] = digits[--i];
        for (const char* p = " s"; *p; ++p) what[at++] = *p;
        what[at] = '\0';
    }
    char stem[128];
    // Attachments are copied, not moved, since the process is still running.
    const int fd = BeginReport(what, stem, sizeof stem, false);
    if (fd < 0) return {};
    // Every thread of the process, the main one first (its id is the process id).
    const long self = static_cast<long>(syscall(SYS_gettid));
    const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    long ids[256];
    int idCount = 0;
    ids[idCount++] = ::getpid();
    char entries[4096];
    long got = 0;
    // Reads the directory by system call because opendir allocates, and the stuck thread may be
    // holding the allocator's lock.
    while (tasks >= 0 && (got = syscall(SYS_getdents64, tasks, entries, sizeof entries)) > 0) {
        for (long at = 0; at < got;) {
            auto* entry = reinterpret_cast<dirent64*>(entries + at);
            // Advanced before the test below, so that skipping "." and ".." still moves to the
            // next entry.
            at += entry->d_reclen;
            long id = 0;
            const char* p = entry->d_name;
            if (*p < '0' || *p > '9') continue;
            for (; *p >= '0' && *p <= '9'; ++p) id = id * 10 + (*p - '0');
            // The main thread is already first in the list and the calling thread is left out;
            // beyond 256 ids the rest are dropped.
            if (id != ids[0] && id != self && idCount < 256) ids[idCount++] = id;
        }
    }
    if (tasks >= 0) ::close(tasks);
    for (int t = 0; t < idCount; ++t) {
        // The old answer is cleared before the new id is published, so it cannot be taken for this
        // thread's.
        askedDone = false;
        askedCount = 0;
        askedThread = ids[t];
        // tgkill reaches exactly this thread and fails if it has ended since the list was read.
        bool answered = syscall(SYS_tgkill, ::getpid(), ids[t], SIGUSR2) == 0;
        // At most 100 waits of 5 ms, half a second for each thread; three silent threads cost
        // about 1.5 seconds.
        for (int wait = 0; answered && !askedDone && wait < 100; ++wait) ::usleep(5000);
        answered = answered && askedDone;
        // From here on a late answer is ignored by OnStackWanted.
        askedThread = 0;
        {
            char comm[64] = "?";
            char path[96];
            Line name(fd);
            {
                // The thread's name, from /proc/self/task/<id>/comm.
                size_t at = 0;
                for (const char* p = "/proc/self/task/"; *p; ++p) path[at++] = *p;
                char digits[24];
                int i = 0;
                long id = ids[t];
                do {
                    digits[i++] = static_cast<char>('0' + id % 10);
                    id /= 10;
                } while (id);
                while (i) path[at++] = digits[--i];
                for (const char* p = "/comm"; *p; ++p) path[at++] = *p;
                path[at] = '\0';
                const int commFd = ::open(path, O_RDONLY | O_CLOEXEC);
                if (commFd >= 0) {
                    const ssize_t n = ::read(commFd, comm, sizeof comm - 1);
                    // The name ends with a newline, which is cut. A failed read gives an empty
                    // name, while a file that does not open leaves "?".
                    comm[n > 0 ? n : 0] = '\0';
                    if (n > 0 && comm[n - 1] == '\n') comm[n - 1] = '\0';
                    ::close(commFd);
                }
            }
            name << "thread ";
            name.Number(static_cast<uint64_t>(ids[t]))
                << " " << comm << (t == 0 ? " (main)" : "") << (answered ? ":\n" : ": no stack (it did not answer)\n");
        }
        // Written before the next thread is asked, because the threads share one frame buffer.
        if (answered) backtrace_symbols_fd(askedFrames, askedCount, fd);
    }
    EndReport(fd);
    // Builds the returned path last, after the report has been written and closed.
    return std::string(folder) + "/" + stem + ".txt";
#endif
}
