/*
 * Resolves, reads, writes, lists and deletes whole files, addressed by a full path or by a root
 * and a relative path. The root forms go through Resolve, which refuses unsafe names, and then
 * call the full-path forms. Writes and deletes under the data folder work from a folder descriptor
 * opened without following links inside it, while reads use the path directly. A write fills a
 * temporary file and renames it over the target; RemoveStaleTemporaries later recognises leftovers
 * by the name WriteAll built, so those two must change together. The base paths are globals
 * without a lock.
 */
#include "engine/platform/Files.h"
#include "engine/platform/WebStorage.h"

#include "engine/core/Log.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
std::string persistentPath;
std::string contentPath = "content";

std::string DefaultPersistentPath() {
    // A relative XDG_DATA_HOME is ignored and HOME is tried next; without either, the folder is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/tilecafe";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tilecafe";
    return ".tilecafe";
}

std::string ErrnoText() { return std::strerror(errno); }

// The result can be opened as it stands: "a.json" gives ".", "/a.json" gives "/" and "/x/a.json"
// gives "/x".
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may take fewer bytes than asked, so the loop advances by what was taken. Interrupted calls
// are retried, other errors return false with errno still set for the caller, and empty data
// succeeds at once.
bool WriteFully(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The part of `path` under the data folder ("Resources/Clients/Data.json"), or nothing for a path elsewhere.
std::optional<std::string_view> UnderDataFolder(std::string_view path) {
    const std::string& base = Files::PersistentPath();
    // The slash check keeps siblings out: with the base "/d/tilecafe", the path "/d/tilecafe2/a"
    // has a "2" where the slash must be. The length check rejects the base itself, which
    // CreateFolder relies on to end its recursion.
    if (path.size() <= base.size() + 1 || !path.starts_with(base) || path[base.size()] != '/') return std::nullopt;
    return path.substr(base.size() + 1);
}

std::string_view FolderPart(std::string_view relative) {
    size_t slash = relative.find_last_of('/');
    return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

std::string NamePart(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Opens `relative` (a folder under the data folder; empty for the folder itself) one segment at a
// time, never through a symbolic link: a link planted in the data folder must not carry a write
// anywhere else. The data folder itself may be reached through links (a home on another disk).
// With `create`, missing segments are made on the way. -1 with `why` set when it cannot.
int OpenDataSubfolder(std::string_view relative, bool create, std::string& why) {
    int fd = ::open(Files::PersistentPath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = ErrnoText();
        return -1;
    }
    // For "Resources/Clients" the first turn takes characters 0 to 8 and sets start to 10; the
    // second finds no slash, uses the size 17 as the end and sets start to 18, which ends the
    // loop. An empty path makes one turn with an empty segment and leaves the data folder open.
    for (size_t start = 0; start <= relative.size();) {
        size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string segment(relative.substr(start, slash - start));
        start = slash + 1;
        if (segment.empty() || segment == ".") continue;
        // An existing entry is accepted here, because the openat below decides whether it is a
        // real folder.
        if (segment == ".." || (create && ::mkdirat(fd, segment.c_str(), 0755) != 0 && errno != EEXIST)) {
            why = segment == ".." ? "a \"..\" in the path" : "cannot create " + segment + ": " + ErrnoText();
            ::close(fd);
            return -1;
        }
        // Opening relative to fd ties this step to the folder already opened, even if its path is
        // renamed meanwhile.
        int next = ::openat(fd, segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            struct stat st {};
            const bool link = ::fstatat(fd, segment.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
            why = link ? std::string(relative.substr(0, slash)) + " is a symbolic link" : ErrnoText();
            ::close(fd);
            return -1;
        }
        ::close(fd);
        // The parent is closed once the child is open, so one descriptor is held between turns and
        // the caller owns the last one.
        fd = next;
    }
    return fd;
}

// The folder a whole-file operation on `path` works in: under the data folder opened without
// following a link (and `name` checked not to be one), elsewhere as the path says.
int OpenFolderOf(const std::string& path, std::string& why) {
    if (auto relative = UnderDataFolder(path)) {
        int fd = OpenDataSubfolder(FolderPart(*relative), false, why);
        struct stat st {};
        // A missing file makes fstatat fail and is accepted, as a first write needs. When fd is
        // -1, why is already set.
        if (fd >= 0 && ::fstatat(fd, NamePart(*relative).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode)) {
            why = std::string(*relative) + " is a symbolic link";
            ::close(fd);
            return -1;
        }
        return fd;
    }
    int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) why = ErrnoText();
    return fd;
}
}  // namespace

// Trailing slashes go because UnderDataFolder expects the slash right after the base; "/d/"
// becomes "/d" and "/" stays. An empty path brings the default back at the next PersistentPath
// call.
void Files::SetPersistentPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    persistentPath = std::move(path);
}

const std::string& Files::PersistentPath() {
    if (persistentPath.empty()) persistentPath = DefaultPersistentPath();
    return persistentPath;
}

void Files::SetContentPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    contentPath = std::move(path);
}

