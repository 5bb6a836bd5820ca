/*
 * Checks the camera's conversion between world and screen points, the choice of the main camera,
 * and the bars around a frame of another shape.
 */
#include "RenderFixture.h"

namespace {
class Cameras : public RenderTest {};
}  // namespace

TEST_F(Cameras, ScreenAndWorldPointsRoundTrip) {
    camera->orthographicSize = 5;
    camera->transform.localPosition = {2, -1, -10};
    // The reference screen is 1920 high and shows 2 x 5 units, so 1920 / 10 = 192.
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 192);
    Vector3 centre = camera->WorldToScreenPoint({2, -1, 0});
    EXPECT_FLOAT_EQ(centre.x, 540);
    EXPECT_FLOAT_EQ(centre.y, 960);
    // 540 / 192 = 2.8125 units left of the centre and 5 above it is the upper-left corner.
    Vector3 corner = camera->WorldToScreenPoint({2 - 540 / 192.f, -1 + 5, 0});
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 1920, 1e-3);
    Vector3 back = camera->ScreenToWorldPoint({100, 300, 10});
    Vector3 again = camera->WorldToScreenPoint(back);
    EXPECT_NEAR(again.x, 100, 1e-3);
    EXPECT_NEAR(again.y, 300, 1e-3);
}

TEST_F(Cameras, MainIsTheFirstLiveEnabledCamera) {
    EXPECT_EQ(Camera::main(), camera);
    Camera* second = GameObject::Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    GameObject::Destroy(&second->gameObject);
    Engine::Frame(0.016f);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(Cameras, BackgroundFillsTheScreenAndLetterboxStaysBlack) {
    camera->backgroundColor = Color::Hex("#336699");
    // A 9:16 picture 960 high is 540 wide, which leaves (800 - 540) / 2 = 130 pixels of bar on
    // each side.
    Render(800, 960);  // wider than 9:16: bars left and right
    // Indexing by width assumes rows without padding; the mask drops alpha.
    auto px = [&](int x, int y) { return static_cast<const Uint32*>(shot->pixels)[y * shot->w + x] & 0xFFFFFF; };
    EXPECT_EQ(px(400, 480), 0x336699u);
    EXPECT_EQ(px(5, 480), 0u);
    EXPECT_EQ(px(795, 480), 0u);
}
