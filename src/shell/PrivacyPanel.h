#pragma once
#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Object.h"

class ConsentSwitch;
class GameObject;
class Text;

// The settings' Privacy panel: the two switches of the privacy screen, applied at once (locked with
// a short reason under 16), the privacy notice, and "Delete my data": after a confirmation it
// empties what analytics holds, asks the collector to delete the install's data and starts a new
// install id; then it offers, separately, to reset the game's progress as well.
class PrivacyPanel : public Component {
    TC_COMPONENT(PrivacyPanel)
public:
    struct Parts {
        ConsentSwitch* analytics = nullptr;
        ConsentSwitch* ads = nullptr;
        Text* lockReason = nullptr;
        GameObject* notice = nullptr;  // the privacy notice, over the panel
        GameObject* confirmDelete = nullptr;
        GameObject* offerReset = nullptr;  // after the deletion: reset the progress too?
        GameObject* resetDone = nullptr;   // the progress is gone; restart to begin anew
    };
    void Bind(const Parts& parts);

    void Show();
    void Hide();
    void ToggleAnalytics();
    void TogglePersonalisedAds();
    void ShowNotice();
    void AskDelete();
    void ConfirmDelete();
    void CloseDialogs();
    void ResetProgress();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    void Refresh();
    Ref<ConsentSwitch> analytics_, ads_;
    Ref<Text> lockReason_;
    Ref<GameObject> notice_, confirm_, offer_, resetDone_;
    void OnPause(bool paused);
    Connection changed_;
    Connection paused_;
};
