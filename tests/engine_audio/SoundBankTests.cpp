/*
 * Checks that a track request overtaken by a newer one costs no render unless the track is still
 * wanted next. The test blocks the bank's worker inside an effect callback, queues requests for
 * two tracks, lets the worker go and then counts renders and looks at which tracks are held.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundCatalog.h"
#include "engine/core/Log.h"

namespace {

const char* kTracks = R"({"tracks": {
    "A": {"tempo": 120, "bars": 1, "parts": [{"instrument": {"wave": "sine"}, "notes": "A4:1 C5:1"}]},
    "B": {"tempo": 120, "bars": 1, "parts": [{"instrument": {"wave": "sine"}, "notes": "E4:1 G4:1"}]},
    "C": {"tempo": 120, "bars": 1, "parts": [{"instrument": {"wave": "sine"}, "notes": "D4:2"}]}}})";

}  // namespace

TEST(SoundBank, TrackReplacedBeforeItsRenderStartsIsNeverRendered) {
    Log::SetQuiet(true);
    SoundCatalog catalog;
    ASSERT_TRUE(catalog.LoadMusic(kTracks));
    ASSERT_TRUE(
        catalog.LoadEffects(R"({"effects": {"Hold": {"parts": [{"instrument": {"wave": "sine"}, "notes": "A4:0.1"}]},
        "Tail": {"parts": [{"instrument": {"wave": "sine"}, "notes": "A4:0.1"}]}}})"));
    struct Case {
        const char* what;
        const char* next;  // the track prepared next, kept wanted
        size_t renders;
        bool aResident;
    };
    // With no next track, B's request drops A and one render remains. With A named as next, A
    // stays wanted, so both are rendered and both are kept.
    const Case cases[] = {{"A then B", "", 1, false}, {"A prepared next, then B", "A", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundBank bank(catalog);
        // Hold the worker until both requests are queued, as a busy worker would.
        std::promise<void> release;
        std::shared_future<void> held = release.get_future().share();
        bank.RequestEffect("Hold", [held](const PcmBuffer&) { held.wait(); });
        std::promise<void> ready;
        // Each request is preceded by a statement of what is wanted; the second such call is what
        // makes A obsolete while it is still queued.
        bank.KeepOnlyMusic("A", c.next, nullptr);
        bank.RequestMusic("A", nullptr);
        bank.KeepOnlyMusic("B", c.next, nullptr);
        bank.RequestMusic("B", [&ready](const std::string&) { ready.set_value(); });
        // Effects prepared in the background queue behind every track, so once "Tail" is in, the queue is done.
        bank.PrepareEffects();
        // Must follow the queueing: a worker let go earlier could render A before B replaced it,
        // and the first case would count 2.
        release.set_value();
        ASSERT_EQ(ready.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
        // PrepareEffects is given no callback to wait on, so the cache is polled, for at least 15
        // s before giving up.
        for (int i = 0; i < 3000 && !bank.CachedEffect("Tail"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_NE(bank.CachedEffect("Tail"), nullptr);
        EXPECT_EQ(bank.MusicRenders(), c.renders);
        EXPECT_NE(bank.Music("B"), nullptr);
        EXPECT_EQ(bank.Music("A") != nullptr, c.aResident);
    }
}
