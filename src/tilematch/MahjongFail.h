#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/core/Routine.h"

class Animation;
class BoosterController;
class GameObject;
class Image;
class MahjongGameManager;
class ParticleSystem;
class Text;

// The panel of a lost stage: continue the same field and tray for 10 gems or for a rewarded
// video (offered only when one is ready).
class MahjongFail : public Component {
    TC_COMPONENT(MahjongFail)
public:
    static constexpr int kPrice = 10;

    Ref<Animation> panelAnimation;
    Ref<Image> darkBG;
    Ref<GameObject> outOfGems;  // the video continue
    Ref<Animation> outOfGemAnim;
    Ref<GameObject> gemsWallet;
    Ref<Animation> gemsWalletAnim;
    Ref<Text> gemsWalletText;
    Ref<BoosterController> boosterController;
    Ref<MahjongGameManager> gameManager;
    Ref<ParticleSystem> gemsSplash;  // template
    // A continue was chosen: true = paid with gems, false = a video.
    static inline Event<bool> OnRevive;

    void ShowPanel(MahjongGameManager* manager);
    void HidePanel();
    void PaidContinueButton();
    void FreeContinueButton();
    // An attempt (a payment or a video) is running; further taps do nothing.
    bool Busy() const { return busy_; }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    int Gems() const;
    void ShowGems(int gems);
    void Continue(bool paid);
    void Splash(bool atAdBlock);
    Routine ShowSequence();
    Routine HideLater(float seconds);

    bool busy_ = false;
    bool shown_ = false;
    RoutineId hide_;
    static inline const ResetOnEngineReset resets_{OnRevive};
};
