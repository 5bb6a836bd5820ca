/*
 * Builds the market window, its list rows, the button that opens it and the purchase
 * demonstration, all as node trees made in code. Each builder first creates its nodes, then
 * collects pointers to them in a Parts struct or in component fields, so the component can fill
 * and toggle them later. Build makes one hidden row with BuildRow as the list's template, and each
 * row's holder also carries BuildRow as its prefab function. Clicks go from the buttons to the
 * MarketManager or to the row's own holder. The window, the announcement, the badge and the
 * demonstration all start inactive.
 */
#include "scenes/MarketPanelBuilder.h"

#include <string>

#include "cafe/PurchaseDemo.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Animation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "scenes/ui/UiKit.h"
#include "shell/Palette.h"
#include "shop/MarketItem.h"
#include "shop/MarketItemHolder.h"
#include "shop/MarketManager.h"

using namespace UiKit;
using namespace Palette;

namespace {
// Near-white cream for a row's panel, a little lighter than the list behind it.
constexpr Color kRowFace(1.0f, 0.985f, 0.95f, 1);
constexpr Vector2 kRowSize{900, 260};
constexpr float kRowSpacing = 18;
// Used both as the tabs' position and as their initialTabY, so a tab's resting height and the
// height the manager knows agree.
constexpr float kTabY = 570;

constexpr int kMinText = 18;

// The right-hand column of a row: one of the four states sits here.
GameObject* StateBox(const char* name, Transform& row, const char* sprite) {
    // The boxes share one rectangle, so a row must show one state at a time. Centred at 305 and
    // 240 wide, it spans 185 to 425, inside the row's right edge at 450.
    GameObject* g = UiNode(name, row, {305, -10}, {240, 124});
    PictureSlot(g, sprite, Taps::Catch);
    return g;
}
}  // namespace

