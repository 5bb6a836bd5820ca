#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/core/Routine.h"
#include "tilematch/Booster.h"

class Animation;
class GameObject;
class Image;
class MahjongGameManager;
class ParticleSystem;
class SpriteRenderer;
class Text;

// The three boosters of a stage: their buttons and stocks, the vignette and flying effects, the
// booster tutorial of the first level after the tutorial, and the free erase of a continue. The
// tray and the field builder carry the boosters out when asked through the events below.
class BoosterController : public Component {
    TC_COMPONENT(BoosterController)
public:
    static constexpr int kBoomerang = 0, kShuffle = 1, kEraser = 2;

    // What the scene builder made for the boosters. The tutorial's panel, text and hand may be left
    // out where no booster tutorial can run.
    struct Parts {
        std::array<Booster::Parts, 3> boosters;  // Boomerang, Shuffle, Eraser
        SpriteRenderer* vignette = nullptr;
        SpriteRenderer* boomerang = nullptr;
        SpriteRenderer* dice = nullptr;    // with a particle child
        SpriteRenderer* eraser = nullptr;  // with a looping animation and a particle child
        Image* pointer = nullptr;          // the ring where the hand points
        Image* hand = nullptr;
        GameObject* tutorPanel = nullptr;
        Text* tutorText = nullptr;
        MahjongGameManager* gameManager = nullptr;
        std::array<GameObject*, 2> bottomPans{};  // the tutorial's bar, the boosters' bar
    };
    // Takes the pieces from the scene builder, before Awake.
    void Bind(const Parts& parts);

    std::array<Booster, 3> boosters;  // Boomerang, Shuffle, Eraser
    Ref<SpriteRenderer> vignette;
    Ref<SpriteRenderer> boomerang;
    Ref<SpriteRenderer> dice;    // with a particle child
    Ref<SpriteRenderer> eraser;  // with a looping animation and a particle child
    Ref<Image> pointer;
    Ref<Text> tutorText;
    std::vector<std::string> tutorLines;
    Ref<MahjongGameManager> gameManager;
    std::array<Ref<GameObject>, 2> bottomPans;
    bool tutorInProcess = false;

    static inline Event<> OnBoomerangRequested;
    static inline Event<> OnShuffleRequested;
    static inline Event<> OnEraserRequested;
    static inline Event<Vector3, Vector3> OnBoomerangActive;
    static inline Event<> OnShuffleActive;
    static inline Event<Vector3, Vector3> OnEraserActive;
    static inline Event<> OnBoomerang;
    static inline Event<> OnShuffle;
    static inline Event<> OnEraser;
    static inline Event<> OnBoosterEnd;
    static inline Event<> OnBoomerangDenied;
    static inline Event<> OnShuffleDenied;
    static inline Event<> OnEraserDenied;

    void StartGame();
    void ReviveGame();
    void EndGame(bool state);
    void Boomerang();
    void Shuffle();
    void Eraser();
    bool ActivateBonus(int id);
    void AdActivateBonus(int id);
    void AddBoosters();
    void BoomerangDenied() { DenyBonus(kBoomerang); }
    void ShuffleDenied() { DenyBonus(kShuffle); }
    void EraserDenied() { DenyBonus(kEraser); }
    void StartBoomerangEffect(Vector3 from, Vector3 to);
    void StartShuffleEffect();
    void StartEraserEffect(Vector3 from, Vector3 to);
    void BoosterEnd() {}
    // A refund of a use the tray or the field could not carry out: the stock comes back, the
    // vignette goes, the button shakes with the deny sound. Nothing else that runs is stopped.
    void DenyBonus(int id);
    // A press with an empty stock: the button shakes with the deny sound.
    void Refused(int id);
    // Ends the booster tutorial wherever it is, leaving the level playable.
    void StopTutorial();

    // The world position of a booster's button (the effects start and end there).
    Vector3 ButtonWorld(int id) const;

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;

private:
    void Subscribe();
    // Every booster re-reads its saved stock (after a premium pack was granted).
    void RecountStocks();
    void InitAll();
    void SetButtonsInteractable(bool on);
    void RunVignette(float alpha, float total);
    void Shake(int id);
    Routine Vignette(float alpha, float total);
    Routine BoomerangEffect(Vector3 from, Vector3 to);
    Routine ShuffleEffect();
    Routine EraserEffect(Vector3 from, Vector3 to);
    Routine BoosterTutorial();
    Routine PointingStep(int id);
    Routine ContinueSequence();
    void CountTap(int, int) { ++tutorTaps_; }
    void NoteStageEnd(bool) { stageEnded_ = true; }

    Ref<Image> hand_;
    Ref<GameObject> tutorPanel_;
    RoutineId vignette_, boomerangFx_, shuffleFx_, eraserFx_, tutorial_, pointing_;
    std::vector<Connection> gameConnections_;  // from a stage's start or continue to its end
    Connection onStageEnd_, onTutorTap_;       // the booster tutorial's counting
    int taught_ = 0;                           // boosters taught so far, in teaching order
    int tutorTaps_ = 0;
    bool stageEnded_ = false;
    bool pressed_ = false;
    float pointerAlpha_ = 1;
    static inline const ResetOnEngineReset resets_{OnBoomerangRequested, OnShuffleRequested, OnEraserRequested,
                                                   OnBoomerangActive,    OnShuffleActive,    OnEraserActive,
                                                   OnBoomerang,          OnShuffle,          OnEraser,
                                                   OnBoosterEnd,         OnBoomerangDenied,  OnShuffleDenied,
                                                   OnEraserDenied};
};
