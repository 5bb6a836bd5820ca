#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Image;
class Text;

// The first scene: loads the start screen in the background and shows its progress with a bar and
// a few messages. The start screen opens once the privacy question is answered.
class LoadingScene : public Component {
    TC_COMPONENT(LoadingScene)
public:
    Ref<Text> progressText;
    Ref<Image> progressBar;
    std::vector<std::string> progressMessages;
    bool loading = false;
    float progress = 0;

    // The messages authored in "Shell/LoadingMessages"; a fallback list when that is missing.
    static std::vector<std::string> LoadMessages();
    void Inspect(nlohmann::json& out) const override;

protected:
    void Start() override;

private:
    Routine Load();
    void Show(size_t index);
    size_t shown_ = 0;
};
