/*
 * Drives the banner that tells the player why saving fails, with faults placed under a store on
 * disk. A failure has to last before the banner appears, its cause picks the text, and the banner
 * goes once saving works again. One notice lives through all the cases of the first test, so each
 * case has to lift its fault and let the store recover before the next begins.
 */
#include <sqlite3.h>

#include "ShellScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/SaveNotice.h"
#include "support/FaultyDisk.h"

namespace {
struct NoticeScene : ShellScene {
    void SetUp() override {
        ShellScene::SetUp();
        ASSERT_TRUE(PrefStore::Open(folder / "prefs.sqlite"));
        // Gives the file a row that the read-only test can read back.
        PrefStore::SetInt("Day", 5);
    }
    void TearDown() override {
        // Closed here because members are destroyed after TearDown, so `disk` still exists while
        // the store lets go of its file.
        PrefStore::Close();
        ShellScene::TearDown();
    }
    SaveNotice* Make() {
        GameObject* root = GameObject::Create("SaveNotice");
        GameObject* banner = GameObject::Create("Banner", &root->transform);
        auto* notice = root->AddComponent<SaveNotice>();
        notice->banner = banner;
        notice->fade = banner->AddComponent<CanvasGroup>();
        notice->message = GameObject::Create("Message", &banner->transform)->AddComponent<Text>();
        notice->icon = GameObject::Create("Icon", &banner->transform)->AddComponent<Image>();
        // The parts are assigned before this first step, so the notice never runs without them.
        Step();
        return notice;
    }
    // Both are needed: an active banner faded to alpha 0 cannot be seen.
    static bool Shown(const SaveNotice& notice) { return notice.banner->activeSelf() && notice.fade->alpha > 0; }
    FaultyDisk disk;  // under the store from its opening on
};

TEST_F(NoticeScene, ShowsWhySavesFailWhileTheyDoAndGoesWhenTheyLandAgain) {
    struct Case {
        const char* name;
        FaultyDisk::Fault fault;  // None: another connection holds the file
        const char* text;
    };
    const Case cases[] = {
        {"full disk", FaultyDisk::Fault::Full, "Can't save: storage is full"},
        {"I/O error", FaultyDisk::Fault::WriteError, "Can't save right now \xe2\x80\x94 retrying"},
        {"locked file", FaultyDisk::Fault::None, "Can't save right now \xe2\x80\x94 retrying"},
    };
    SaveNotice* notice = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Step(10);
        EXPECT_FALSE(Shown(*notice));

        sqlite3* other = nullptr;
        if (c.fault == FaultyDisk::Fault::None) {
            ASSERT_EQ(sqlite3_open_v2((folder / "prefs.sqlite").c_str(), &other, SQLITE_OPEN_READWRITE, "unix"),
                      SQLITE_OK);
            // The exclusive transaction keeps the store from writing until the COMMIT below.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        disk.Set(c.fault);
        // The fault shows only when something is written; the store must report the failure at
        // once, before a frame has passed.
        PrefStore::SetInt("Coins", 10);
        ASSERT_TRUE(PrefStore::IsFailing());
        Step(5);
        EXPECT_FALSE(Shown(*notice)) << "a failure of a few frames says nothing";
        StepSeconds(1);
        EXPECT_TRUE(Shown(*notice));
        EXPECT_EQ(notice->message->text, c.text);

        disk.Set(FaultyDisk::Fault::None);
        if (other) {
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        // The test writes nothing more, so the store has to recover by retrying on its own within
        // this time.
        StepSeconds(1.5f);
        EXPECT_FALSE(PrefStore::IsFailing());
        // Stricter than Shown: the banner must be switched off, not merely faded out.
        EXPECT_FALSE(notice->banner->activeSelf());
    }
}

TEST_F(NoticeScene, AReadOnlySaveSaysProgressCannotBeSaved) {
    // Closed first, because the fault has to be in place when the store opens the file.
    PrefStore::Close();
    disk.Set(FaultyDisk::Fault::ReadOnly);
    // Opening reports failure, yet the saved values stay readable.
    EXPECT_FALSE(PrefStore::Open(folder / "prefs.sqlite"));
    EXPECT_EQ(PrefStore::GetInt("Day"), 5);
    SaveNotice* notice = Make();
    StepSeconds(1);
    EXPECT_TRUE(Shown(*notice));
    EXPECT_EQ(notice->message->text, "Progress can't be saved on this device");
    PrefStore::Close();
    disk.Set(FaultyDisk::Fault::None);
}
}  // namespace