// Builds a complete row with placeholder texts and binds its parts to the holder it returns. The
// row comes back active, with every state box showing, so a caller that wants it hidden must
// switch it off, as Build does with its template.
MarketItemHolder* MarketPanelBuilder::BuildRow(Transform& parent) {
    GameObject* row = UiNode("ItemHolder", parent, {0, 0}, kRowSize);
    Picture(row, "Panel", kRowFace)->color = kRowFace;

    GameObject* frame = UiNode("Frame", row->transform, {-340, 0}, {190, 190});
    PictureSlot(frame, "ButtonRound")->color = Color(1, 1, 1, 0.9f);
    Image* picture = PictureSlot(UiNode("Image", frame->transform, {0, 6}, {140, 140}), "");
    picture->preserveAspect = true;

    Text* title = Label(UiNode("Title", row->transform, {-20, 84}, {420, 58}), "Item", 40, kCocoa, Font::Title,
                        kMinText);
    title->alignment = TextAnchor::MiddleLeft;
    Text* description = Label(UiNode("Description", row->transform, {-20, 22}, {420, 66}), "", 26, kCaramel, Font::Body,
                              kMinText);
    description->alignment = TextAnchor::MiddleLeft;
    Text* property = Label(UiNode("Property", row->transform, {-20, -70}, {420, 84}), "", 28, kCocoa, Font::Body);
    // With fitting and wrapping both off, this text keeps its size of 28 and stays on one line,
    // level with the icon at the same height of -70.
    property->bestFit = false;
    property->alignment = TextAnchor::MiddleLeft;
    property->wrap = false;
    Image* propertyIcon = PictureSlot(UiNode("PropertyIcon", row->transform, {0, -70}, {46, 46}), "Coin");

    // The meal's price now and after the upgrade: "6 → 8".
    GameObject* costUp = UiNode("CostUp", row->transform, {0, -70}, {150, 50});
    PictureSlot(costUp, "HudPill")->color = Color(1, 1, 1, 0.95f);
    GameObject* values = UiNode("Values", costUp->transform, {0, 2}, {150, 50});
    Text* from = Label(UiNode("From", values->transform, {-44, 0}, {56, 40}), "0", 30, Color::white(), Font::Title,
                       kMinText);
    from->outline = true;
    Text* to = Label(UiNode("To", values->transform, {46, 0}, {56, 40}), "0", 30, Color(1, 0.86f, 0.3f, 1), Font::Title,
                     kMinText);
    to->outline = true;
    Label(UiNode("Arrow", values->transform, {2, 0}, {30, 40}), "»", 30, Color::white(), Font::Title, kMinText);
    // The price pill shares the property line's height and starts hidden, unlike the row's other
    // parts. The holder receives it as costUpPanel.
    costUp->SetActive(false);

    GameObject* buy = StateBox("BuyButton", row->transform, "ButtonGreen");
    Image* currency = PictureSlot(UiNode("Currency", buy->transform, {-68, 8}, {58, 58}), "Coin");
    Text* cost = ButtonLabel(UiNode("Cost", buy->transform, {22, 8}, {120, 64}), "0", 44, kLeafDark, kMinText);
    // The Button sits on the box itself, whose picture catches the taps, so the whole box is the
    // target and not only its label.
    Button* buyButton = buy->AddComponent<Button>();

    // This box catches taps like the others but gets no Button, so pressing a locked item does
    // nothing.
    GameObject* blocker = StateBox("Blocker", row->transform, "ButtonGrey");
    PictureSlot(UiNode("Lock", blocker->transform, {-70, 8}, {62, 62}), "Lock");
    Label(UiNode("Caption", blocker->transform, {26, 28}, {130, 34}), "Level", 26, Color::white(), Font::Title,
          kMinText);
    Text* level = ButtonLabel(UiNode("TargetLevel", blocker->transform, {26, -8}, {130, 48}), "1", 42, kGreyDark,
                              kMinText);

    GameObject* use = StateBox("UseButton", row->transform, "ButtonBlue");
    ButtonLabel(UiNode("Label", use->transform, {0, 8}, {180, 70}), "Use", 48, Color(0.145f, 0.44f, 0.71f, 1),
                kMinText);
    Button* useButton = use->AddComponent<Button>();

    // Made without StateBox because this state has no background picture and nothing to press. It
    // repeats StateBox's position and size, so the two must be changed together.
    GameObject* inUse = UiNode("InUse", row->transform, {305, -10}, {240, 124});
    PictureSlot(UiNode("Check", inUse->transform, {-84, 0}, {58, 58}), "Check");
    Text* inUseLabel = Label(UiNode("Label", inUse->transform, {24, 0}, {160, 60}), "In use", 36, kLeafDark,
                             Font::Title, kMinText);

    auto* holder = row->AddComponent<MarketItemHolder>();
    MarketItemHolder::Parts parts;
    parts.title = title;
    parts.description = description;
    parts.propertyField = property;
    parts.propertyImage = propertyIcon;
    parts.image = picture;
    parts.costUpPanel = costUp;
    parts.costUpPanelT1 = from;
    parts.costUpPanelT2 = to;
    // The four states are handed over as whole game objects, not as Button components, so a box
    // and everything in it can be switched at once.
    parts.button = buy;
    parts.cost = cost;
    parts.currency = currency;
    parts.buttonBlocker = blocker;
    parts.targetLevel = level;
    parts.buttonUse = use;
    parts.textInUse = inUse;
    parts.inUseLabel = inUseLabel;
    // The address of this very function: whoever holds it can build another row with the same
    // layout under a given parent.
    parts.prefab = &MarketPanelBuilder::BuildRow;
    holder->Bind(parts);
    // The buttons act on whatever the row shows.
    Ref<MarketItemHolder> self = holder;
    // The listener holds a Ref and tests it before calling, so a click does nothing once the
    // holder is gone.
    buyButton->onClick.AddListener(
        [self] {
            if (self) self->Buy();
        },
        holder, holder);
    useButton->onClick.AddListener(
        [self] {
            if (self) self->Use();
        },
        holder, holder);
    return holder;
}

