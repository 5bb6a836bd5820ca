/*
 * Runs the file layer against real folders on disk: which relative paths it accepts, how a write
 * replaces a file, how it treats symbolic links, and which leftover temporaries it sweeps away.
 * Calls through Files::Root::Persistent resolve against a path set by SetPersistentPath, which is
 * shared state, so a test that uses that root first points it into its own TempFolder. Refusals
 * are judged by the return value, by the lines counted in the Log history, and by what the folders
 * hold afterwards. One test lets a writer be killed over and over and then reads what is left on
 * disk.
 */
#include "support/TempFolder.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

namespace {
using namespace std::string_literals;

// The text is a std::string so that a row can hold an embedded NUL. In the table below a safe name
// is also a safe relative path, but a path with folders in it is no safe name.
struct NameCase {
    std::string text;
    bool safeName, safeRelativePath;
};

// Two dots are refused as a whole path part but accepted inside a name, as "a..b" shows. The s
// suffix gives "a\0b" its full length of 3; without it the row would shrink to a plain "a".
const NameCase kNames[] = {
    {"/", false, false},
    {"..", false, false},
    {".", false, false},
    {"a/../b", false, false},
    {"../outside.txt", false, false},
    {"a\0b"s, false, false},
    {"/etc/passwd", false, false},
    {"", false, false},
    {"a\\b", false, false},
    {"a//b", false, false},
    {"a/", false, false},
    {"Base Table.json", true, true},
    {"a..b", true, true},
    {"Clients/TextAssets/Anna", false, true},
};

TEST(Files, SafetyChecksTellNamesFromPaths) {
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Files::IsSafeName(c.text), c.safeName);
        EXPECT_EQ(Files::IsSafeRelativePath(c.text), c.safeRelativePath);
    }
}

// The private file sits right beside the data folder, so the "../outside.txt" row would reach it
// if the path were joined to the root unchecked.
TEST(Files, UnsafePathsAreRefusedAndNeverReachTheirTarget) {
    TempFolder temp;
    Files::SetPersistentPath(temp / "data");
    ASSERT_TRUE(Files::CreateFolder(temp / "data"));
    ASSERT_TRUE(Files::WriteAll(temp / "outside.txt", "private"));

    for (const NameCase& c : kNames) {
        // Rows that are valid relative paths would be written for real, so the loop keeps to the
        // refused ones.
        if (c.safeRelativePath) continue;
        SCOPED_TRACE(c.text);
        Log::ClearHistory();
        EXPECT_FALSE(Files::ReadAll(Files::Root::Persistent, c.text).has_value());
        EXPECT_FALSE(Files::Exists(Files::Root::Persistent, c.text));
        EXPECT_FALSE(Files::WriteAll(Files::Root::Persistent, c.text, "overwritten"));
        EXPECT_FALSE(Files::Delete(Files::Root::Persistent, c.text));
        // Read, exists, write and delete log one matching line apiece; the history was cleared for
        // this row, so an exact 4 catches both a silent refusal and a doubled one.
        EXPECT_EQ(Log::CountContaining("unsafe"), 4);
    }
    EXPECT_EQ(Files::ReadAll(temp / "outside.txt"), "private");
    EXPECT_EQ(Files::ListFolder(temp / "data"), std::vector<std::string>{});
    EXPECT_EQ(Files::ListFolder(temp.path), (std::vector<std::string>{"data", "outside.txt"}));
}

TEST(Files, WritesReplaceWholeFilesAndLeaveNoTemporaries) {
    TempFolder temp;
    Files::SetPersistentPath(temp / "data");
    // These 12 bytes are shorter than the 24 of the first text, so overwriting in place without
    // cutting the file would leave old bytes at the end. The NUL and 0xff show that content is
    // treated as raw bytes.
    const std::string binary = "line\n\0\xff tail"s;
    // Not even the data folder exists yet, so this write also has to create the folders on the
    // way.
    ASSERT_TRUE(Files::WriteAll(Files::Root::Persistent, "Resources/Clients/Data.json", "a much longer first text"));
    ASSERT_TRUE(Files::WriteAll(Files::Root::Persistent, "Resources/Clients/Data.json", binary));

    EXPECT_EQ(Files::ReadAll(Files::Root::Persistent, "Resources/Clients/Data.json"), binary);
    EXPECT_EQ(Files::ListFolder(temp / "data/Resources/Clients"), std::vector<std::string>{"Data.json"});
    // The name itself is a safe one, so the refusal can come only from the root.
    EXPECT_FALSE(Files::WriteAll(Files::Root::Content, "x.json", "content is read-only"));
    EXPECT_TRUE(Files::Delete(Files::Root::Persistent, "Resources/Clients/Data.json"));
    EXPECT_FALSE(Files::Exists(Files::Root::Persistent, "Resources/Clients/Data.json"));
    EXPECT_FALSE(Files::ReadAll(temp / "missing.json").has_value());
}

