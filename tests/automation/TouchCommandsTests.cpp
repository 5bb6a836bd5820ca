/*
 * Sends tap, press, release and key commands through the driver and checks what they hit and which
 * callbacks run. BuildBoard makes a small scene with a canvas button, a world tap area and an
 * inactive button, and its listeners count into the Board that the test owns. Commands name their
 * target by object path, by screen point or by world point, and the tests compare the three on the
 * same objects. Errors are read with Send, while commands expected to succeed go through Ok.
 */
#include "DriverFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/TapArea.h"

using nlohmann::json;

namespace {
struct Board {
    int clicks = 0;
    int presses = 0;
    int releases = 0;
};

// A button in the upper half of the screen (canvas centre 540, 1460), a tap area in the world at
// (-1, -2) under a 10-unit-tall camera, and an inactive button.
void BuildBoard(Board& board) {
    // orthographicSize is half the visible height, so 10 units fill the 1920 pixels of the screen:
    // 192 pixels to a unit.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>()->orthographicSize = 5;

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* button = GameObject::Create("Button", &canvas->transform);
    // 500 above the canvas centre at 960 gives y 1460 counted from the bottom, which is 1920 -
    // 1460 = 460 counted from the top.
    button->transform.localPosition = {0, 500, 0};
    button->transform.size = {300, 120};
    button->AddComponent<Image>();
    // The listeners keep a reference to `board`, so it must outlive every touch the test sends.
    button->AddComponent<Button>()->onClick.AddListener([&board] { ++board.clicks; });
    GameObject* hidden = GameObject::Create("Hidden", &canvas->transform);
    hidden->AddComponent<Image>();
    hidden->AddComponent<Button>();
    hidden->SetActive(false);

    GameObject* tile = GameObject::Create("Tile");
    tile->transform.localPosition = {-1, -2, 0};
    auto* tap = tile->AddComponent<TapArea>();
    // Centred on (-1, -2), the area covers x from -1.4 to -0.6 and y from -2.4 to -1.6.
    tap->size = {0.8f, 0.8f};
    tap->onPress.AddForLifeOf(tap, [&board] { ++board.presses; });
    tap->onRelease.AddForLifeOf(tap, [&board] { ++board.releases; });
}
}  // namespace

TEST_F(DriverTest, TapOnAPathPressesAtItsVisibleCentre) {
    Board board;
    BuildBoard(board);
    Ok(json{{"cmd", "frames"}, {"n", 1}});

    json ui = Ok(json{{"cmd", "tap"}, {"path", "Canvas/Button"}});
    EXPECT_EQ(ui["hit"], "Canvas/Button");
    EXPECT_EQ(ui["screen"], json::array({540, 460}));  // top-left origin
    EXPECT_EQ(board.clicks, 1);

    json world = Ok(json{{"cmd", "tap"}, {"path", "Tile"}});
    EXPECT_EQ(world["hit"], "Tile");
    // One unit left of centre is 540 - 192 = 348. Two units below it is 960 + 384 = 1344, added
    // because screen y grows downwards.
    EXPECT_EQ(world["screen"], json::array({540 - 192, 960 + 2 * 192}));
    EXPECT_EQ(board.presses, 1);
    EXPECT_EQ(board.releases, 1);
}