// Assembles the window and returns its manager. The parts struct is filled along the way and bound
// near the end, because the row template and the announcement do not exist until then.
MarketManager* MarketPanelBuilder::Build(Transform& canvas, const std::vector<const Sprite*>& currencySprites,
                                         const std::vector<const Sprite*>& itemBonusSprites) {
    GameObject* root = UiNode("MarketPanel", canvas, {0, 0}, {1080, 1920});
    // The window waits off the left side: centred at -1100 and 1080 wide, it ends at -560, which
    // is 20 beyond the root's left edge at -540.
    GameObject* window = UiNode("Window", root->transform, {-1100, 0}, {1080, 1920});
    Dim(UiNode("Dim", window->transform, {0, 0}, {1080, 1920}), 0.5f);
    GameObject* card = UiNode("Card", window->transform, {0, -40}, {1000, 1580});
    Picture(card, "Panel", kCream, Taps::Catch);
    Outline(Ribbon(card->transform, {0, 770}, "Market"), kCoralDeep, 4);
    Button* closeButton = CloseButton(card->transform, {440, 760});

    // The manager lives on the root, which stays active, and not on the window, which is switched
    // off. It can therefore go on working while the market is closed.
    auto* market = root->AddComponent<MarketManager>();
    MarketManager::Parts parts;
    parts.panel = window;
    market->currencySprites = currencySprites;
    market->itemBonusSprites = itemBonusSprites;
    closeButton->onClick.AddListener(market, &MarketManager::DeactivateShopPanel);

    // The tabs stand on the list's top edge; the shown one is raised.
    GameObject* tabs = UiNode("Tabs", card->transform, {0, 0}, {1000, 1580});
    // Tabs are 300 wide and 310 apart, which leaves a gap of 10 between neighbours.
    const float xs[] = {-310, 0, 310};
    // May be null. The tabs are built all the same, and the loop tests the pointer before each
    // lookup.
    const nlohmann::json* lists = Content::LoadJson("Market/Tabs");
    for (int t = 0; t < 3; ++t) {
        MarketItemType tab;
        // The loop index becomes the enum value, so the types' numbers 0 to 2 set the tabs' order
        // from left to right. The type's ToString text serves as node name, caption and key in the
        // tab lists, so changing it also changes which list is found.
        tab.type = static_cast<MarketItemType::MarketItemTypes>(t);
        GameObject* g = UiNode(MarketItemType::ToString(tab.type), tabs->transform, {xs[t], kTabY}, {300, 110});
        PictureSlot(g, "TabOn", Taps::Catch);
        ButtonLabel(UiNode("Caption", g->transform, {0, 10}, {260, 64}), MarketItemType::ToString(tab.type), 38,
                    kCoralDeep, kMinText);
        tab.tab = g->AddComponent<Button>();
        tab.initialTabY = kTabY;
        // Items keep the order of the list. A missing key leaves the tab empty, and entries that
        // are not strings or that Find does not know are skipped without a message.
        if (lists && lists->contains(MarketItemType::ToString(tab.type)))
            for (const auto& name : (*lists)[MarketItemType::ToString(tab.type)])
                if (name.is_string())
                    if (MarketItem* item = MarketItem::Find(name.get<std::string>())) tab.marketItems.push_back(item);
        // Stores a copy, so the tab's button and items have to be set before this.
        market->marketItemTypes.push_back(tab);
    }
    if (!lists) Log::Error("market: the tab lists are missing; the market shows empty tabs");

    // The list: rows in a column that scrolls inside the card.
    GameObject* view = UiNode("List", card->transform, {0, -90}, {940, 1240});
    FlatRect(view, Color(0.98f, 0.92f, 0.82f, 1))->raycastTarget = true;  // drags anywhere in the list scroll it
    view->AddComponent<Mask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    // The column hangs from the view's top edge: 620 is half of the view's 1240, and the pivot set
    // next is the column's own top. It therefore grows downwards as rows are added.
    GameObject* items = UiNode("Items", view->transform, {0, 620}, {940, 1240});
    items->transform.pivot = {0.5f, 1};
    auto* column = items->AddComponent<VerticalLayoutGroup>();
    column->spacing = kRowSpacing;
    column->paddingTop = 20;
    column->paddingBottom = 20;
    column->childAlignment = TextAnchor::UpperCenter;
    // Lets the column's height follow its rows. Four rows need 20 + 4 × 260 + 3 × 18 + 20 = 1134
    // and fit in the view's 1240; a fifth makes it 1412, and the list scrolls.
    column->fitContent = true;
    scroll->content = &items->transform;
    // The template is a real row inside the column, so it is switched off at once to keep its
    // placeholder texts out of the list.
    parts.rowTemplate = BuildRow(items->transform);
    parts.rowTemplate->gameObject.SetActive(false);
    parts.itemsParent = items;

    // The announcement of a purchase: the item pops up with its kind.
    GameObject* pop = UiNode("PurchaseAnnouncement", window->transform, {0, 80}, {700, 700});
    pop->AddComponent<CanvasGroup>();
    PictureSlot(UiNode("Glow", pop->transform, {0, 60}, {640, 640}), "Glow");
    Image* shown = PictureSlot(UiNode("ItemImage", pop->transform, {0, 60}, {300, 300}), "");
    shown->preserveAspect = true;
    Text* text = ButtonLabel(UiNode("Text", pop->transform, {0, -170}, {700, 120}), "New Decor!", 80, kCoralDeep,
                             kMinText);
    auto* anim = pop->AddComponent<Animation>();
    // The clip is registered under the name "Show"; code that plays it has to use the same name.
    anim->AddClip(PopClip("Show", 1.6f));
    pop->SetActive(false);
    parts.animator = anim;
    parts.itemImageHolder = shown;
    parts.animText = text;
    market->Bind(parts);
    // Only the window is hidden, after Bind has handed it over as the panel; the root stays on.
    window->SetActive(false);
    return market;
}

