#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;
class Image;

// The capture mode's tap player: replays a timed list of taps with a visible cursor once the day's
// banner starts, and lets the recorder steer that cursor and tap from the keyboard.
class FakeClicker : public Component {
    TC_COMPONENT(FakeClicker)
public:
    struct ClickSeq {
        float waitBefore = 0;  // seconds after the tap before
        Ref<GameObject> positionToClick;
    };

    std::string left = "Left", right = "Right", up = "Up", down = "Down", click = "Space";
    Ref<Image> fakeCursor;  // on a full-screen canvas
    float moveSpeed = 5;    // canvas pixels per frame
    std::vector<ClickSeq> clickSeq;

    void StartProcess();
    // Puts the cursor at `pos` (world) and feeds the touch to whatever tap area lies there, at that
    // area's own position: pressed or released. False when nothing is there.
    bool ClickAt(Vector3 pos, bool pressed);
    // A whole tap: press, then release at the same point.
    bool TapAt(Vector3 pos);
    int tapsSent() const { return tapsSent_; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;
    void Update() override;

private:
    Routine Replay();
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    void PutCursor(Vector2 screen);
    Vector2 CursorScreen() const;
    int tapsSent_ = 0;
    int replayed_ = 0;
    bool replaying_ = false;
    Connection onDayStartAnim_;
};
