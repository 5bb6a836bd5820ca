/*
 * Runs the game binary as a separate process and talks to it through the driver protocol, from the
 * first scene query to the exit code. One test walks a session in order, and later steps depend on
 * earlier ones: the tap causes the sound, the haptics and the coin that are checked after it. The
 * other starts two processes in turn on one data folder to show that prefs reach the disk.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/platform/Files.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

using nlohmann::json;

namespace {
// Fixes the seed, the clock and the start scene, so each run of these tests begins from the same
// state.
class DemoGame : public GameProcess {
public:
    explicit DemoGame(const std::string& dataDir)
        : GameProcess(dataDir, {"--seed", "7", "--clock", "2026-12-23T09:00:00", "--scene", "90"}) {}
};

// Distinct colours among a grid of sample points: a blank or one-colour picture has one.
int DistinctColours(const std::string& png) {
    // A missing or unreadable picture gives 0, which fails the caller's check just as a blank one
    // does.
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return 0;
    // After the conversion each pixel takes 4 bytes, which the address below counts on. Rows are
    // stepped by pitch because they may be padded.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::set<uint32_t> colours;
    // The added 1 keeps the step above zero for pictures smaller than 32 pixels. At 270 by 480 the
    // steps are 9 and 16, giving 30 by 30 samples.
    for (int y = 0; y < s->h; y += s->h / 32 + 1)
        for (int x = 0; x < s->w; x += s->w / 32 + 1)
            colours.insert(*reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4));
    SDL_FreeSurface(s);
    return static_cast<int>(colours.size());
}
}  // namespace

TEST(EndToEnd, TheBinaryAnswersTheDriverProtocolOverPipes) {
    TempFolder data;
    DemoGame game(data.path);

    json scene = game.Send({{"cmd", "scene"}});
    EXPECT_EQ(scene["ok"], true);
    EXPECT_EQ(scene["index"], 90);
    EXPECT_EQ(scene["name"], "Demo");

    json tree = game.Send({{"cmd", "tree"}, {"depth", 1}});
    std::set<std::string> roots;
    for (const json& r : tree["roots"]) roots.insert(r["name"].get<std::string>());
    EXPECT_TRUE(roots.count("Canvas")) << tree.dump();

    // The counter stands at exactly 10, so the two queries before it ran no frames: time moves
    // when a command asks for it.
    EXPECT_EQ(game.Send({{"cmd", "frames"}, {"n", 10}})["frame"], 10);
    json title = game.Send({{"cmd", "inspect"}, {"path", "Canvas/Title"}});
    EXPECT_EQ(title["components"]["Text"]["text"], "Tile Café");

    json tap = game.Send({{"cmd", "tap"}, {"path", "Canvas/PlayButton"}});
    EXPECT_EQ(tap["hit"], "Canvas/PlayButton");
    bool coins = false;
    // The answer is kept in a variable because, before C++23, a loop over a member of a temporary
    // would read it after its destruction.
    json audio = game.Send({{"cmd", "audio"}});
    for (const json& e : audio["events"]) coins |= e["name"] == "Coins";
    EXPECT_TRUE(coins);
    EXPECT_FALSE(game.Send({{"cmd", "haptics"}})["events"].empty());
    EXPECT_EQ(game.Send({{"cmd", "inspect"}, {"path", "Canvas"}})["components"]["DemoScene"]["coins"], 1);

    EXPECT_EQ(game.Send({{"cmd", "prefs.set"}, {"key", "Coins"}, {"int", 42}})["ok"], true);
    EXPECT_EQ(game.Send({{"cmd", "prefs.get"}, {"key", "Coins"}})["value"], 42);
    // A list of pairs that each start with a string becomes a JSON object, so this compares kind
    // and value together.
    EXPECT_EQ(game.Send({{"cmd", "prefs.dump"}})["prefs"]["Coins"], json({{"kind", "int"}, {"value", 42}}));

    EXPECT_EQ(game.Send({{"cmd", "file.write"}, {"path", "persistent:notes.txt"}, {"text", "hello"}})["ok"], true);
    EXPECT_EQ(game.Send({{"cmd", "file.read"}, {"path", "persistent:notes.txt"}})["text"], "hello");
    EXPECT_EQ(game.Send({{"cmd", "file.write"}, {"path", "persistent:../x"}, {"text", "no"}})["ok"], false);

    std::string shot = data / "shot.png";
    // This path has no "persistent:" prefix and is accepted over the pipes, unlike on the network
    // channel.
    json s = game.Send({{"cmd", "screenshot"}, {"out", shot}, {"width", 270}, {"height", 480}});
    EXPECT_EQ(s["ok"], true) << s.dump();
    EXPECT_GT(DistinctColours(shot), 8);

    // Ask takes raw text, which allows a line that is not valid JSON. The process must answer it
    // and stay up for the commands that follow.
    EXPECT_EQ(game.Ask("{\"cmd\":")["ok"], false);
    EXPECT_EQ(game.Send({{"cmd", "fly"}})["ok"], false);
    EXPECT_EQ(game.Send({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.WaitExit(), 0);
    EXPECT_FALSE(Files::Exists(data.path + "/../x"));
}

TEST(EndToEnd, SavedPrefsSurviveARestart) {
    TempFolder data;
    {
        // The inner block ends the first game's life before the second one opens the same folder.
        DemoGame game(data.path);
        game.Send({{"cmd", "prefs.set"}, {"key", "Level"}, {"string", "three"}});
        game.Send({{"cmd", "quit"}});
        // Waiting for the exit makes sure that whatever the first process writes while quitting is
        // on disk before the next one reads it.
        EXPECT_EQ(game.WaitExit(), 0);
    }
    DemoGame again(data.path);
    EXPECT_EQ(again.Send({{"cmd", "prefs.get"}, {"key", "Level"}})["value"], "three");
    again.Send({{"cmd", "quit"}});
    EXPECT_EQ(again.WaitExit(), 0);
}
