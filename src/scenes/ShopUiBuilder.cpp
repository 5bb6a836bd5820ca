/*
 * Builds the premium shop in code: the panel with its category lists, the currency popup, the
 * strip of offers with their cards, the purchase announcement and the sandbox store's confirm
 * sheet. Packs come from the InAppShopItem catalogue, while the layout JSON decides which of them
 * appear in which tab or offer. Every price button is tied to its pack by an IAPItemHolder, which
 * is also listed in the shop's shopItems when there is a shop. Install has to run before a
 * purchase can reach a store, and Panel calls it itself. Listeners written as lambdas hold Refs
 * and test them, since their targets may be gone by then.
 */
#include "scenes/ShopUiBuilder.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cafe/MoneyFlowEffect.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PrefStore.h"
#include "engine/tween/Animation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "scenes/ui/UiKit.h"
#include "shell/PrefKeys.h"
#include "shell/RealTimeTimer.h"
#include "shop/IAPItemHolder.h"
#include "shop/IAPOffer.h"
#include "shop/IAPOfferManager.h"
#include "shop/IAPPopup.h"
#include "shop/InAppShopItem.h"
#include "shop/MarketIAP.h"
#include "shop/MarketItem.h"
#include "shop/SandboxStore.h"
#include "shop/ShopAutomation.h"
#include "shop/StoreConfirmSheet.h"

using namespace UiKit;
using namespace Palette;

