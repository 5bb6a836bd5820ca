#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Animation;
class CanvasGroup;
class GameObject;
class Image;
class ParticleSystem;
struct Sprite;

// One card of the townsfolk album: the portrait (a silhouette until first met), three hearts filled
// by affection, and a talk marker while a dialog waits.
class ClientHolder : public Component {
    TC_COMPONENT(ClientHolder)
public:
    // One heart of the row: its picture, heartbeat, particles and closing burst.
    struct Heart {
        Ref<Image> image;
        Ref<Animation> heartbeat;
        Ref<ParticleSystem> particles;
        Ref<ParticleSystem> burst;
    };
    // What the card's prefab made.
    struct Parts {
        Image* image = nullptr;
        GameObject* frame = nullptr;  // around the portrait
        GameObject* heartParent = nullptr;
        CanvasGroup* canvasGroup = nullptr;  // the hearts row's
        std::vector<Heart> hearts;
        GameObject* eventPanel = nullptr;
    };
    void Bind(const Parts& parts);

    Ref<Image> image;
    Ref<GameObject> frame;  // where the progress display's copy lifts off the card
    Ref<GameObject> heartParent;
    std::vector<Heart> hearts;
    Ref<GameObject> eventPanel;
    Ref<CanvasGroup> canvasGroup;
    int currentHeart = 0;

    void SetItemParams(const Sprite* sprite, int affection);
    void UpdateParams(int affection);
    void SetAffection(int affection);
    void ClearHeart();
    void SetEventPanel(bool state);
    std::string GetName() const;
    const Sprite* GetSprite() const;

    // The heart effects of the progress display.
    void StartHeart(int index);
    void StopHeart(int index, bool burst);

    void Inspect(nlohmann::json& out) const override;
};