TEST(Files, AnUnwritableFolderFailsWritesWithALog) {
    TempFolder temp;
    // A regular file where a folder should be: unwritable even for root.
    ASSERT_TRUE(Files::WriteAll(temp / "blocker", "x"));
    Files::SetPersistentPath(temp / "blocker/data");
    Log::ClearHistory();

    EXPECT_FALSE(Files::CreateFolder(Files::PersistentPath()));
    EXPECT_FALSE(Files::WriteAll(Files::Root::Persistent, "save.json", "{}"));
    EXPECT_FALSE(Files::WriteAll(temp / "blocker/save.json", "{}"));
    // A lower bound, since one failed call may log more than one error on its way out.
    EXPECT_GE(Log::CountContaining("[error] Files:"), 3);
    EXPECT_EQ(Files::ReadAll(temp / "blocker"), "x");
}

TEST(Files, AKilledWriteLeavesTheOldOrTheNewContent) {
    TempFolder temp;
    const std::string path = temp / "big.json";
    // Different letters and sizes (3 MiB and 2 MiB) make a mixture show. For example, 2 MiB of b
    // followed by a leftover 1 MiB of a matches neither version.
    const std::string versions[2] = {std::string(3 << 20, 'a'), std::string(2 << 20, 'b')};
    ASSERT_TRUE(Files::WriteAll(path, versions[0]));

    for (size_t round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Later rounds kill later, so some kills land inside a write rather than between two.
        auto done = KillMidway(
            [&](const auto& report) {
                // Counting from 1 makes the first write versions[1], which differs from the
                // versions[0] already in the file; after that the two alternate.
                for (int n = 1;; ++n) {
                    if (!Files::WriteAll(path, versions[n % 2])) _exit(2);
                    report(n);
                }
            },
            1 + round);
        // The writer runs on until the kill reaches it, so it may report more writes than were
        // asked for.
        ASSERT_GE(done.size(), 1 + round);
        auto content = Files::ReadAll(path);
        ASSERT_TRUE(content.has_value());
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes; the size is enough
        // to tell a cut file from a mixed one.
        EXPECT_TRUE(*content == versions[0] || *content == versions[1]) << "size " << content->size();
    }
    // The next start clears what the killed writes left behind.
    Files::RemoveStaleTemporaries(temp.path);
    EXPECT_EQ(Files::ListFolder(temp.path), std::vector<std::string>{"big.json"});
}

