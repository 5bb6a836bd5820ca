/*
 * Takes a picture of the game, lets the player choose a topic and add words, and saves it all as
 * one report. Show resets the form and takes the picture, Pick sets the topic, and Send saves the
 * report and swaps the form for the thanks page. The picture is kept from Show to Send because by
 * then this form covers the screen.
 */
#include "shell/ProblemReportPanel.h"

#include <nlohmann/json.hpp>

#include "analytics/CrashUploader.h"
#include "analytics/ProblemReport.h"
#include "engine/automation/ScreenCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiInspect.h"
#include "shell/Tweening.h"

namespace {
constexpr float kSlideSeconds = 0.45f;
// Half the reference screen: enough to read the screen, a tenth of the bytes.
constexpr int kPictureWidth = 540;
constexpr int kPictureHeight = 960;
}  // namespace

void ProblemReportPanel::Awake() { hiddenPos = transform.position(); }

void ProblemReportPanel::Show() {
    // The picture shows the game as it was, not the settings panel over it.
    GameObject* covered = coveredPanel.get();
    // Remembering the state means that a panel which was already hidden is not switched on
    // afterwards.
    const bool wasActive = covered && covered->activeSelf();
    if (wasActive) covered->SetActive(false);
    std::string why;
    // Emptied first, so that a failed capture cannot leave the picture of an earlier report. A
    // failure is only logged; the form opens all the same.
    screenshot_.clear();
    if (!ScreenCapture::Png(kPictureWidth, kPictureHeight, screenshot_, why))
        Log::Warning("problem report: no picture of the screen (" + why + ")");
    if (wasActive) covered->SetActive(true);

    picked = -1;
    if (details) details->SetTextWithoutNotify("");
    if (form) form->SetActive(true);
    if (thanks) thanks->SetActive(false);
    // Has to follow the reset of picked: with -1 no chip is highlighted and the send button is
    // disabled.
    ShowPicked();
    Tweening::LocalMove(transform, {0, 0, 0}, kSlideSeconds, true);
}

void ProblemReportPanel::Hide() {
    if (details) details->Blur();
    Tweening::Move(transform, hiddenPos, kSlideSeconds, true);
}

void ProblemReportPanel::Pick(int index) {
    // Send uses picked as an index into topics, so an index outside the list is ignored and the
    // earlier pick stands.
    if (index < 0 || index >= static_cast<int>(topics.size())) return;
    picked = index;
    ShowPicked();
}

void ProblemReportPanel::ShowPicked() {
    for (size_t i = 0; i < topicButtons.size(); ++i) {
        Button* chip = topicButtons[i].get();
        if (!chip) continue;
        const bool on = static_cast<int>(i) == picked;
        // The face changes only when both sprites are set; with one missing, a chip could not
        // change back.
        if (auto* face = chip->gameObject.GetComponent<Image>(); face && chipSprite && pickedChipSprite)
            face->sprite = on ? pickedChipSprite : chipSprite;
        if (auto* label = chip->gameObject.GetComponentInChildren<Text>())
            label->outlineColor = on ? pickedChipLip : chipLip;
    }
    if (sendButton) sendButton->interactable = picked >= 0;
}

void ProblemReportPanel::Send() {
    if (picked < 0) return;
    if (details) details->Blur();
    ProblemReport::Contents contents;
    contents.topic = topics[static_cast<size_t>(picked)];
    contents.text = details ? details->text : std::string();
    contents.screenshotPng = screenshot_;
    auto saved = ProblemReport::Save(contents);
    // A failed save leaves the path empty, so no older report's path is shown.
    lastReport = saved.value_or("");
    // The note promises sending only if the report was saved, uploading is allowed and a collector
    // address is configured. If any of these is missing, a saved report is described as kept on
    // the device.
    const bool leaves = saved && CrashUploadAllowed() && !Settings::GetString("crash_collector_url").empty();
    if (sentNote)
        sentNote->text = !saved   ? "Your report could not be saved just now: the device may be full."
                         : leaves ? "It is on its way to us, with a picture of the screen and the last minutes of "
                                    "play."
                                  : "It is kept on this device, with a picture of the screen and the last minutes "
                                    "of play. A tester can attach it by hand:";
    if (savedPath) savedPath->text = lastReport;
    // The thanks page also opens after a failed save, since the note telling of the failure is on
    // it.
    if (form) form->SetActive(false);
    if (thanks) thanks->SetActive(true);
}

void ProblemReportPanel::Inspect(nlohmann::json& out) const {
    out["hiddenPos"] = nlohmann::json::array({hiddenPos.x, hiddenPos.y, hiddenPos.z});
    out["topics"] = topics;
    out["picked"] = picked;
    out["details"] = UiInspect::PathOf(details.get());
    out["sendButton"] = UiInspect::PathOf(sendButton.get());
    out["form"] = UiInspect::PathOf(form.get());
    out["thanks"] = UiInspect::PathOf(thanks.get());
    out["lastReport"] = lastReport;
    out["hasPicture"] = !screenshot_.empty();
}
