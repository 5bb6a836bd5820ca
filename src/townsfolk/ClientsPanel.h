#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Animation;
class Button;
class CanvasGroup;
class ClientHolder;
class ClientsAffection;
class GameObject;
class ParticleSystem;
class ScrollRectEnsureVisible;
class Transform;
struct Sprite;

// The townsfolk album of the cafe: one card per townsperson, the end-of-day progress display that
// lifts each townsperson who gained affection out of the album and fills their hearts point by point,
// and the affection ad boost.
class ClientsPanel : public Component {
    TC_COMPONENT(ClientsPanel)
public:
    // What the scene builder made of the album.
    struct Parts {
        GameObject* panel = nullptr;
        GameObject* itemsParent = nullptr;
        std::function<ClientHolder*(Transform& grid)> cardTemplate;
        ClientHolder* clientDisplayed = nullptr;
        CanvasGroup* clientDisplayedGroup = nullptr;
        CanvasGroup* clientDisplayedPanel = nullptr;
        ParticleSystem* clientDisplayedParticles = nullptr;
        ParticleSystem* newClientParticles = nullptr;
        GameObject* skipTitle = nullptr;
        Button* panelBlocker = nullptr;
        CanvasGroup* panelBlockerGroup = nullptr;
        GameObject* panelControls = nullptr;
        ScrollRectEnsureVisible* scroll = nullptr;
    };
    void Bind(const Parts& parts);

    Ref<ClientsAffection> clientsAffection;
    Ref<GameObject> itemsParent;
    // Builds a fresh card in the grid (the album's card template).
    std::function<ClientHolder*(Transform& grid)> cardTemplate;
    std::vector<Ref<ClientHolder>> clientHolders;
    std::vector<const Sprite*> spriteAtlas;
    std::vector<int> affectionBuffer;
    std::map<std::string, int> clients;

    // The enlarged copy of the progress display, its fade group, its panel's fade group and its home.
    Ref<ClientHolder> clientDisplayed;
    Ref<CanvasGroup> clientDisplayedGroup;
    Ref<CanvasGroup> clientDisplayedPanel;
    Ref<ParticleSystem> clientDisplayedParticles;
    Vector3 displayedHome;
    Vector3 displayedHomeScale{1, 1, 1};

    Ref<ParticleSystem> newClientParticles;
    Ref<GameObject> skipTitle;
    Ref<Button> panelBlocker;
    Ref<CanvasGroup> panelBlockerGroup;
    // The panel's own controls (close button, roulette button), hidden during the display.
    Ref<GameObject> panelControls;
    Ref<ScrollRectEnsureVisible> scroll;
    // What slides in and out; the panel itself stays on an active object so that it starts.
    Ref<GameObject> panel;

    float flowDur = 0.45f;
    float flowDurOrig = 0.45f;
    bool skip = false;
    bool shown = false;
    bool roulerUsed = false;

    Event<> OnClosed;
    // Raised when the album opens, for the roulette it hosts to prepare itself.
    Event<> OnOpened;

    bool ShowProgress();
    // Someone crossed into a new heart since the display last ran.
    bool HeartGained() const;
    void ShowProgressForce();
    void ActivateAchievementsPanel();
    void DeactivateAchievementsPanel();
    void UpdateItems();
    void RebuildItems();
    void Skip();
    void MarkUseRoulette() { roulerUsed = true; }
    void SetAffectionBooster(float mod);
    bool IsDisplaying() const { return displaying_; }
    // Slid in (or sliding in).
    bool IsOpen() const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine ShowItems(float waitTime);
    Routine Progress();
    void Slide(float x);
    int PointsOf(const std::string& name) const;
    bool TalksNext(const std::string& name) const;
    bool displaying_ = false;
    bool open_ = false;  // last asked to slide in, not out
    bool built_ = false;
};
