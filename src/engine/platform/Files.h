#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The two folders the game touches: the persistent data folder (saves, JSON files written by the
// game) and the read-only folder of shipped content. Whole-file operations only.
//
// Full-path operations trust their path (engine code builds them). Operations that take a
// Root and a relative path check it first: those paths may come from saved data or the
// automation channel, and a name that would leave its folder is refused and never opened.
class Files {
public:
    enum class Root { Persistent, Content };

    // Default: $XDG_DATA_HOME/tilecafe, else ~/.local/share/tilecafe. Created on first write.
    static void SetPersistentPath(std::string path);
    static const std::string& PersistentPath();
    static void SetContentPath(std::string path);
    static const std::string& ContentPath();

    // One path segment: no "/", "\\", NUL, no "." or "..", not empty.
    static bool IsSafeName(std::string_view name);
    // Segments joined by "/": each segment a safe name; not absolute, no empty segment.
    static bool IsSafeRelativePath(std::string_view path);
    // The full path of a relative path under a root, or nothing (with a logged error) when unsafe.
    [[nodiscard]] static std::optional<std::string> Resolve(Root root, std::string_view relative);

    static bool Exists(const std::string& path);
    static bool FolderExists(const std::string& path);
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool CreateFolder(const std::string& path);
    [[nodiscard]] static std::optional<std::string> ReadAll(const std::string& path);
    // Atomic: a reader (or a restart after a kill) sees the old or the new content, never a mix.
    [[nodiscard]] static bool WriteAll(const std::string& path, std::string_view data);
    static bool Delete(const std::string& path);
    // Names of the entries of a folder (files and folders, not "." or ".."), sorted.
    static std::vector<std::string> ListFolder(const std::string& path);

    // Removes the temporaries that whole-file writes killed midway left in `folder` and its
    // subfolders (".<name>.tmp-<pid>-<n>"): those of a process that is gone, or older than ten minutes
    // (no write takes that long). Run at start-up, before anything writes. Returns how many went.
    static int RemoveStaleTemporaries(const std::string& folder);

    // Checked forms for relative paths under a root. Writes go to the persistent folder only.
    static bool Exists(Root root, std::string_view relative);
    [[nodiscard]] static std::optional<std::string> ReadAll(Root root, std::string_view relative);
    [[nodiscard]] static bool WriteAll(Root root, std::string_view relative, std::string_view data);
    static bool Delete(Root root, std::string_view relative);
};
