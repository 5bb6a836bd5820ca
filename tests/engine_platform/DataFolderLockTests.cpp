#include "engine/platform/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/Files.h"
#include "support/TempFolder.h"

namespace {
using Result = DataFolderLock::Result;

TEST(DataFolderLock, OneHolderAtATimeAndFreeOnceReleased) {
    TempFolder data;
    DataFolderLock first, second;
    EXPECT_EQ(first.Take(data.path), Result::Held);
    EXPECT_EQ(second.Take(data.path), Result::InUse);
    first.Release();
    EXPECT_EQ(second.Take(data.path), Result::Held);
    EXPECT_EQ(first.Take(data.path), Result::InUse);
}

// What sits where the lock file belongs: a planted link is not followed (its target stays as it was)
// and a plain lock file takes its place; a folder there leaves the game unguarded rather than stopped.
TEST(DataFolderLock, WhatSitsInPlaceOfTheLockFile) {
    struct Case {
        const char* name;
        bool link, folder;
        Result expected;
    };
    const Case cases[] = {
        {"nothing yet", false, false, Result::Held},
        {"a link to a file elsewhere", true, false, Result::Held},
        {"a folder", false, true, Result::Unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder data, outside;
        ASSERT_TRUE(Files::WriteAll(outside / "kept", "outside"));
        const std::string lock = data / ".lock";
        if (c.link) {
            ASSERT_EQ(::symlink((outside / "kept").c_str(), lock.c_str()), 0);
        }
        if (c.folder) {
            ASSERT_TRUE(Files::CreateFolder(lock));
        }
        DataFolderLock held;
        EXPECT_EQ(held.Take(data.path), c.expected);
        EXPECT_EQ(Files::ReadAll(outside / "kept"), "outside");
        struct stat st {};
        ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
        EXPECT_EQ(S_ISDIR(st.st_mode), c.folder);
        EXPECT_EQ(S_ISREG(st.st_mode), !c.folder);
    }
}
}  // namespace