// Accepts a null market: the button is still drawn and returned, but with no click action and a
// badge that stays hidden here. With a market, the badge becomes its newEffect. That is a single
// field, so building a second button for the same market leaves the first one's badge unattached.
Button* MarketPanelBuilder::BuildMarketButton(const char* name, Transform& parent, Vector2 position,
                                              MarketManager* market) {
    GameObject* g = UiNode(name, parent, position, {140, 140});
    PictureSlot(g, "ButtonRound", Taps::Catch);
    PictureSlot(UiNode("Cart", g->transform, {0, 6}, {92, 92}), "MarketCart");
    GameObject* marker = UiNode("New", g->transform, {46, 46}, {56, 56});
    PictureSlot(marker, "Badge")->color = kCoral;
    Label(UiNode("Label", marker->transform, {0, 2}, {44, 40}), "!", 34, Color::white(), Font::Title, kMinText);
    marker->SetActive(false);
    Button* button = g->AddComponent<Button>();
    if (market) {
        button->onClick.AddListener(market, &MarketManager::ActivateShopPanel);
        market->newEffect = marker;
    }
    return button;
}

// The settings panel has to be on the canvas before this runs, since it is looked up by name.
// Taking over its sibling index puts the demonstration just beneath it; without that panel the
// root stays where UiNode added it.
PurchaseDemo* MarketPanelBuilder::BuildPurchaseDemo(Transform& canvas) {
    GameObject* root = UiNode("PurchaseDemo", canvas, {0, 0}, {1080, 1920});
    // Under the settings panel: opened over the demonstration, the settings show alone.
    if (Transform* settings = canvas.Find("PausePanel")) root->transform.SetSiblingIndex(settings->GetSiblingIndex());
    GameObject* banner = UiNode("Banner", root->transform, {0, 520}, {760, 150});
    PictureSlot(banner, "PanelHeader");
    ButtonLabel(UiNode("Title", banner->transform, {0, 10}, {680, 100}), "New in your cafe!", 58, kCoralDeep, kMinText);
    Button* next = PillButton("ToNextButton", root->transform, {0, -120}, {480, 160}, Pill::Green, "Open up!", 58);
    next->gameObject.AddComponent<CanvasGroup>();
    auto* demo = root->AddComponent<PurchaseDemo>();
    demo->toNextButton = next;
    // A factory, not a finished effect: each call builds a new burst, starts it and returns its
    // object to the caller. Its sparkles shrink from a scale of 1.2 to 0.1.
    demo->particles = [] {
        ParticleSettings s = SparkleSettings("Sparkle", 26, 2.6f, 0.28f, 0.9f);
        s.speedJitter = 0.5f;
        s.startScale = 1.2f;
        s.endScale = 0.1f;
        s.spinSpeed = 180;
        ParticleSystem* p = Particles("UnlockBurst", nullptr, s, {}, "Default", 80);
        p->Play();
        return &p->gameObject;
    };
    // The component sits on this same root, so the whole object has to be activated before the
    // demonstration can be seen.
    root->SetActive(false);
    return demo;
}
