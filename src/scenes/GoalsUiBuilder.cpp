#include "scenes/GoalsUiBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Animation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "goals/GoalsAutomation.h"
#include "goals/QuestHolder.h"
#include "goals/QuestSystem.h"
#include "scenes/ui/UiKit.h"

using namespace UiKit;
using namespace Palette;

namespace {
// The reward popup: a card that pops in over everything, holds its reward for a moment and fades.
void BuildPopup(QuestSystem& quests) {
    // A canvas of its own at the root, kept with the run-long quest system.
    GameObject* root = GameObject::Create("QuestRewardPopup");
    SceneManager::DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = 60;
    root->transform.size = {1080, 1920};
    Dim(UiNode("Veil", root->transform, {0, 0}, {1080, 1920}), 0.35f);

    GameObject* card = UiNode("Card", root->transform, {0, 80}, {760, 760});
    card->AddComponent<CanvasGroup>();
    Picture(UiNode("Glow", card->transform, {0, 150}, {720, 720}), "Glow");
    Card("Panel", card->transform, {0, -60}, {700, 560});
    GameObject* header = UiNode("Caption", card->transform, {0, 210}, {620, 150});
    Ribbon(header->transform, {0, 0}, "Quest complete!", kCoral);
    Image* picture = Picture(UiNode("Picture", card->transform, {0, 10}, {230, 230}), "Star");
    picture->preserveAspect = true;
    Text* reward = Label(UiNode("Reward", card->transform, {0, -200}, {620, 140}), "", 54, kCocoa);

    auto* anim = card->AddComponent<Animation>();
    anim->AddClip(AnimationClip("Show", 2.6f)
                      .Scale({{0, {0.3f, 0.3f, 1}}, {0.3f, {1.08f, 1.08f, 1}}, {0.45f, {1, 1, 1}}, {2.6f, {1, 1, 1}}})
                      .Alpha({{0, 0}, {0.2f, 1}, {2.2f, 1}, {2.6f, 0}})
                      .On("Glow")
                      .RotationZ({{0, 0.f}, {2.6f, 40.f}}));
    quests.rewardPopup = root;
    quests.popupAnimation = anim;
    quests.popupImage = picture;
    quests.popupCompleteCaption = header;
    quests.popupText = reward;
    root->SetActive(false);
}
}  // namespace

void GoalsUiBuilder::Install() {
    if (QuestSystem::Instance) return;
    GoalsAutomation::Register();
    BuildPopup(*QuestSystem::Ensure());
}

QuestHolder* GoalsUiBuilder::QuestCard(Transform& canvas) {
    GameObject* host = UiNode("QuestHolder", canvas, CanvasPoint(105, 480), {170, 200});
    auto* holder = host->AddComponent<QuestHolder>();

    GameObject* card = Card("Card", host->transform, {0, 0}, {170, 200});
    Button* tap = card->AddComponent<Button>();
    tap->onClick.AddListener([holder] { holder->ShowInfo(); }, nullptr, holder);
    Image* picture = Picture(UiNode("Picture", card->transform, {0, 24}, {110, 110}), "Star");
    picture->preserveAspect = true;
    Image* fill = ProgressBar("Bar", card->transform, {0, -62}, {140, 40}, kMint, 0);
    Text* count = Outline(Label(UiNode("Count", *fill->transform.parent(), {0, 2}, {130, 36}),
                                "0/0", 28, Color::white()),
                          kCocoa);
    GameObject* tick = UiNode("Complete", card->transform, {58, 74}, {64, 64});
    Picture(tick, "Check", kLeafDark);

    // The description tooltip beside the card, opened by a tap.
    GameObject* tip = UiNode("Tooltip", card->transform, {300, 0}, {400, 170});
    tip->AddComponent<CanvasGroup>();
    Picture(tip, "SpeechBubble", kCream);
    Text* description = Label(UiNode("Description", tip->transform, {0, 0}, {350, 130}), "", 34, kInk, Font::Body);
    auto* tipAnim = tip->AddComponent<Animation>();
    tipAnim->AddClip(AnimationClip("Show", 0.25f).Scale({{0, {0, 0, 1}}, {0.25f, {1, 1, 1}}}).Alpha({{0, 0}, {0.25f, 1}}));
    tip->transform.localScale = {0, 0, 1};

    // The day-start notice over the counter, below the day banner; it shrinks into the card.
    GameObject* notice = UiNode("Notice", host->transform, {540 - 105.f, 480 - 1180.f}, {860, 260});
    Picture(notice, "Panel", kCream);
    Ribbon(notice->transform, {0, 120}, "New task", kCoral);
    Text* noticeText = Label(UiNode("Text", notice->transform, {0, -20}, {780, 150}), "", 44, kCocoa);
    notice->SetActive(false);

    holder->card = card;
    holder->description = description;
    holder->progressText = count;
    holder->progressBar = fill;
    holder->picture = picture;
    holder->completeIcon = tick;
    holder->noticePanel = notice;
    holder->noticeText = noticeText;
    holder->tooltip = tipAnim;
    return holder;
}
