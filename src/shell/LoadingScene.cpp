/*
 * Loads the start scene in the background while showing progress, and holds its activation until
 * the privacy question is answered. Everything runs in the Load routine that Start launches; Show
 * changes the message. The text and the bar are both optional.
 */
#include "shell/LoadingScene.h"

#include <nlohmann/json.hpp>

#include "analytics/ConsentState.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInspect.h"
#include "shell/SceneId.h"

std::vector<std::string> LoadingScene::LoadMessages() {
    std::vector<std::string> messages;
    if (const nlohmann::json* json = Content::LoadJson("Shell/LoadingMessages")) {
        if (json->contains("progressMessages") && (*json)["progressMessages"].is_array())
            for (const auto& m : (*json)["progressMessages"])
                if (m.is_string()) messages.push_back(m.get<std::string>());
    }
    // A missing asset, a missing key and a list without strings all end here, so the result is
    // never empty.
    if (messages.empty()) {
        Log::Warning("loading messages missing from the content; using the built-in ones");
        messages = {"Warming up the oven...", "Brewing the coffee...", "Setting the tables...", "Open!"};
    }
    return messages;
}

void LoadingScene::Start() { StartRoutine(Load()); }

void LoadingScene::Show(size_t index) {
    if (progressMessages.empty()) return;
    // Fewer messages than the load expects: never read past the last one.
    if (index >= progressMessages.size()) index = progressMessages.size() - 1;
    shown_ = index;
    if (progressText) progressText->text = progressMessages[index];
}

Routine LoadingScene::Load() {
    loading = true;
    Show(0);
    float threshold = 0.33f;
    size_t next = 1;
    Ref<AsyncOperation> operation = SceneManager::LoadSceneAsync(BuildIndex(SceneId::Start));  // a later load frees it
    // Without this the start scene could open by itself as soon as it was ready, ahead of the
    // privacy answer.
    if (operation) operation->allowSceneActivation = false;
    co_await Wait::Seconds(0.1);
    // The reference is checked every round because the operation can be freed during a wait.
    while (operation && !operation->isDone && progress < 0.9f) {
        progress = operation->progress;
        if (progress > threshold) {
            Show(next++);
            // The thresholds run 0.33, 0.66, 1.32, so the loop shows messages 1 and 2 at most; the
            // last message waits for the end.
            threshold *= 2;
        }
        if (progressBar) progressBar->fillAmount = progress;
        co_await Wait::FixedStep();
    }
    co_await Wait::Seconds(0.2);
    if (progressBar) progressBar->fillAmount = 1;
    // The privacy screen over the loading card is answered before the game goes on.
    ConsentState::EnsureLoaded();
    co_await Wait::Until([] { return !ConsentState::NeedsAnswer(); });
    if (operation) operation->allowSceneActivation = true;
    else Log::Error("the start screen is not registered");
    if (!progressMessages.empty()) Show(progressMessages.size() - 1);
    loading = false;
    progress = 0;
}

void LoadingScene::Inspect(nlohmann::json& out) const {
    out["progressText"] = UiInspect::PathOf(progressText.get());
    out["progressBar"] = UiInspect::PathOf(progressBar.get());
    out["progressMessages"] = progressMessages;
    out["loading"] = loading;
    out["progress"] = progress;
}