namespace {
constexpr Color kRowFace(1.0f, 0.985f, 0.95f, 1);
constexpr Color kListFace(0.98f, 0.92f, 0.82f, 1);
constexpr Vector2 kRowSize{900, 250};
constexpr int kMinText = 18;
constexpr const char* kTestNote = "Test store \xC2\xB7 no real money is charged";

// Created on the first call and kept until the program ends, so the pointer handed to
// Store::SetCurrent stays valid across scenes.
SandboxStore& Sandbox() {
    static SandboxStore store;
    return store;
}

// What one content entry shows: its icon and its amount.
struct Piece {
    const Sprite* icon;
    // Empty means the icon stands alone: Contents then reserves no width and makes no label.
    std::string amount;
};

// Walks the content in its own order and turns each entry into one or more pieces. Currencies show
// the bare count, boosters and market items put a sign before it, and a market item that cannot be
// found adds nothing.
std::vector<Piece> PiecesOf(const InAppShopItem& pack) {
    std::vector<Piece> pieces;
    for (const Contained& c : pack.inAppContent) {
        const std::string count = std::to_string(c.count);
        switch (c.inAppType) {
            case InAppType::InAppTypes::Coin: pieces.push_back({SpriteOrNull("Coin"), count}); break;
            case InAppType::InAppTypes::Gem: pieces.push_back({SpriteOrNull("Gem"), count}); break;
            case InAppType::InAppTypes::Shuffle:
                pieces.push_back({SpriteOrNull("TileMatchDice"), "\xC3\x97" + count});
                break;
            case InAppType::InAppTypes::Eraser:
                pieces.push_back({SpriteOrNull("TileMatchEraser"), "\xC3\x97" + count});
                break;
            case InAppType::InAppTypes::Boomerang:
                pieces.push_back({SpriteOrNull("TileMatchBoomerang"), "\xC3\x97" + count});
                break;
            case InAppType::InAppTypes::NoADS: pieces.push_back({SpriteOrNull("ShopNoAds"), "No ads"}); break;
            case InAppType::InAppTypes::Character: {
                const auto& faces = pack.characterImages;
                // The faces come from the pack rather than from the entry, and at most three are
                // taken so that they fit the strip; five images still give three pieces.
                for (size_t i = 0; i < faces.size() && i < 3; ++i) pieces.push_back({faces[i], ""});
                break;
            }
            case InAppType::InAppTypes::MarketItem:
                // Named in the pack's line of items (ItemNames); the count sits by its picture.
                if (const MarketItem* item = MarketItem::Find(c.param))
                    pieces.push_back({item->image, "\xC3\x97" + count});
                break;
        }
    }
    return pieces;
}

// The names of the market items a pack holds, in content order: "Gold Cup · Gold Plate".
std::string ItemNames(const InAppShopItem& pack) {
    std::string names;
    for (const Contained& c : pack.inAppContent) {
        if (c.inAppType != InAppType::InAppTypes::MarketItem) continue;
        const MarketItem* item = MarketItem::Find(c.param);
        // Unknown items are skipped before the separator is added, so no stray dot appears at
        // either end or between names.
        if (!item) continue;
        names += (names.empty() ? "" : " \xC2\xB7 ") + item->itemName;
    }
    return names;
}

// The pack's contents as icons with their amounts: in one row centred in `size`, or (`columns` > 0)
// in a grid of that many columns from the top left, each cell `size`.
void Contents(Transform& parent, Vector2 at, Vector2 size, const InAppShopItem& pack, int fontSize, int columns = 0) {
    // Both layouts start from the same node. Without columns it keeps `size` and the row centres
    // its pieces; with columns it is resized below, because `size` then means a single cell.
    GameObject* strip = UiNode("Contents", parent, at, size);
    if (columns > 0) {
        auto* grid = strip->AddComponent<GridLayoutGroup>();
        grid->cellSize = size;
        grid->cellSpacing = {8, 4};
        grid->constraintCount = columns;
        // Room for two rows of cells. With cells of 124 by 56 and three columns the strip is (124
        // + 8) * 3 = 396 wide and 56 * 2 + 4 = 116 high.
        strip->transform.size = {(size.x + 8) * static_cast<float>(columns), size.y * 2 + 4};
        // Growing the node about its centre would push its left edge outwards, so it is shifted by
        // half the added width. For the 396 wide strip that is 198 - 62 = 136 to the right, which
        // leaves the left edge where a single cell at `at` would have it.
        strip->transform.localPosition.x += strip->transform.size.x / 2 - size.x / 2;
        strip->transform.localPosition.y -= size.y / 2;
    } else {
        auto* row = strip->AddComponent<HorizontalLayoutGroup>();
        row->spacing = 14;
        row->childAlignment = TextAnchor::MiddleCenter;
    }
    const float icon = size.y * 0.8f;
    for (const Piece& p : PiecesOf(pack)) {
        // An estimate of the text's width, made before any label exists: at font size 30, "500"
        // gives 30 * 0.62 * 3 + 6 = 61.8. The length is counted in bytes, so the two-byte sign
        // before booster counts adds the width of two characters.
        const float textWidth = p.amount.empty() ? 0.f : fontSize * 0.62f * static_cast<float>(p.amount.size()) + 6;
        GameObject* piece = UiNode("Piece", strip->transform, {0, 0},
                                   {columns > 0 ? size.x : icon + textWidth, size.y});
        if (columns > 0) {
            // Left-aligned in its cell.
            const float used = icon + textWidth;
            // Moves the used part to the cell's left edge. With 106.6 used of a 124 wide cell the
            // centre goes to (106.6 - 124) / 2 = -8.7, and both left edges meet.
            GameObject* inner = UiNode("Inner", piece->transform, {(used - size.x) / 2, 0}, {used, size.y});
            piece = inner;
        }
        // The icon shifts left by half the text's width and the text shifts right by half the
        // icon's, so the pair is centred as one block. With no text the shift is zero and the icon
        // sits in the middle.
        Image* image = PictureSlot(UiNode("Icon", piece->transform, {-textWidth / 2, 0}, {icon, icon}), "");
        image->sprite = p.icon;
        image->preserveAspect = true;
        if (!p.amount.empty()) {
            Text* amount = Label(UiNode("Amount", piece->transform, {icon / 2, 0}, {textWidth, size.y}), p.amount,
                                 fontSize, kCocoa, Font::Title, kMinText);
            amount->alignment = TextAnchor::MiddleLeft;
            // The width is only estimated, so wrapping is off to keep an amount from breaking onto
            // a second line.
            amount->wrap = false;
        }
    }
}

// The pack's picture in a round frame: a pile of coins or gems grows with the pack.
void PackPicture(Transform& parent, Vector2 at, float diameter, const InAppShopItem& pack) {
    GameObject* frame = UiNode("Frame", parent, at, {diameter, diameter});
    Picture(frame, "ButtonRound", kCaramel)->color = Color(1, 1, 1, 0.92f);
    // The counts decide between a drawn pile and the pack's own image. Anything that is neither
    // coins nor gems, whatever its count, goes into `other` and rules the pile out.
    int coins = 0, gems = 0, other = 0;
    for (const Contained& c : pack.inAppContent) {
        if (c.inAppType == InAppType::InAppTypes::Coin) coins = c.count;
        else if (c.inAppType == InAppType::InAppTypes::Gem) gems = c.count;
        else ++other;
    }
    // True for a pack of coins alone or gems alone. Coins and gems together make both comparisons
    // true, hence equal, and the pack falls back to its image, as it does when neither is present.
    const bool pile = other == 0 && (coins > 0) != (gems > 0);
    if (!pile) {
        Image* image = PictureSlot(UiNode("Image", frame->transform, {0, 4}, {diameter * 0.66f, diameter * 0.66f}), "");
        image->sprite = pack.image;
        image->preserveAspect = true;
        return;
    }
    // The pile grows with the pack: one, three or five pieces.
    const int amount = coins > 0 ? coins : gems;
    const int big = coins > 0 ? 5000 : 400, medium = coins > 0 ? 1000 : 100;
    // 1200 coins reach the medium step of 1000 and give three pieces, while 400 gems reach the big
    // step and give five. Both limits are inclusive.
    const int count = amount >= big ? 5 : amount >= medium ? 3 : 1;
    const char* icon = coins > 0 ? "Coin" : "Gem";
    static const Vector2 one[] = {{0, 0}};
    static const Vector2 three[] = {{-26, -16}, {26, -16}, {0, 22}};
    static const Vector2 five[] = {{-36, -24}, {0, -28}, {36, -24}, {-18, 14}, {18, 14}};
    // The chosen table must hold at least `count` spots, since the loop below indexes it without
    // another check.
    const Vector2* spots = count == 5 ? five : count == 3 ? three : one;
    const float size = count == 1 ? diameter * 0.58f : diameter * 0.4f;
    for (int i = 0; i < count; ++i) {
        const Vector2 p = spots[i];
        // The spots are laid out for a frame 200 across and scaled to the real one: at diameter
        // 190, k is 0.95 and an x of -36 becomes -34.2.
        const float k = diameter / 200;
        Picture(UiNode(icon, frame->transform, {p.x * k, p.y * k + 4}, {size, size}), icon);
    }
}

// The former price, struck through by a line of its own as wide as the price.
GameObject* FormerPrice(Transform& parent, Vector2 at, Vector2 size, int fontSize) {
    GameObject* holder = UiNode("OldCost", parent, at, size);
    // The price text starts empty; the caller passes the returned holder to an IAPItemHolder as
    // its oldCostHolder.
    Text* t = Label(UiNode("Price", holder->transform, {0, 0}, size), "", fontSize, kCaramel, Font::Title, kMinText);
    t->wrap = false;
    // The line hangs under the text rather than the holder, so it follows the text when that is
    // moved, scaled or hidden.
    GameObject* strike = UiNode("Strike", t->transform, {0, -2}, {size.x, 5});
    FlatRect(strike, kCoralDeep);
    strike->transform.localEulerAngles.z = -8;
    return holder;
}

// A corner badge ("-50%", "Best value").
void Badge(Transform& parent, Vector2 at, const std::string& text, Color colour, Color lip, float width = 170) {
    GameObject* badge = UiNode("Badge", parent, at, {width, 64});
    Picture(badge, "HudPill", colour)->color = colour;
    ButtonLabel(UiNode("Label", badge->transform, {0, 2}, {width - 24, 50}), text, 32, lip, kMinText);
    badge->transform.localEulerAngles.z = 6;
}

// Builds one pack's row and returns its holder. The row's own position does not matter, because
// the list's vertical layout places it. `badge` may be null, and it is ignored for packs that are
// not consumable.
IAPItemHolder* BuildRow(Transform& list, InAppShopItem* pack, MarketIAP* shop, const char* badge) {
    GameObject* row = UiNode(("Pack_" + pack->assetName).c_str(), list, {0, 0}, kRowSize);
    Picture(row, "Panel", kRowFace)->color = kRowFace;
    PackPicture(row->transform, {-330, 0}, 190, *pack);
    Text* title = Label(UiNode("Title", row->transform, {-20, 62}, {400, 60}), pack->itemName, 42, kCocoa, Font::Title,
                        kMinText);
    title->alignment = TextAnchor::MiddleLeft;
    // The 62 is half of the 124 wide cell, so the first cell's left edge stands at x -210. The
    // three columns keep the contents clear of the buy button on the right.
    Contents(row->transform, {-210 + 62, 0}, {124, 56}, *pack, 30, 3);
    if (const std::string names = ItemNames(*pack); !names.empty()) {
        Text* line = Label(UiNode("ItemNames", row->transform, {-20, -62}, {400, 44}), names, 30, kCaramel, Font::Body,
                           kMinText);
        line->alignment = TextAnchor::MiddleLeft;
    }

    Button* buy = PillButton("BuyButton", row->transform, {305, -30}, {240, 116}, Pill::Green, "", 44);
    auto* holder = row->AddComponent<IAPItemHolder>();
    holder->shopItem = pack;
    IAPItemHolder::Parts parts;
    parts.purchaseButton = buy;
    // Relies on the node named "Frame" that PackPicture made above. The result of Find is used
    // unchecked, so renaming that node or building the picture later would break this line.
    parts.closing = &row->transform.Find("Frame")->gameObject;
    // One-time packs show a former price and the discount badge; consumable ones show a badge only
    // if the caller names one. The two badges never appear together.
    if (!pack->consumable) {
        parts.oldCostHolder = FormerPrice(row->transform, {305, 62}, {200, 48}, 36);
        Badge(row->transform, {-380, 100}, "-50%", kGold, kAmberDark);
    } else if (badge) {
        Badge(row->transform, {-360, 100}, badge, kBerry, kBerry, 220);
    }
    holder->Bind(parts);
    // With no shop the row is still bound to its pack, but it is not listed in any shop's
    // shopItems.
    if (shop) shop->shopItems.emplace_back(holder);
    return holder;
}

// Builds one category: a masked view that scrolls a column of pack rows. The node is left active
// here, so showing one list at a time is up to whoever holds the categories.
GameObject* BuildList(Transform& card, const char* name, const std::vector<InAppShopItem*>& packs, MarketIAP* shop) {
    GameObject* view = UiNode(name, card, {0, -40}, {940, 1240});
    FlatRect(view, kListFace, Taps::Catch);  // drags anywhere in the list scroll it
    view->AddComponent<Mask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    // The view is 1240 high, so 620 is its top edge. With the pivot set to the top as well, the
    // column hangs from there and grows downwards as fitContent adjusts its height to the rows.
    GameObject* items = UiNode("Items", view->transform, {0, 620}, {940, 1240});
    items->transform.pivot = {0.5f, 1};
    auto* column = items->AddComponent<VerticalLayoutGroup>();
    column->spacing = 18;
    column->paddingTop = 20;
    column->paddingBottom = 20;
    column->childAlignment = TextAnchor::UpperCenter;
    column->fitContent = true;
    scroll->content = &items->transform;
    // In a list of four consumable packs the one at index 3 gets the badge. A list of two gets
    // none, and neither does one whose last pack is not consumable.
    for (size_t i = 0; i < packs.size(); ++i) {
        // The last of a currency list is the best buy.
        const bool best = packs.size() > 2 && i + 1 == packs.size() && packs[i]->consumable;
        BuildRow(items->transform, packs[i], shop, best ? "Best value" : nullptr);
    }
    return view;
}

// Null means the layout is absent or is not a JSON object, and each caller has to cope: Panel then
// builds no tabs, and Offers returns a manager without offers.
const nlohmann::json* Layout() {
    const nlohmann::json* layout = Content::LoadJson("Market/PremiumTabs");
    if (!layout || !layout->is_object()) {
        Log::Error("premium shop: the shop layout is missing; the shop shows no packs");
        return nullptr;
    }
    return layout;
}

// Looks the names up in order and drops whatever is not a string or names no known pack. A value
// that is not an array gives an empty list, so a mistake in the layout costs packs but raises no
// error here.
std::vector<InAppShopItem*> PacksOf(const nlohmann::json& names) {
    std::vector<InAppShopItem*> packs;
    if (!names.is_array()) return packs;
    for (const auto& n : names)
        if (n.is_string())
            if (InAppShopItem* pack = InAppShopItem::Find(n.get<std::string>())) packs.push_back(pack);
    return packs;
}

// The sandbox store's sheet: a bottom sheet over everything, marked as a test purchase.
void ShowConfirmSheet(const std::string& productId, const std::string& price,
                      std::function<void(Store::Result)> choice) {
    // Stays null when no pack has this product id. The sheet is still built then, with the raw id
    // as its title and without a picture or contents, so the purchase can be answered either way.
    const InAppShopItem* pack = nullptr;
    for (const InAppShopItem* p : InAppShopItem::Catalogue())
        if (p->productId == productId) pack = p;
    Transform& canvas = MakeCanvas("StoreSheet", 2900);  // over the shop, under an ad
    // The sheet holds the store's pending callback, so it must outlive a scene change; otherwise
    // the purchase could be left without an answer.
    SceneManager::DontDestroyOnLoad(&canvas.gameObject);
    Dim(&canvas.gameObject, 0.6f);
    auto* sheet = canvas.gameObject.AddComponent<StoreConfirmSheet>();
    sheet->productId = productId;
    // The callback is moved, so from here on the sheet is the one that holds it and has to deliver
    // the result.
    sheet->choice = std::move(choice);

    GameObject* card = Card("Sheet", canvas, {0, -530}, {1040, 840});
    GameObject* tag = UiNode("TestPurchase", card->transform, {0, 400}, {420, 76});
    Picture(tag, "HudPill", kOrangeDark)->color = kOrangeDark;
    ButtonLabel(UiNode("Label", tag->transform, {0, 2}, {380, 56}), "TEST PURCHASE", 36, kAmberDark, kMinText);

    GameObject* header = UiNode("Store", card->transform, {0, 300}, {900, 70});
    Picture(UiNode("Icon", header->transform, {-220, 0}, {64, 64}), "ShopBag");
    Text* store = Label(UiNode("Name", header->transform, {30, 0}, {420, 64}), "Sandbox Store", 44, kCocoa);
    store->alignment = TextAnchor::MiddleLeft;
    FlatRect(UiNode("Rule", card->transform, {0, 250}, {900, 4}), kCaramel.WithAlpha(0.5f));

    GameObject* item = UiNode("Item", card->transform, {0, 130}, {900, 190});
    if (pack) PackPicture(item->transform, {-340, 0}, 170, *pack);
    Text* name = Label(UiNode("Title", item->transform, {90, 56}, {600, 70}), pack ? pack->itemName : productId, 48,
                       kCocoa, Font::Title, kMinText);
    name->alignment = TextAnchor::MiddleLeft;
    sheet->titleText = name;
    if (pack) Contents(item->transform, {-220 + 62, -10}, {124, 56}, *pack, 30, 4);

    Button* buy = PillButton("BuyButton", card->transform, {0, -40}, {780, 150}, Pill::Green,
                             StoreConfirmSheet::BuyText(price), 58);
    sheet->buyButton = buy;
    // The price text is the "Label" child that PillButton makes. If there is no such child,
    // priceText is simply not assigned.
    if (Transform* label = buy->transform.Find("Label")) sheet->priceText = label->gameObject.GetComponent<Text>();
    sheet->cancelButton = PillButton("CancelButton", card->transform, {0, -200}, {780, 120}, Pill::Grey, "Cancel", 50);

    // The sandbox also lets the tester make the payment fail.
    GameObject* fail = UiNode("FailButton", card->transform, {0, -300}, {560, 60});
    // A fully transparent rectangle that gives this text link a surface for taps; its Button is
    // added to the same node below.
    FlatRect(fail, Color(1, 1, 1, 0), Taps::Catch);
    Label(UiNode("Label", fail->transform, {0, 0}, {560, 56}), "Simulate a failed payment", 34, kCaramel, Font::Body);
    FlatRect(UiNode("Underline", fail->transform, {0, -24}, {400, 3}), kCaramel.WithAlpha(0.7f));
    sheet->failButton = fail->AddComponent<Button>();
    Label(UiNode("FinePrint", card->transform, {0, -370}, {900, 50}),
          "This is a test purchase. You will not be charged.", 30, kCaramel, Font::Fine);
    // Called once the product, the callback, the texts and the three buttons are in place, so that
    // Bind sees a complete sheet.
    sheet->Bind();

    // The card is built at its resting place and then dropped below the screen before the first
    // frame shows it. At y -1400, with a height of 840, its top edge is at -980, under the canvas
    // bottom at -960. The slide ignores the time scale, so it also runs while the game is paused.
    card->transform.localPosition.y = -1400;
    Tween::LocalMove(card->transform, {0, -530, 0}, 0.35f).SetIgnoreTimeScale().SetEase(Ease::OutBack);
}

// The announcement of a purchase: the pack pops up with the store's answer.
void BuildAnnouncement(GameObject* root, MarketIAP* shop) {
    // Parented to the shop's root rather than to its window, so the announcement does not depend
    // on the window being open.
    GameObject* pop = UiNode("PurchaseAnnouncement", root->transform, {0, 120}, {760, 760});
    pop->AddComponent<CanvasGroup>();
    GameObject* picture = UiNode("Picture", pop->transform, {0, 60}, {680, 680});
    Picture(UiNode("Glow", picture->transform, {0, 0}, {680, 680}), "Glow");
    Image* shown = PictureSlot(UiNode("ItemImage", picture->transform, {0, 0}, {300, 300}), "");
    shown->preserveAspect = true;
    GameObject* plate = UiNode("Plate", pop->transform, {0, -170}, {760, 140});
    Picture(plate, "PanelHeader", kCoralDeep);
    Text* text = ButtonLabel(UiNode("Text", plate->transform, {0, 8}, {680, 100}), "", 60, kCoralDeep, kMinText);
    auto* anim = pop->AddComponent<Animation>();
    // The pop has to play even if the shop has stopped the game's time.
    anim->ignoreTimeScale = true;
    anim->AddClip(PopClip("Show", 1.8f));
    pop->SetActive(false);
    shop->animator = pop;
    shop->animation = anim;
    shop->itemImageHolder = shown;
    // The glow and the item image share this node, while the text plate stays outside it. Hiding
    // the picture therefore leaves the plate, so an answer without a success can be shown as text
    // alone.
    shop->successOnly = picture;
    shop->animText = text;
}

// Where a taken pack ends: its picture and name, every thing it granted by name, and an OK.
void BuildRewardPanel(GameObject& root, MarketIAP* shop) {
    // Built with empty texts and an empty picture, then hidden; the shop fills them through the
    // pointers stored on it at the end. Its OK button goes to MarketIAP::CloseReward.
    Modal reward = MakeModal("PackReward", root.transform, {0, 40}, {860, 1080}, "Thank you!", 0.6f);
    Picture(UiNode("Glow", reward.card->transform, {0, 300}, {460, 460}), "Glow");
    Image* picture = PictureSlot(UiNode("Picture", reward.card->transform, {0, 300}, {240, 240}), "");
    picture->preserveAspect = true;
    Text* name = Label(UiNode("PackName", reward.card->transform, {0, 130}, {760, 70}), "", 50, kCocoa, Font::Title,
                       kMinText);
    Label(UiNode("Caption", reward.card->transform, {0, 65}, {760, 50}), "Added to your cafe:", 36, kCaramel,
          Font::Body);
    Text* list = Label(UiNode("Granted", reward.card->transform, {0, -140}, {720, 340}), "", 42, kCocoa, Font::Body,
                       kMinText);
    list->alignment = TextAnchor::UpperCenter;
    Button* ok = PillButton("OkButton", reward.card->transform, {0, -420}, {380, 140}, Pill::Green, "OK", 56);
    ok->onClick.AddListener(shop, &MarketIAP::CloseReward);
    reward.root->SetActive(false);
    shop->rewardPanel = reward.root;
    shop->rewardTitle = name;
    shop->rewardList = list;
    shop->rewardImage = picture;
}

// An offer's own card: the pack large, what it holds, its timer and its take button.
GameObject* BuildOfferCard(Transform& overlay, IAPOffer* offer, InAppShopItem* pack, MarketIAP* shop,
                           RealTimeTimer** timerOut, bool timed) {
    // The modal gets its own IAPItemHolder besides the one on the strip card, so the same pack can
    // be bought from either place. It is returned hidden, and IAPOffer opens and closes it.
    Modal modal = MakeModal(("OfferCard_" + pack->assetName).c_str(), overlay, {0, 60}, {900, 1140}, "Special offer!",
                            0.6f);
    Outline(modal.title, kCoralDeep, 4);
    Transform& card = modal.card->transform;
    Button* close = CloseButton(card, {410, 540});
    // The card lives in the overlay and the offer in the strip, so the two may not be destroyed
    // together; the Ref lets the listener notice a vanished offer.
    Ref<IAPOffer> ref = offer;
    close->onClick.AddListener(
        [ref] {
            if (ref) ref->CloseCard();
        },
        nullptr, offer);
    GameObject* glow = UiNode("Glow", card, {0, 300}, {520, 520});
    Picture(glow, "Glow");
    // Linear easing and a restart after a full 360 degrees make the loop seamless, because the end
    // of a turn looks the same as its start.
    Tween::Rotate(glow->transform, {0, 0, 360}, 12)
        .SetIgnoreTimeScale()
        .SetLoops(-1, LoopType::Restart)
        .SetEase(Ease::Linear);
    Image* image = PictureSlot(UiNode("Image", card, {0, 300}, {280, 280}), "");
    image->sprite = pack->image;
    image->preserveAspect = true;
    // The strip card adds its picture to the same list, so the offer can reach both.
    offer->images.emplace_back(image);
    Tween::Scale(image->transform, {1.06f, 1.06f, 1}, 0.8f).SetIgnoreTimeScale().Breathe();
    Outline(Label(UiNode("Title", card, {0, 110}, {760, 90}), pack->itemName, 64, kCocoa, Font::Title, kMinText),
            Color::white(), 5);
    GameObject* holds = UiNode("Holds", card, {0, 0}, {800, 110});
    FlatRect(holds, kMint.WithAlpha(0.3f));
    Contents(holds->transform, {0, 0}, {780, 84}, *pack, 40);
    // The timer pointer is written only for a timed offer, so the caller has to start it as null,
    // and both callers in the chain do.
    if (timed) {
        GameObject* clock = UiNode("Timer", card, {0, -110}, {420, 72});
        Picture(clock, "HudPill", kCocoa);
        Picture(UiNode("Icon", clock->transform, {-170, 2}, {62, 62}), "ShopTimer");
        Text* left = Label(UiNode("Left", clock->transform, {30, 2}, {320, 56}), "", 38, kCream);
        auto* timer = clock->AddComponent<RealTimeTimer>();
        // The strip card's timer uses the same key, so both countdowns refer to one stored end
        // time and show the same remainder.
        timer->timerKey = PrefKeys::StarterOfferEnd;
        timer->showedTimer = left;
        *timerOut = timer;
    }
    GameObject* prices = UiNode("Prices", card, {0, -270}, {800, 200});
    Button* buy = PillButton("BuyButton", prices->transform, {90, 0}, {420, 150}, Pill::Green, "", 58);
    Tween::Scale(buy->transform, {1.05f, 1.05f, 1}, 0.7f).SetIgnoreTimeScale().Breathe();
    auto* holder = modal.root->AddComponent<IAPItemHolder>();
    holder->shopItem = pack;
    // The braces fill the holder's parts by position: buy button, former price, offer, closing
    // node. A change in the order of those fields has to be carried over here and in
    // BuildStripCard.
    holder->Bind({buy, FormerPrice(prices->transform, {-250, 0}, {200, 60}, 44), offer, modal.card});
    Badge(card, {-330, 480}, "-50%", kGold, kAmberDark);
    Label(UiNode("Note", card, {0, -500}, {760, 50}), kTestNote, 30, kCaramel, Font::Fine);
    if (shop) shop->shopItems.emplace_back(holder);
    // Hidden last, once all children exist.
    modal.root->SetActive(false);
    return modal.root;
}

// A small card on the strip: the pack, its name and its price; a tap opens the offer's card.
IAPOffer* BuildStripCard(Transform& strip, Transform& overlay, InAppShopItem* pack, MarketIAP* shop, bool timed,
                         RealTimeTimer** timerOut) {
    // Built without a position, because the offer manager that owns the strip decides which offer
    // is in view. The card ends up hidden, with its large counterpart already attached as
    // `offer->card`.
    GameObject* g = UiNode(("Offer_" + pack->assetName).c_str(), strip, {0, 0}, {220, 280});
    g->AddComponent<CanvasGroup>();
    auto* offer = g->AddComponent<IAPOffer>();
    offer->shopItem = pack;
    // The panel catches taps so that the Button added to this same node at the end has a surface
    // to react to.
    Picture(g, "Panel", kCream, Taps::Catch);
    GameObject* glow = UiNode("Glow", g->transform, {0, 40}, {240, 240});
    Picture(glow, "Glow");
    Image* image = PictureSlot(UiNode("Image", g->transform, {0, 46}, {130, 130}), "");
    image->preserveAspect = true;
    offer->images.emplace_back(image);
    Tween::Rotate(image->transform, {0, 0, 8}, 0.9f).SetIgnoreTimeScale().Breathe();
    GameObject* ribbon = UiNode("Ribbon", g->transform, {0, 132}, {230, 60});
    Picture(ribbon, "PanelHeader", kCoralDeep);
    ButtonLabel(UiNode("Label", ribbon->transform, {0, 4}, {190, 44}), timed ? "Limited!" : "Offer", 30, kCoralDeep,
                kMinText);
    Button* buy = PillButton("BuyButton", g->transform, {0, -100}, {196, 96}, Pill::Green, "", 36);
    // The strip is drawn small: the price takes taps a little beyond its pill, a finger's size on screen.
    FlatRect(UiNode("Reach", buy->transform, {0, 0}, {220, 160}), Color::clear(), Taps::Catch);
    auto* holder = g->AddComponent<IAPItemHolder>();
    holder->shopItem = pack;
    // No former price fits on the small card, so that part is null; the large card carries it.
    holder->Bind({buy, nullptr, offer, glow});
    if (shop) shop->shopItems.emplace_back(holder);
    if (timed) {
        GameObject* clock = UiNode("Timer", g->transform, {0, -30}, {200, 44});
        Picture(clock, "HudPill", kCocoa);
        Text* left = Label(UiNode("Left", clock->transform, {0, 2}, {180, 36}), "", 26, kCream);
        auto* timer = clock->AddComponent<RealTimeTimer>();
        timer->timerKey = PrefKeys::StarterOfferEnd;
        timer->showedTimer = left;
        *timerOut = timer;
    }
    // The card's countdown only shows; the strip card's timer is the one whose run-out counts.
    RealTimeTimer* cardTimer = nullptr;
    // The large card's timer comes back in a local that is then dropped, so Offers sees only the
    // strip's timer and sets the hours and the run-out listener on that one.
    offer->card = BuildOfferCard(overlay, offer, pack, shop, &cardTimer, timed);
    // A tap on the card (not on its price) opens the offer's own card.
    Button* open = g->AddComponent<Button>();
    Ref<IAPOffer> ref = offer;
    open->onClick.AddListener(
        [ref] {
            if (ref) ref->OpenCard();
        },
        offer, offer);
    // Hidden until the offer is brought into rotation.
    g->SetActive(false);
    return offer;
}
}  // namespace

