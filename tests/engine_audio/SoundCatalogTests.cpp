/*
 * Tests how JSON text becomes sound definitions: note names turn into frequencies, broken effects
 * are left out one by one, patterns expand into timed notes, and groups list tracks that exist.
 * Most tests pass the text in directly, while two load a folder. The log history is shared, so the
 * test that counts messages clears it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/audio/SoundCatalog.h"
#include "engine/core/Log.h"

TEST(SoundCatalog, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        std::optional<float> hz;
    };
    // A4 is the anchor, and each semitone multiplies by 2^(1/12): C4 lies nine below, 440 *
    // 2^(-9/12) = 261.63. A missing octave, a lower-case letter and octave 10 give no frequency.
    const Case cases[] = {{"A4", 440.0f}, {"C4", 261.63f}, {"C#5", 554.37f}, {"Bb3", 233.08f},
                          {"G1", 49.0f},  {"C-1", 8.18f},  {"H4", {}},       {"C", {}},
                          {"C#", {}},     {"A10", {}},     {"a4", {}},       {"", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = NoteFrequency(c.name);
        // Stops on a mismatch, so the expected value is read below only where there is one.
        ASSERT_EQ(f.has_value(), c.hz.has_value());
        if (f) {
            EXPECT_NEAR(*f, *c.hz, 0.02f);
        }
    }
}

TEST(SoundCatalog, BrokenDefinitionsAreSkippedAndTheRestLoads) {
    Log::SetQuiet(true);
    Log::ClearHistory();
    SoundCatalog catalog;
    // Loading succeeds although six of the seven effects are broken, each in a different way: a
    // bad entry costs itself, not the file.
    ASSERT_TRUE(catalog.LoadEffects(R"({
        "instruments": {"ok": {"wave": "sine"}},
        "effects": {
            "Good": {"parts": [{"instrument": "ok", "notes": "C5:0.1"}]},
            "BadNote": {"parts": [{"instrument": "ok", "notes": "Q5:0.1"}]},
            "BadLength": {"parts": [{"instrument": "ok", "notes": "C5:zero"}]},
            "NoInstrument": {"parts": [{"instrument": "missing", "notes": "C5:0.1"}]},
            "BadWave": {"parts": [{"instrument": {"wave": "organ"}, "notes": "C5:0.1"}]},
            "NoParts": {"level": 0.5},
            "WrongType": {"level": "loud", "parts": [{"instrument": "ok", "notes": "C5:0.1"}]}
        },
        "aliases": {"Other": "Good"}
    })"));
    EXPECT_NE(catalog.FindEffect("Good"), nullptr);
    // An alias leads to the same definition object, not to a copy.
    EXPECT_EQ(catalog.FindEffect("Other"), catalog.FindEffect("Good"));
    for (const char* bad : {"BadNote", "BadLength", "NoInstrument", "BadWave", "NoParts", "WrongType"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(catalog.FindEffect(bad), nullptr);
        // Exactly one message per effect: a skipped one is neither silent nor reported twice.
        EXPECT_EQ(Log::CountContaining(std::string("effect '") + bad + "'"), 1);
    }
}

TEST(SoundCatalog, MissingOrInvalidFilesFailWithoutThrowing) {
    Log::SetQuiet(true);
    SoundCatalog catalog;
    // Three kinds of failure: text that does not parse, valid JSON whose top level is not an
    // object, and a folder that does not exist.
    EXPECT_FALSE(catalog.LoadEffects("{ not json"));
    EXPECT_FALSE(catalog.LoadMusic("[1, 2]"));
    EXPECT_FALSE(catalog.Load("/nonexistent/content"));
    EXPECT_TRUE(catalog.EffectNames().empty());
}

TEST(SoundCatalog, PartsExpandChordsArpeggiosHitsAndRepeats) {
    SoundCatalog catalog;
    ASSERT_TRUE(catalog.LoadMusic(R"({"instruments": {"i": {"wave": "sine"}}, "tracks": {"T": {"tempo": 120, "bars": 2,
        "parts": [
            {"instrument": "i", "chords": "C4+E4+G4:2"},
            {"instrument": "i", "chords": "C4+E4+G4:2", "arp": {"pattern": [0, 1, 2, 3], "step": 0.5}},
            {"instrument": "i", "note": "C2", "hits": "x.o.", "step": 0.5, "repeat": 2}
        ]}}, "groups": {"menu": ["T", "Missing"]}})"));
    const SoundDefinition* def = catalog.FindMusic("T");
    ASSERT_NE(def, nullptr);
    // Two bars of four beats.
    EXPECT_EQ(def->loopBeats, 8.0f);
    ASSERT_EQ(def->tracks.size(), 3u);
    EXPECT_EQ(def->tracks[0].notes.size(), 3u);
    const auto& arp = def->tracks[1].notes;
    // A two-beat chord in steps of 0.5 gives four notes. Index 3 runs past the three chord notes,
    // so it takes the first one again, an octave higher.
    ASSERT_EQ(arp.size(), 4u);
    EXPECT_NEAR(arp[3].frequency, 2 * arp[0].frequency, 0.01f);  // the fourth step wraps an octave up
    EXPECT_EQ(arp[2].start, 1.0f);
    const auto& hits = def->tracks[2].notes;
    // Four steps of 0.5 make a two-beat pattern with two hits, played twice. The third hit opens
    // the second pass at beat 2, and "o" is softer than "x".
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[2].start, 2.0f);
    EXPECT_LT(hits[1].velocity, hits[0].velocity);
    // "Missing" names no loaded track, so the group leaves it out.
    EXPECT_EQ(catalog.MusicGroup("menu"), std::vector<std::string>{"T"});
}

TEST(SoundCatalog, ShippedGroupsNameTheirTracks) {
    Log::SetQuiet(true);
    SoundCatalog catalog;
    ASSERT_TRUE(catalog.Load(TILECAFE_SOURCE_CONTENT_DIR));
    EXPECT_EQ(catalog.MusicGroup("menu"), std::vector<std::string>{"MenuTheme"});
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(catalog.MusicGroup("cafe"), (std::vector<std::string>{"CafeTheme1", "CafeTheme2"}));
    EXPECT_EQ(catalog.MusicGroup("tileMatch"), (std::vector<std::string>{"TileTheme1", "TileTheme2"}));
}
