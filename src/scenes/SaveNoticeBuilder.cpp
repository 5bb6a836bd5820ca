/*
 * Builds the save banner on a canvas of its own and returns the existing one on later calls, as
 * long as SaveNotice::saveNotice still points at a live notice. The banner starts invisible; the
 * SaveNotice component receives its node, fade group, text and icon, and works with those from
 * then on.
 */
#include "scenes/SaveNoticeBuilder.h"

#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "scenes/ui/UiKit.h"
#include "shell/SaveNotice.h"

using namespace UiKit;
using namespace Palette;

namespace {
constexpr const char* kIcons = R"({"sprites": {
  "SaveNoticeFull": {"emoji": "💾", "w": 80, "h": 80, "ppu": 100},
  "SaveNoticeRetry": {"emoji": "⏳", "w": 80, "h": 80, "ppu": 100},
  "SaveNoticeReadOnly": {"emoji": "🔒", "w": 80, "h": 80, "ppu": 100}
}})";

// Above everything but the transition curtain's own order, just under the top bars of the cafe and
// the tile-match level.
constexpr int kSortingOrder = 1100;
constexpr float kTopGap = 262;  // canvas pixels from the top of the screen to the banner's centre
constexpr float kWidth = 880;
constexpr float kHeight = 104;
}  // namespace

SaveNotice* SaveNoticeBuilder::Ensure() {
    // A notice already being destroyed counts as absent, so a new one is built rather than handing
    // out a dying object.
    if (SaveNotice::saveNotice && !SaveNotice::saveNotice->IsDestroying()) return SaveNotice::saveNotice.get();
    LoadSprites(kIcons, "SaveNoticeFull", "save notice");
    Engine::BuildScope scope;
    Transform& canvas = MakeCanvas("SaveNotice", kSortingOrder);
    // Positions count from the canvas centre, whose top edge is at 960, so the banner's centre
    // lands at 960 - 262 = 698.
    GameObject* banner = UiNode("Banner", canvas, {0, 960 - kTopGap}, {kWidth, kHeight});
    auto* group = banner->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    // An invisible banner must not swallow taps meant for the scene beneath it.
    group->blocksRaycasts = false;
    Picture(banner, "HudPill", kCocoa);
    Image* icon = Picture(UiNode("Icon", banner->transform, {-kWidth / 2 + 66, 3}, {72, 72}), "SaveNoticeFull");
    icon->preserveAspect = true;
    Text* text = Label(UiNode("Message", banner->transform, {36, 4}, {kWidth - 190, kHeight - 30}), "", 40,
                       Color::white(), Font::Body, 28);
    Outline(text, kCocoa, 2);

    auto* notice = canvas.gameObject.AddComponent<SaveNotice>();
    notice->banner = banner;
    notice->fade = group;
    notice->message = text;
    notice->icon = icon;
    return notice;
}