// May be called any number of times. The products, the sheet and the automation are registered
// once, while the check for a current store is made on every call.
void ShopUiBuilder::Install() {
    static bool installed = false;
    SandboxStore& store = Sandbox();
    if (!installed) {
        installed = true;
        // Packs without a product id are left out, as the store would have nothing to look them up
        // by.
        for (const InAppShopItem* pack : InAppShopItem::Catalogue())
            if (!pack->productId.empty()) store.AddProduct(pack->productId, pack->costUSD);
        store.sheet = &ShowConfirmSheet;
        ShopAutomation::Register();
    }
    // A store set earlier is kept; the sandbox steps in only when there is none.
    if (Store::Current() == nullptr) Store::SetCurrent(&store);
}

// Builds the shop hidden and off to the side. The root stays active and carries the MarketIAP
// component, while the window below it holds what opens and closes. The announcement and the
// reward panel are added to the root after the window, so they draw over it and can appear without
// it.
MarketIAP* ShopUiBuilder::Panel(Transform& canvas) {
    Install();
    GameObject* root = UiNode("PremiumShop", canvas, {0, 0}, {1080, 1920});
    auto* shop = root->AddComponent<MarketIAP>();
    shop->packs = InAppShopItem::Catalogue();
    GameObject* window = UiNode("Window", root->transform, {MarketIAP::kClosedX, 0}, {1080, 1920});
    Dim(UiNode("Dim", window->transform, {0, 0}, {1080, 1920}), 0.55f);
    GameObject* card = Card("Card", window->transform, {0, -30}, {1000, 1600});
    GameObject* content = UiNode("Content", card->transform, {0, 0}, {1000, 1600});
    Outline(Ribbon(card->transform, {0, 790}, "Shop"), kCoralDeep, 4);
    Button* close = CloseButton(card->transform, {440, 780});
    close->onClick.AddListener(shop, &MarketIAP::DeactivateShopPanel);

    const nlohmann::json* layout = Layout();
    // A missing layout or a missing "tabs" entry becomes an empty array, so the loop below does
    // nothing and the rest of the panel is still built.
    const nlohmann::json tabs = layout ? layout->value("tabs", nlohmann::json::array()) : nlohmann::json::array();
    const char* icons[] = {"ShopStarter", "Coin", "Gem"};
    const float xs[] = {-310, 0, 310};
    GameObject* tabRow = UiNode("Tabs", content->transform, {0, 640}, {1000, 120});
    // Icons and positions are matched to tabs by index, three of each, so further tabs are
    // ignored. The order in the layout matters: the second tab gets the coin icon and the third
    // the gem icon, and CurrencyPopup opens those same two by number.
    for (size_t t = 0; t < tabs.size() && t < 3; ++t) {
        const std::string name = tabs[t].value("name", std::string("Packs"));
        GameObject* g = UiNode(name.c_str(), tabRow->transform, {xs[t], 0}, {300, 110});
        Picture(g, "TabOn", kCoral, Taps::Catch);
        Picture(UiNode("Icon", g->transform, {-92, 10}, {66, 66}), icons[t]);
        ButtonLabel(UiNode("Caption", g->transform, {30, 10}, {180, 60}), name, 38, kCoralDeep, kMinText);
        MarketIAP::Category category;
        category.name = name;
        category.tab = g->AddComponent<Button>();
        category.list = BuildList(content->transform, ("List" + name).c_str(),
                                  PacksOf(tabs[t].value("packs", nlohmann::json::array())), shop);
        // The position in this vector equals the tab's index in the layout, so entries must be
        // added in that order and without gaps for OpenCategory to find the right one.
        shop->categories.push_back(category);
    }
    Label(UiNode("Note", content->transform, {0, -730}, {900, 50}), kTestNote, 32, kCaramel, Font::Fine);
    shop->panel = window;
    shop->contentHolder = content;
    BuildAnnouncement(root, shop);
    BuildRewardPanel(*root, shop);
    shop->screenCenterPoint = root;
    // Only the window is switched off; the root keeps running so that the shop can be opened
    // again.
    window->SetActive(false);
    return shop;
}

