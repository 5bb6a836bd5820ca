#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Button;
class Image;
class Text;
class TextField;
struct Sprite;

// The "Report a problem" form of the settings panel: the player picks what kind of problem it is,
// may type a few words, and Send saves the bundle (ProblemReport: their words, a picture of the
// screen as it was under the settings panel, the replay of the last minutes, the log) and says where
// it is and whether it goes to the studio. It rests one screen below, like the settings panel, whose
// pause holds the game while it is open.
class ProblemReportPanel : public Component {
    TC_COMPONENT(ProblemReportPanel)
public:
    Vector3 hiddenPos;
    std::vector<std::string> topics;        // the chips' texts
    std::vector<Ref<Button>> topicButtons;  // in the order of `topics`
    Ref<TextField> details;
    Ref<Button> sendButton;
    Ref<GameObject> form;
    Ref<GameObject> thanks;
    Ref<Text> sentNote;            // whether the report goes to the studio
    Ref<Text> savedPath;           // where it is on the device
    Ref<GameObject> coveredPanel;  // left out of the picture (the settings panel)
    const Sprite* chipSprite = nullptr;
    const Sprite* pickedChipSprite = nullptr;
    Color chipLip;
    Color pickedChipLip;
    int picked = -1;
    std::string lastReport;  // the path of the bundle saved last

    void Show();
    void Hide();
    void Pick(int index);
    void Send();

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;

private:
    void ShowPicked();
    std::string screenshot_;
};