const std::string& Files::ContentPath() { return contentPath; }

bool Files::IsSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the search set; a plain literal would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool Files::IsSafeRelativePath(std::string_view path) {
    if (path.empty()) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        // With no further slash, the npos count runs to the end. "/a", "a//b" and "a/" each yield
        // an empty segment, which IsSafeName refuses.
        std::string_view segment = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!IsSafeName(segment)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::string> Files::Resolve(Root root, std::string_view relative) {
    if (!IsSafeRelativePath(relative)) {
        // The name itself may be hostile; log only its length.
        Log::Error("Files: refused an unsafe path (" + std::to_string(relative.size()) + " bytes)");
        return std::nullopt;
    }
    const std::string& base = root == Root::Persistent ? PersistentPath() : ContentPath();
    return base + "/" + std::string(relative);
}

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::FolderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::CreateFolder(const std::string& path) {
    if (path.empty()) return false;
    if (auto relative = UnderDataFolder(path)) {
        // OpenDataSubfolder can only start from an existing data folder. This inner call takes the
        // plain branch below, because the base does not count as under itself.
        if (!CreateFolder(PersistentPath())) return false;
        std::string why;
        int fd = OpenDataSubfolder(*relative, true, why);
        if (fd < 0) {
            Log::Error("Files: cannot create folder " + path + ": " + why);
            return false;
        }
        ::close(fd);
        return true;
    }
    if (FolderExists(path)) return true;
    // Works from the top down: "/a/b" tries "/a" and then "/a/b". The search starts at 1 to pass
    // over a leading slash, and the turn with npos handles the full path.
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            Log::Error("Files: cannot create folder " + part + ": " + ErrnoText());
            return false;
        }
        if (pos == std::string::npos) break;
    }
    // mkdir also reports EEXIST when a plain file holds the name, so the end result is checked.
    if (!FolderExists(path)) {
        Log::Error("Files: " + path + " is not a folder");
        return false;
    }
    return true;
}

// An empty file gives an empty string, a failure gives nothing. A file that cannot be opened is
// not logged, unlike a failed read.
std::optional<std::string> Files::ReadAll(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Tested on the open descriptor, so the check and the read concern the same file even if the
    // path is replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    data.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::Error("Files: read failed for " + path + ": " + ErrnoText());
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

// The target's folder must already exist. Because a new file replaces the old one, the target ends
// up with mode 0644 less the umask, whatever mode it had before.
bool Files::WriteAll(const std::string& path, std::string_view data) {
    static std::atomic<unsigned> counter{0};
    const std::string name = NamePart(path);
    std::string why;
    const int folder = OpenFolderOf(path, why);
    if (folder < 0) {
        Log::Error("Files: cannot write " + path + ": " + why);
        return false;
    }
    // Hidden temporary beside the target so the rename stays on one file system.
    const std::string temp = "." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1));
    // In process 4242 the first write of Data.json uses ".Data.json.tmp-4242-0". O_EXCL fails
    // rather than reuse an existing file of that name.
    int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        Log::Error("Files: cannot write " + path + ": " + ErrnoText());
        ::close(folder);
        return false;
    }
    // The data is flushed before the rename; otherwise a power loss could leave the target's name
    // on incomplete contents.
    bool ok = WriteFully(fd, data) && ::fsync(fd) == 0;
    std::string failure = ok ? "" : ErrnoText();
    // close can report a late write error, so it counts as a failure too, but an earlier message
    // is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = ErrnoText();
    }
    if (ok && ::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        ok = false;
        failure = ErrnoText();
    }
    if (!ok) {
        ::unlinkat(folder, temp.c_str(), 0);
        ::close(folder);
        Log::Error("Files: cannot write " + path + ": " + failure);
        return false;
    }
    // Makes the rename itself durable; failure here only weakens the guarantee on power loss.
    ::fsync(folder);
    ::close(folder);
    WebStorage::NoteWrite();
    return true;
}