// The breathing here follows the game's time scale, unlike the tweens on the offer cards. With a
// null shop the button appears but does nothing when tapped.
Button* ShopUiBuilder::ShopButton(const char* name, Transform& parent, Vector2 position, MarketIAP* shop) {
    Button* button = RoundButton(name, parent, position, 130, "Gem");
    GameObject* plus = UiNode("Plus", button->transform, {42, -40}, {54, 54});
    Picture(plus, "Badge", kLeaf)->color = kLeaf;
    ButtonLabel(UiNode("Label", plus->transform, {0, 2}, {44, 44}), "+", 40, kLeafDark);
    Tween::Scale(button->transform, {1.06f, 1.06f, 1}, 0.9f).Breathe();
    if (shop) button->onClick.AddListener(shop, &MarketIAP::ActivateShopPanel);
    return button;
}

// Builds the strip and one card for each offer in the layout whose pack is known. The manager is
// returned in every case, with no offers if the layout is missing, so callers need no null check.
IAPOfferManager* ShopUiBuilder::Offers(Transform& parent, Vector2 at, Transform& overlay, MarketIAP* shop) {
    GameObject* strip = UiNode("OfferStrip", parent, at, {240, 300});
    auto* manager = strip->AddComponent<IAPOfferManager>();
    GameObject* entry = UiNode("Empty", strip->transform, {-340, 0}, {10, 10});
    manager->empty = entry;
    const nlohmann::json* layout = Layout();
    if (!layout) return manager;
    std::vector<IAPOffer*> afterRunOut;
    IAPOffer* starter = nullptr;
    RealTimeTimer* timer = nullptr;
    for (const auto& o : layout->value("offers", nlohmann::json::array())) {
        InAppShopItem* pack = InAppShopItem::Find(o.value("pack", std::string()));
        if (!pack) continue;
        const int day = o.value("dayToActivate", 0);
        // The pack's name alone decides whether an offer is timed. Renaming the starter pack
        // without changing kStarterPack would leave it without a countdown and its follow-up
        // offers without a trigger.
        const bool timed = pack->itemName == IAPOfferManager::kStarterPack;
        RealTimeTimer* made = nullptr;
        IAPOffer* offer = BuildStripCard(strip->transform, overlay, pack, shop, timed, &made);
        offer->autoShow = o.value("autoShow", false);
        offer->showDay = o.value("showDay", 3);
        offer->blockingShopItems = PacksOf(o.value("blocking", nlohmann::json::array()));
        // Only the timed offer returns a timer. It runs for 48 hours unless the layout gives
        // another number, and it is remembered together with its offer for the run-out below.
        if (made) {
            made->hours = o.value("timerHours", 48);
            starter = offer;
            timer = made;
        }
        // This special day marks an offer that follows the starter's run-out. It still goes into
        // the manager's lists like the others, with the marker as its day.
        if (day == IAPOfferManager::kStarterRanOut) afterRunOut.push_back(offer);
        manager->offers.emplace_back(offer);
        // `offers` and `dayToActivate` are parallel lists, so both must grow together; skipping
        // one of them would give later offers the wrong day.
        manager->dayToActivate.push_back(day);
    }
    if (timer && starter) {
        // The starter offer's run-out: the key the strip reads, the offer gone, its follow-ups in.
        Ref<IAPOfferManager> strips = manager;
        Ref<IAPOffer> first = starter;
        // The plain pointers are turned into Refs before the listener captures them, since it
        // fires long after this method has returned and an offer may be gone by then.
        std::vector<Ref<IAPOffer>> next(afterRunOut.begin(), afterRunOut.end());
        timer->OnTimeOut.AddForLifeOf(manager, [strips, first, next] {
            // Also on a later visit, whose timer runs out at once: the offer never shows again.
            PrefStore::SetInt(PrefKeys::Starter_timeout, 1);
            // The starter is taken out before its follow-ups come in. If it was bought there are
            // no follow-ups, and any that are blocked by their own list of packs are left out.
            if (first) first->DisableOffer();
            if (strips && first && first->shopItem && !first->shopItem->isPurchased())
                for (const auto& o : next)
                    if (o && !o->Blocked()) strips->PatchRotation(o.get());
        });
    }
    return manager;
}