TEST_F(DriverTest, TapOnScreenAndWorldPointsUseTheirOwnOrigins) {
    Board board;
    BuildBoard(board);
    struct Case {
        json command;
        json hit;
    };
    // Screen points count y from the top and world points count it upwards. The world point (-1.3,
    // -2.3) lies near the tile's corner but inside it; (1, -2) is on the other side of the centre.
    // A null hit means that the tap succeeded but met nothing.
    const Case cases[] = {
        {{{"cmd", "tap"}, {"screen", {540, 460}}}, "Canvas/Button"},
        {{{"cmd", "tap"}, {"screen", {540, 1460}}}, nullptr},  // the mirror point holds nothing
        {{{"cmd", "tap"}, {"screen", {540 - 192, 1344}}}, "Tile"},
        {{{"cmd", "tap"}, {"world", {-1.3, -2.3}}}, "Tile"},
        {{{"cmd", "tap"}, {"world", {1, -2}}}, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(Ok(c.command)["hit"], c.hit) << c.command.dump();
    EXPECT_EQ(board.clicks, 1);
    // Two presses: one from the tile's screen point and one from the world point inside it.
    EXPECT_EQ(board.presses, 2);
}

TEST_F(DriverTest, PressAndReleaseAreHalvesOfATouch) {
    Board board;
    BuildBoard(board);
    EXPECT_EQ(Ok(json{{"cmd", "press"}, {"path", "Tile"}})["hit"], "Tile");
    EXPECT_EQ(board.presses, 1);
    EXPECT_EQ(board.releases, 0);
    // The pointer stays down between the two commands, since a press does not imply its release.
    EXPECT_TRUE(Input::IsPointerDown());
    Ok(json{{"cmd", "release"}, {"path", "Tile"}});
    EXPECT_EQ(board.releases, 1);
    EXPECT_FALSE(Input::IsPointerDown());

    // A button clicks only on the release.
    Ok(json{{"cmd", "press"}, {"path", "Canvas/Button"}});
    EXPECT_EQ(board.clicks, 0);
    Ok(json{{"cmd", "release"}, {"path", "Canvas/Button"}});
    EXPECT_EQ(board.clicks, 1);
}

TEST_F(DriverTest, TapOnAnInactiveObjectIsAnError) {
    Board board;
    BuildBoard(board);
    json a = Send(json{{"cmd", "tap"}, {"path", "Canvas/Hidden"}});
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find("not active"), std::string::npos);
}

TEST_F(DriverTest, WorldPointsNeedACamera) {
    // Only the tap area is created, not the board, so there is no camera to turn its world
    // position into a screen point.
    GameObject::Create("Tile")->AddComponent<TapArea>();
    json a = Send(json{{"cmd", "tap"}, {"path", "Tile"}});
    EXPECT_EQ(a["ok"], false);
    EXPECT_NE(a["error"].get<std::string>().find("camera"), std::string::npos);
}

TEST_F(DriverTest, KeyPressesReachTheInputPhaseByTheirKeyName) {
    std::vector<std::string> pressed;
    Connection onKey = Input::onKey.Add([&pressed](const std::string& k) { pressed.push_back(k); });
    // The lower-case name is accepted, but the answer and the listener both get the key's proper
    // spelling.
    EXPECT_EQ(Ok(json{{"cmd", "key"}, {"key", "escape"}})["key"], "Escape");
    EXPECT_EQ(Ok(json{{"cmd", "key"}, {"key", "AC Back"}})["key"], "AC Back");
    EXPECT_EQ(Ok(json{{"cmd", "key"}, {"key", "Return"}})["key"], "Return");
    EXPECT_EQ(pressed, (std::vector<std::string>{"Escape", "AC Back", "Return"}));

    // In turn: no key, an unknown name, a number, and a name with a zero byte inside. The explicit
    // length of 8 keeps that byte and the "x" after it; read as a C string, it would end at
    // "Escape" and pass for a real key.
    for (json bad : {json{{"cmd", "key"}}, json{{"cmd", "key"}, {"key", "NoSuchKey"}},
                     json{{"cmd", "key"}, {"key", 27}}, json{{"cmd", "key"}, {"key", std::string("Escape\0x", 8)}}}) {
        json a = Send(bad);
        EXPECT_EQ(a["ok"], false) << bad;
        EXPECT_NE(a["error"].get<std::string>().find("bad args"), std::string::npos) << bad;
    }
    // Still the three good keys, so none of the refused commands reached the listener.
    EXPECT_EQ(pressed.size(), 3u);
}