// Uses lstat because stat would follow the link and describe its target. A dangling link therefore
// still counts as a link, and a missing path gives false.
bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Links planted in the data folder (a tampered or hostile folder): a write through one is refused with
// a log, and what the link points at stays as it was.
TEST(Files, WritesNeverFollowALinkInTheDataFolder) {
    struct Case {
        const char* name;
        const char* link;    // under the data folder
        const char* target;  // under the test's folder
        const char* write;   // the relative path written
    };
    const Case cases[] = {
        {"a linked file", "Save.json", "outside/kept.json", "Save.json"},
        {"a linked folder", "Resources", "outside", "Resources/kept.json"},
        {"a linked folder deeper down", "Resources/Clients", "outside", "Resources/Clients/kept.json"},
        {"a dangling link", "Save.json", "outside/missing.json", "Save.json"},
        {"a link to a folder inside the data folder", "Alias", "data/Inner", "Alias/kept.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        Files::SetPersistentPath(temp / "data");
        ASSERT_TRUE(Files::CreateFolder(temp / "outside"));
        ASSERT_TRUE(Files::WriteAll(temp / "outside/kept.json", "outside"));
        ASSERT_TRUE(Files::CreateFolder(temp / "data/Inner"));
        const std::string link = temp / "data/" + c.link;
        // Creates just the parent of the link: data/Resources for "Resources/Clients", and for
        // "Save.json" the data folder, which is there already.
        ASSERT_TRUE(Files::CreateFolder(link.substr(0, link.find_last_of('/'))));
        // symlink does not check its target, which is what makes the dangling row possible.
        ASSERT_EQ(::symlink((temp / c.target).c_str(), link.c_str()), 0);
        const std::string full = temp / "data/" + c.write;
        const std::string folder = full.substr(0, full.find_last_of('/'));
        Log::ClearHistory();

        EXPECT_FALSE(Files::WriteAll(Files::Root::Persistent, c.write, "through the link"));
        // The same file by its full path: going around the root must not go around the link check.
        EXPECT_FALSE(Files::WriteAll(full, "through the link"));
        EXPECT_FALSE(Files::Delete(Files::Root::Persistent, c.write));
        // For a link directly named Save.json the parent is the data folder itself, where a new
        // folder would be legitimate. In the other rows the parent is the link.
        if (folder != Files::PersistentPath()) {
            EXPECT_FALSE(Files::CreateFolder(folder + "/New"));
        }
        EXPECT_GE(Log::CountContaining("symbolic link"), 3);

        // For the dangling row this also shows that outside/missing.json was not created through
        // the link.
        EXPECT_EQ(Files::ListFolder(temp / "outside"), std::vector<std::string>{"kept.json"});
        EXPECT_EQ(Files::ReadAll(temp / "outside/kept.json"), "outside");
        EXPECT_EQ(Files::ListFolder(temp / "data/Inner"), std::vector<std::string>{});
        EXPECT_TRUE(IsLink(link)) << "the link itself stays";
    }
    // Links above the data folder are the player's own business: a data folder reached through one works.
    TempFolder temp;
    ASSERT_TRUE(Files::CreateFolder(temp / "real"));
    ASSERT_EQ(::symlink((temp / "real").c_str(), (temp / "home").c_str()), 0);
    Files::SetPersistentPath(temp / "home/data");
    EXPECT_TRUE(Files::WriteAll(Files::Root::Persistent, "Resources/Clients/Data.json", "{}"));
    EXPECT_EQ(Files::ReadAll(temp / "real/data/Resources/Clients/Data.json"), "{}");
    EXPECT_TRUE(Files::Delete(Files::Root::Persistent, "Resources/Clients/Data.json"));
}

// A process id that was in use a moment ago and is free now.
long GonePid() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    // Reaping matters: until waitpid returns, the dead child is a zombie that still holds its
    // process id.
    waitpid(child, nullptr, 0);
    return child;
}

TEST(Files, StaleTemporariesGoAndLiveWritesAndOtherFilesStay) {
    TempFolder temp;
    const std::string me = std::to_string(::getpid());
    const std::string gone = std::to_string(GonePid());
    const std::string live = std::to_string(::getppid());  // another process that is running
    struct Case {
        std::string name;
        bool old;
        bool stays;
    };
    const Case cases[] = {
        {".Data.json.tmp-" + gone + "-0", false, false},
        {"Resources/Clients/.ClientDataWaffle.json.tmp-" + gone + "-12", false, false},
        {".Data.json.tmp-" + live + "-3", false, true},
        {".Data.json.tmp-" + live + "-4", true, false},
        {".Data.json.tmp-" + me + "-1", true, true},
        {"Data.json", true, true},
        {"Data.json.tmp-" + gone + "-0", false, true},
        {".Data.json.tmp-" + gone, false, true},
        {".Data.json.tmp-x-1", false, true},
    };
    for (const Case& c : cases) {
        const std::string path = temp / c.name;
        ASSERT_TRUE(Files::CreateFolder(path.substr(0, path.find_last_of('/'))));
        ASSERT_TRUE(Files::WriteAll(path, "half a write"));
        // The age is set after the write, because writing stamps the file with the current time.
        if (c.old) {
            timeval times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimes(path.c_str(), times), 0);
        }
    }
    // The three are both files of the gone process, one of them two folders down, and the old file
    // carrying the live id.
    EXPECT_EQ(Files::RemoveStaleTemporaries(temp.path), 3);
    for (const Case& c : cases) EXPECT_EQ(Files::Exists(temp / c.name), c.stays) << c.name;
}
}  // namespace