// Builds one popup with a view for each currency stacked in the same place, all hidden. The popup
// component sits on the root, which stays active, while the view holds everything visible.
IAPPopup* ShopUiBuilder::CurrencyPopup(Transform& canvas, MarketIAP* shop) {
    GameObject* root = UiNode("IAPPopup", canvas, {0, 0}, {1080, 1920});
    auto* popup = root->AddComponent<IAPPopup>();
    GameObject* view = UiNode("View", root->transform, {0, 0}, {1080, 1920});
    Dim(view, 0.55f);
    GameObject* card = Card("Card", view->transform, {0, 80}, {820, 820});
    Outline(Ribbon(card->transform, {0, 400}, "Not enough"), kCoralDeep, 4);
    Button* close = CloseButton(card->transform, {360, 380});
    close->onClick.AddListener(popup, &IAPPopup::Close);
    popup->text = Outline(Label(UiNode("Currency", card->transform, {0, 250}, {600, 100}), "Coins", 72, kCocoa),
                          Color::white(), 5);
    struct Look {
        const char* name;
        const char* icon;
        const char* pitch;
        const char* action;
        int tab;
    };
    // The last number is the index of the shop tab to open: 1 for coins and 2 for gems. It has to
    // agree with the order of the tabs in the layout.
    const Look looks[] = {{"Coins", "Coin", "Fill your till in the shop", "Get coins", 1},
                          {"Gems", "Gem", "Sparkling gems wait in the shop", "Get gems", 2}};
    for (const Look& l : looks) {
        GameObject* category = UiNode(l.name, card->transform, {0, -60}, {820, 600});
        GameObject* glow = UiNode("Glow", category->transform, {0, 120}, {360, 360});
        Picture(glow, "Glow");
        const Vector2 spots[] = {{-70, 90}, {70, 90}, {0, 150}};
        for (const Vector2& s : spots) Picture(UiNode(l.icon, category->transform, s, {130, 130}), l.icon);
        Label(UiNode("Pitch", category->transform, {0, -30}, {700, 70}), l.pitch, 44, kCaramel, Font::Body);
        Button* get = PillButton("GetButton", category->transform, {0, -170}, {460, 140}, Pill::Green, l.action, 54,
                                 l.icon);
        const int tab = l.tab;
        Ref<IAPPopup> self = popup;
        Ref<MarketIAP> target = shop;
        // The popup closes before the shop opens, so the two do not overlap. Each is tested by
        // itself: if there is no shop, the button still closes the popup.
        get->onClick.AddListener(
            [self, target, tab] {
                if (self) self->Close();
                if (target) target->OpenCategory(tab);
            },
            nullptr, popup);
        // The currency's name is stored next to its node, so the popup can pick the view that
        // matches the one the player lacks.
        popup->iAPSCategory.push_back({l.name, category});
        category->SetActive(false);
    }
    popup->view = view;
    popup->card = card;
    view->SetActive(false);
    return popup;
}

