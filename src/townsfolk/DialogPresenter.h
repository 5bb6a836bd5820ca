#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Animation;
class GameObject;
class SpriteRenderer;
class Text;
struct Sprite;

// What the cafe's dialog presenter and the tutorial's character share: the speaker's picture, the
// speech bubble and its typewriter, the show and hide animations and the readiness rule.
class DialogPresenter : public Component {
public:
    Ref<Text> textBox;
    float typeDelay = 0.02f;
    float typeDelayOrigin = 0.02f;
    const Sprite* altSprite = nullptr;
    bool typing = false;
    bool animating = false;
    Ref<SpriteRenderer> characterImage;
    Ref<GameObject> bubble;
    Vector3 bubbleScale{1, 1, 1};

    // Content wiring for AppearAsClient: the client behaviour on this object and its set-up for
    // queue position 0.
    Ref<Component> clientBehaviour;
    std::function<void()> clientSetUp;

    // True when a tap may step on. While typing it answers false and hurries the text to its end.
    bool AbleToType();
    void Type(int id);
    void ShowCharacter();
    void HideCharacter();
    void HideCharacterInstant();
    void ShowBubble();
    void HideBubble();
    void SetSprite(const std::string& spriteName);
    void SetSprite(const Sprite* sprite);
    void SetAltSprite();
    void AppearAsClient();
    void ReappearAsCharacter();
    virtual void TransformToMahjong() = 0;
    virtual void TransformToCafe() = 0;

    // Whether the look is the big one of TransformToMahjong.
    bool bigForm() const { return bigForm_; }

protected:
    void Awake() override;
    // The words of entry `id`; nothing when there is no such entry.
    virtual const std::string* TextFor(int id) const = 0;
    // The cafe presenter waits for an earlier text; the tutorial's starts at once.
    virtual bool WaitsForEarlierText() const = 0;
    virtual Routine ShowBubbleRoutine() = 0;
    // Bubble size the speaker's show grows the bubble to.
    virtual Vector3 BubbleSizeForShow() const = 0;

    Routine ShowCharacterRoutine();
    Routine HideCharacterRoutine();
    Routine HideBubbleRoutine();
    Routine Typewriter(std::string text);
    Routine BubblePop(Vector3 size, float scaleTime, float hopHeight, float hopTime);
    Animation* Idle() const;
    void InspectShared(nlohmann::json& out) const;

    bool bigForm_ = false;
    // Where and how big the speaker's picture stands when shown, in its parent's space.
    Vector3 imageRestPosition_{};
    Vector3 imageRestScale_{1, 1, 1};
    int typeRuns_ = 0;
};