bool Files::Delete(const std::string& path) {
    std::string why;
    // AT_FDCWD is itself a negative number, so the failure test below compares with -1 exactly.
    int folder = UnderDataFolder(path) ? OpenFolderOf(path, why) : AT_FDCWD;
    if (folder == -1) {
        Log::Warning("Files: cannot delete " + path + ": " + why);
        return false;
    }
    const std::string target = folder == AT_FDCWD ? path : NamePart(path);
    const bool deleted = ::unlinkat(folder, target.c_str(), 0) == 0;
    // Closing the folder may overwrite errno, so the unlink error is kept and put back for the
    // test and the message. A file that is already missing returns false without a log line.
    const int error = errno;
    if (folder != AT_FDCWD) ::close(folder);
    if (deleted) {
        WebStorage::NoteWrite();
        return true;
    }
    errno = error;
    if (errno != ENOENT) Log::Warning("Files: cannot delete " + path + ": " + ErrnoText());
    return false;
}

// A folder that cannot be opened gives an empty list, just like an empty one. Sorting gives a
// stable result, since readdir promises no order.
std::vector<std::string> Files::ListFolder(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
// The writer's process id of a name WriteAll gives its temporaries, or -1 for any other name.
long TemporaryWriter(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return -1;
    size_t tmp = name.rfind(".tmp-");
    if (tmp == std::string_view::npos || tmp == 0) return -1;
    std::string_view rest = name.substr(tmp + 5);
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return -1;
    auto digits = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // At most nine digits are accepted for the process id, so it fits even a 32-bit long:
    // 999999999 is below 2147483647.
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return -1;
    return std::strtol(std::string(rest.substr(0, dash)).c_str(), nullptr, 10);
}

bool WriterGone(long pid) {
    if (pid == static_cast<long>(::getpid())) return false;
#if defined(__EMSCRIPTEN__)
    return true;  // one game per browser tab: no other writer shares the folder
#else
    // Signal 0 just tests whether the process exists. A refusal for lack of permission means it is
    // alive, so ESRCH alone counts as gone. Zero and negative ids are caught first, because kill
    // would address process groups with them.
    return pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
#endif
}

int RemoveStaleIn(const std::string& folder, int depth) {
    constexpr std::time_t kOldSeconds = 10 * 60;
    int removed = 0;
    for (const std::string& name : Files::ListFolder(folder)) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        // lstat does not follow links, so linked folders are not entered and links themselves are
        // left in place.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth > 0) removed += RemoveStaleIn(path, depth - 1);
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        const long pid = TemporaryWriter(name);
        if (pid < 0) continue;
        const bool old = std::time(nullptr) - st.st_mtime > kOldSeconds;
        // The age test covers a process id that now belongs to an unrelated running program, for
        // which WriterGone says false. This process's own temporaries stay whatever their age.
        if ((old && pid != static_cast<long>(::getpid())) || WriterGone(pid)) {
            if (::unlink(path.c_str()) == 0) ++removed;
        }
    }
    return removed;
}
}  // namespace

int Files::RemoveStaleTemporaries(const std::string& folder) {
    // Depth 8 covers the folder itself and eight levels of subfolders below it.
    int removed = RemoveStaleIn(folder, 8);
    if (removed > 0)
        Log::Info("Files: removed " + std::to_string(removed) + " temporary file(s) left by an interrupted write in " +
                  folder);
    return removed;
}

bool Files::Exists(Root root, std::string_view relative) {
    auto path = Resolve(root, relative);
    return path && Exists(*path);
}

std::optional<std::string> Files::ReadAll(Root root, std::string_view relative) {
    auto path = Resolve(root, relative);
    if (!path) return std::nullopt;
    return ReadAll(*path);
}

bool Files::WriteAll(Root root, std::string_view relative, std::string_view data) {
    if (root == Root::Content) {
        Log::Error("Files: the content folder is read-only");
        return false;
    }
    auto path = Resolve(root, relative);
    if (!path) return false;
    // For "Resources/Clients/Data.json" this makes both folders first, since the full-path
    // WriteAll does not create them.
    if (!CreateFolder(FolderOf(*path))) return false;
    return WriteAll(*path, data);
}

bool Files::Delete(Root root, std::string_view relative) {
    if (root == Root::Content) {
        Log::Error("Files: the content folder is read-only");
        return false;
    }
    auto path = Resolve(root, relative);
    return path && Delete(*path);
}