// Joins the panel and the popup on one overlay. The shop is made first because the popup's buttons
// need it as their target; it is then moved in front, since being built earlier had put it behind.
// `morning` may be null, and then no shop button is made.
MarketIAP* ShopUiBuilder::Build(Transform& overlay, Transform* morning) {
    MarketIAP* shop = Panel(overlay);
    CurrencyPopup(overlay, shop);
    shop->transform.SetAsLastSibling();  // over the popup
    if (morning) {
        // Beside the map, under the townsfolk button.
        ShopButton("ShopButton", *morning, {330, -730}, shop);
    }
    return shop;
}

// Adds one flight of coins and one of gems to the shop and starts the matching one whenever money
// is granted. The counters are the places the pieces fly to.
void ShopUiBuilder::PackFlights(MarketIAP& shop, GameObject* coinCounter, GameObject* gemCounter) {
    // From the announced pack's picture, over everything of the shop.
    constexpr Vector2 kPicture = {0, 180};
    constexpr int kFlyingOrder = 60;
    // Index 0 stands for coins and 1 for gems in both arrays, in the flows and in the number
    // OnMoneyGranted passes on, so the orders must stay the same.
    const char* pictures[] = {"Coin", "Gem"};
    GameObject* counters[] = {coinCounter, gemCounter};
    std::vector<Ref<MoneyFlowEffect>> flows;
    for (int currency = 0; currency < 2; ++currency) {
        GameObject* g = UiNode(currency == 0 ? "PackCoinFlow" : "PackGemFlow", shop.transform, kPicture, {10, 10});
        // Declared inside the loop so that each flow gets its own six pieces; sharing them would
        // mix coins with gems.
        MoneyFlowEffect::Parts parts;
        for (int i = 0; i < 6; ++i) {
            GameObject* piece = UiNode("Flying", g->transform, {0, 0}, {64, 64});
            Picture(piece, pictures[currency]);
            piece->SetActive(false);
            parts.flyingCoins.push_back(piece);
        }
        parts.particles = Particles("Sparkle", &shop.transform, SparkleSettings("Sparkle", 14, 180, 40, 0.6f), {}, "UI",
                                    kFlyingOrder);
        auto* flow = g->AddComponent<MoneyFlowEffect>();
        flow->Bind(parts);
        flow->currency = currency;
        flow->target = counters[currency];
        flow->flowDelay = 0.5f;
        flows.emplace_back(flow);
    }
    // The listener keeps its own copy of the Refs, because the local vector ends with this method.
    // A currency outside 0 and 1, or a flow already destroyed, is ignored.
    shop.OnMoneyGranted.AddForLifeOf(&shop, [flows](int currency) {
        if (currency >= 0 && currency < static_cast<int>(flows.size()) && flows[static_cast<size_t>(currency)])
            flows[static_cast<size_t>(currency)]->Flow();
    });
}

// A smaller way into the same panel as ShopButton, without an icon or a pulse. The badge itself
// catches the taps for the Button on its node, and a null shop leaves it without an action.
Button* ShopUiBuilder::PlusButton(const char* name, Transform& parent, Vector2 position, MarketIAP* shop) {
    GameObject* g = UiNode(name, parent, position, {96, 96});
    Picture(g, "Badge", kLeaf, Taps::Catch)->color = kLeaf;
    ButtonLabel(UiNode("Label", g->transform, {0, 3}, {76, 76}), "+", 60, kLeafDark);
    Button* button = g->AddComponent<Button>();
    if (shop) button->onClick.AddListener(shop, &MarketIAP::ActivateShopPanel);
    return button;
}
