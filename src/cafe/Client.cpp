/*
 * Runs the counter, one guest at a time. Start builds the day's visit list in numb, and InitClient
 * brings in the entry at _i, either through a dialog or through Arrival. Both lead to OrderChoice,
 * which draws the orders and starts the Mood countdown. The visit ends when CheckOrder finds every
 * order served or when Mood runs out; either way EndOfOrder, Leaving and Pay follow, and Leaving
 * calls InitClient for the next guest. orders and orderIcon run in parallel and must change
 * together.
 */
#include "cafe/Client.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cafe/CafeRules.h"
#include "cafe/MealCostManeger.h"
#include "cafe/MealManager.h"
#include "cafe/MergeGameManager.h"
#include "cafe/MoneyFlowEffect.h"
#include "cafe/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Animation.h"
#include "engine/tween/MotionPolicy.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/AccessibilitySettings.h"
#include "shell/AudioManager.h"
#include "shell/PlayerLevel.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"
#include "shell/Wallet.h"
#include "townsfolk/ClientsAffection.h"
#include "townsfolk/DialogPlayer.h"
#include "townsfolk/QuestView.h"

namespace {
constexpr int kMaxOrderRedraws = 50;
// The ingredient list holds the sweet toppings first and the savoury ones from index 4 on, the
// pizza's two bases (tomato, cheese) leading them. Pizza and ramen draw among the savoury ones only.
constexpr int kFirstSavoury = 4;
constexpr int kPizzaBases = 2;
void FadeAllSprites(GameObject& root, float duration) {
    for (SpriteRenderer* sr : root.GetComponentsInChildren<SpriteRenderer>(true))
        Tweening::TweenAlphaTo(*sr, 0, duration);
}
nlohmann::json PathOf(const GameObject* g) { return g ? nlohmann::json(g->Path()) : nlohmann::json(nullptr); }
nlohmann::json PathOf(const Component* c) { return c ? PathOf(&c->gameObject) : nlohmann::json(nullptr); }
}  // namespace

// Must run before Start, which records the bubble's scale and hides the parts. dialogPlayer is not
// set here; InitClient and EndOfOrder test it before use, and without it no talk starts.
void Client::Bind(const Parts& parts) {
    // The spot cannot show a townsperson, an order or their mood without these.
    assert(parts.clientImage && parts.bubble && parts.newClientPanel && parts.orderObject && parts.orderObjectPrefab);
    assert(parts.moneyHolder && parts.moodPanel && parts.moodProgress && parts.moodPicture && parts.moodProcent);
    assert(!parts.pivots.empty());
    clientImage = parts.clientImage;
    bubble = parts.bubble;
    newClientPanel = parts.newClientPanel;
    orderObject = parts.orderObject;
    orderObjectPrefab = parts.orderObjectPrefab;
    moneyHolder = parts.moneyHolder;
    moodPanel = parts.moodPanel;
    moodProgress = parts.moodProgress;
    moodPicture = parts.moodPicture;
    moodProcent = parts.moodProcent;
    pivots.assign(parts.pivots.begin(), parts.pivots.end());
}

void Client::Awake() {
    if (!Instance) Instance = this;
    // The visit shuffle has its own generator, seeded by a single draw from the shared Random, so
    // the length of the list does not change how many numbers the rest of the game draws.
    part.InitState(static_cast<uint64_t>(Random::Range(0, 1 << 30)));
}

void Client::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void Client::Start() {
    sm = SpriteManager::Instance;
    // Before the tutorial is complete no visit list is built and FinishDay is not listened to; the
    // order of that visit is set up by TutorialOrder.
    if (!PrefStore::HasKey(PrefKeys::TutorComplete)) return;
    // The bonus counts in seconds, as Mood spreads clientWaitTime over its 100 steps.
    clientWaitTime += PrefStore::GetInt(PrefKeys::ClientMoodBonus, 0);
    if (clientImage) clientImage->gameObject.SetActive(false);
    if (bubble) {
        bubbleScale = bubble->transform.localScale;
        bubble->SetActive(false);
    }
    if (moodPanel) moodPanel->SetActive(false);
    onFinishDay_ = MergeGameManager::FinishDay.Once(this, &Client::DayFinished);

    int roster = sm ? sm->GetClientSpriteCount() : 0;
    // _clientCount goes in as the authored minimum and comes out as the day's count. It never
    // exceeds the roster, because the loop below uses the numbers under it as sprite ids.
    _clientCount = VisitCount(PrefStore::GetInt(PrefKeys::Day, 0), _clientCount, roster);
    numb.clear();
    for (int k = 0; k < _clientCount; ++k) numb.push_back(k);
    // Extra townsfolk are numbered from 1000 and all of them join. With a count of 8 and two
    // extras the list is 0 to 7, 1000 and 1001 before the shuffle.
    for (int k = 0; k < (sm ? sm->GetAddClientSpriteCount() : 0); ++k) numb.push_back(1000 + k);
    ShuffleVisits(numb, part);
    // The giver of a reached quest comes first, to be rewarded.
    QuestView* quests = QuestView::Current();
    if (quests && quests->IsQuestActive() && quests->ActiveQuestReached() && !numb.empty()) {
        const int giver = IdOf(quests->ActiveQuestGiver());
        if (giver >= 0) {
            // A giver already in the list trades places with the first entry. One outside it
            // overwrites that entry, so the list keeps its length.
            auto at = std::find(numb.begin(), numb.end(), giver);
            if (at != numb.end()) std::swap(*at, numb[0]);
            else numb[0] = giver;
        }
    }
    // The first talkable entry found is swapped into second place: [4, 7, 2] with only 2 talkable
    // becomes [4, 2, 7].
    for (size_t k = 0; k < numb.size(); ++k) {
        if (Talkable(numb[k])) {
            if (numb.size() > 1) std::swap(numb[k], numb[1]);
            break;
        }
    }
    // The first days each bring a face never seen before, early in the day so that it is met.
    const int day = PrefStore::GetInt(PrefKeys::Day, 0);
    const int newcomer = day >= 2 && day <= kNewcomerDays ? Unmet() : -1;
    if (newcomer >= 0 && !numb.empty()) {
        // The newcomer goes second, or third when a talkable guest holds second place. The old
        // entry is erased first so that nobody comes twice: [3, 5, 8, 6] with 5 talkable and
        // newcomer 6 becomes [3, 5, 6, 8]. The erase may shorten the list, hence the min on the
        // insert position.
        const size_t at = numb.size() > 1 && Talkable(numb[1]) ? 2 : 1;
        numb.erase(std::remove(numb.begin(), numb.end(), newcomer), numb.end());
        numb.insert(numb.begin() + static_cast<long>(std::min(at, numb.size())), newcomer);
    }
}

// Returns the lowest roster id that has an affection record still at 0, or -1 when there is none.
// Extras from 1000 on are not considered.
int Client::Unmet() const {
    ClientsAffection* records = ClientsAffection::Instance.get();
    if (!records || !sm) return -1;
    for (int k = 0; k < sm->GetClientSpriteCount(); ++k) {
        const std::string name = NameOf(k);
        if (!name.empty() && records->IsClientExists(name) && records->GetClientAffection(name) == 0) return k;
    }
    return -1;
}

// The reverse of NameOf, by linear search; the roster is searched before the extras. An empty name
// is refused up front, because NameOf gives an empty string for an id without a sprite and the two
// would match.
int Client::IdOf(const std::string& name) const {
    if (!sm || name.empty()) return -1;
    for (int k = 0; k < sm->GetClientSpriteCount(); ++k)
        if (NameOf(k) == name) return k;
    for (int k = 0; k < sm->GetAddClientSpriteCount(); ++k)
        if (NameOf(1000 + k) == name) return 1000 + k;
    return -1;
}

// The sprite's name is the key to affection records, dialogs and quest givers, so renaming a
// sprite cuts a guest off from them.
std::string Client::NameOf(int id) const {
    const Sprite* s = sm ? sm->GetClientSprite(id) : nullptr;
    return s ? s->name : std::string();
}

bool Client::Talkable(int id) {
    std::string name = NameOf(id);
    return !name.empty() && ClientsAffection::Instance && ClientsAffection::Instance->GetClientTalkable(name);
}

std::string Client::CurrentClientName() const { return NameOf(currentId_); }

// Without a bar the mood counts as full, so Pay still grants the tip and the affection.
float Client::MoodFill() const { return moodProgress ? moodProgress->fillAmount : 1.f; }

// Looks for the next guest in a loop, since a skipped guest moves on to the following entry at
// once. Each pass clears what the last visit left behind before anything new is chosen.
void Client::InitClient(int id) {
    for (;;) {
        specificIngredient = QuestView::Current() ? QuestView::Current()->ActiveQuestIngredient() : -1;
        dialog = false;
        orderCost = 0;
        // This covers the Leaving or WaitForAMeal routine that made the call as well; for both of
        // them the call is the last step and should stay so.
        StopAllRoutines();
        // The end of the day takes effect only here, between guests, so whoever is at the counter
        // is served to the end.
        if (dayIsFinished) {
            LastClientLeave();
            return;
        }
        // Past the end the list starts over. _i is reset along with id, since Leaving counts on
        // from _i.
        if (id >= static_cast<int>(numb.size())) {
            _i = 0;
            id = 0;
        }
        if (numb.empty()) return;
        // OrderChoice needs at least one meal that can be ordered, so no guest is let in before
        // there is one.
        if (!CanOrderAnything()) {
            StartRoutine(WaitForAMeal());
            return;
        }
        currentId_ = numb[static_cast<size_t>(id)];
        // The bar still holds the last client's patience until the order is drawn.
        ResetMood();
        std::string name = NameOf(currentId_);
        if (clientImage && sm) clientImage->sprite = sm->GetClientSprite(currentId_);
        bool talkable = Talkable(currentId_);
        bool talkedAlready = std::find(talkedToday.begin(), talkedToday.end(), name) != talkedToday.end();
        // From day 4 on, a talkable guest is passed over when they have already talked today or
        // one dialog has been held. Each pass uses up a skip, so the loop ends even if every guest
        // is talkable.
        if (talkable && (talkedAlready || dialogsToday >= 1) && skips >= 1 &&
            PrefStore::GetInt(PrefKeys::Day, 0) >= 4) {
            skips -= 1;
            _i += 1;
            id = _i;
            continue;
        }
        if (PrefStore::HasKey(PrefKeys::TutorComplete) && PrefStore::HasKey(PrefKeys::TutorMarketComplete) &&
            dialogPlayer && dialogPlayer->TryStartDialog(name)) {
            talkedToday.push_back(name);
            dialogsToday += 1;
            // Connected only once a dialog has really started. The order waits for the intro's
            // end, so this path returns without Arrival or the mood panel; OrderChoice cuts the
            // connection and shows the panel.
            onDialogIntroEnd_ = dialogPlayer->OnDialogIntroEnd.Add(this, &Client::StartChoiseMeal);
            if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("Bells");
            return;
        }
        // Affection 0 marks a guest not met before. Adding a point now keeps the badge from
        // appearing again on the next visit.
        if (ClientsAffection::Instance && ClientsAffection::Instance->GetClientAffection(name) == 0) {
            ClientsAffection::Instance->AddClientAffection(name, 1, true);
            StartRoutine(NewClientBadge());
        }
        if (clientImage) clientImage->gameObject.SetActive(true);
        if (moodPanel) moodPanel->SetActive(true);
        StartRoutine(Arrival());
        if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("Bells");
        return;
    }
}

// The flag is kept until EndOfOrder, which returns to the dialog after the meal when it is set.
void Client::StartChoiseMeal(bool dialogState) {
    dialog = dialogState;
    StartRoutine(OrderChoice());
}

// Grows the bubble from nothing to the scale recorded in Start; the jump's target is its own
// position, so it hops in place.
void Client::ShowBubble() {
    if (!bubble) return;
    bubble->SetActive(true);
    bubble->transform.localScale = {0, 0, 1};
    Tweening::Scale(bubble->transform, bubbleScale, 0.4f);
    Tweening::Jump(bubble->transform, bubble->transform.position(), 0.5f, 0.4f);
}

// The guest rises from 2.5 below at half height in 0.6 s, with the idle animation paused while the
// tweens move the picture. The bubble is opened before OrderChoice starts, which opens it only if
// it is still closed. animating stays true until the bubble has finished growing, about 1 s in
// all.
Routine Client::Arrival() {
    animating = true;
    Ref<Animation> idle = clientImage ? clientImage->gameObject.GetComponent<Animation>() : nullptr;
    if (idle) idle->Pause();
    if (clientImage) {
        Transform& t = clientImage->transform;
        t.localScale = {1, 0.5f, 1};
        t.localPosition = {0, -2.5f, 0};
        Tweening::Scale(t, {1, 1, 1}, 0.6f);
        Tweening::LocalMove(t, {0, 0, 0}, 0.6f);
    }
    co_await Wait::Seconds(0.6f);
    co_await Wait::FixedStep();
    if (idle) idle->Resume();
    ShowBubble();
    StartRoutine(OrderChoice());
    co_await Wait::Seconds(0.4f);
    animating = false;
}

Routine Client::Departure() {
    Ref<Animation> idle = clientImage ? clientImage->gameObject.GetComponent<Animation>() : nullptr;
    if (idle) idle->Pause();
    if (!clientImage) co_return;
    Transform& t = clientImage->transform;
    Tweening::Scale(t, {1, 0.5f, 1}, 0.5f);
    Tweening::LocalMove(t, t.localPosition - Vector3(0, 4.5f, 0), 0.5f);
    co_await Wait::Seconds(0.5f);
    co_await Wait::FixedStep();
    // The picture may have gone during the wait, so it is tested again. Once hidden it gets its
    // resting scale and position back, ready for the next guest.
    if (!clientImage) co_return;
    clientImage->gameObject.SetActive(false);
    clientImage->transform.localScale = {1, 1, 1};
    clientImage->transform.localPosition = {0, 0, 0};
}

Routine Client::NewClientBadge() {
    if (!newClientPanel) co_return;
    // One quarter of the badge's 2.9 s, 0.725 s: it grows for one quarter, stands for two and
    // shrinks for the last. The wait of 3 * q counts the growing as well.
    const float q = 2.9f * 0.25f;
    newClientPanel->SetActive(true);
    newClientPanel->transform.localScale = {0, 0, 1};
    for (Animation* a : newClientPanel->GetComponentsInChildren<Animation>()) a->Restart();
    Tweening::Scale(newClientPanel->transform, {1, 1, 1}, q);
    co_await Wait::Seconds(3 * q);
    if (!newClientPanel) co_return;
    Tweening::Scale(newClientPanel->transform, {0, 0, 1}, q);
    co_await Wait::Seconds(q);
    if (newClientPanel) newClientPanel->SetActive(false);
}

// madeIcons_ lists every icon built for the row, while orderIcon loses entries as orders are
// served. Clearing therefore goes through madeIcons_, and orderIcon is emptied with it so that it
// points at no destroyed icon.
void Client::ClearIconRow() {
    for (MadeIcon& made : madeIcons_)
        if (made.icon) GameObject::Destroy(made.icon.get());
    madeIcons_.clear();
    orderIcon.clear();
}

// orderObject only tells which row to build in: the new icon goes under its parent. The ingredient
// marks start hidden and are stored in the order of ingredient ids, which ShowIngredientOnIcon
// relies on. Returns null when there is no row.
GameObject* Client::MakeIcon(int mealId) {
    if (!orderObject || !orderObject->transform.parent()) return nullptr;
    const OrderIconParts parts = orderObjectPrefab(*orderObject->transform.parent());
    GameObject* icon = parts.icon;
    icon->SetActive(true);
    if (auto* image = icon->GetComponent<Image>()) image->sprite = sm ? sm->GetMealSprite(mealId) : nullptr;
    MadeIcon& made = madeIcons_.emplace_back();
    made.icon = icon;
    for (Image* ingredient : parts.ingredients) {
        ingredient->gameObject.SetActive(false);
        made.ingredients.push_back(ingredient);
    }
    return icon;
}

void Client::ShowIngredientOnIcon(GameObject* icon, int ingId) {
    for (MadeIcon& made : madeIcons_) {
        if (!icon || made.icon != icon) continue;
        if (ingId < 0 || ingId >= static_cast<int>(made.ingredients.size())) return;
        if (Image* mark = made.ingredients[static_cast<size_t>(ingId)].get()) {
            mark->gameObject.SetActive(true);
            mark->sprite = sm ? sm->GetIngredientSprite(ingId) : nullptr;
        }
        return;
    }
}

// Keeps the icon, the order's flags, the text in currOrders and the price in step. An ingredient
// drawn twice leaves its flag as it was, but its number and its cost are added again.
void Client::AddIngredientToIcon(GameObject* icon, int ingId, Order& order) {
    ShowIngredientOnIcon(icon, ingId);
    if (ingId >= 0 && ingId < static_cast<int>(order.mealIngredients.size()))
        order.mealIngredients[static_cast<size_t>(ingId)] = true;
    currOrders += std::to_string(ingId);
    order.mealCost += MealCostManeger::Instance ? MealCostManeger::Instance->GetIngredientCost(ingId) : 0;
}

// Covers from up to but not including to, so an empty range gives false. It uses sm untested;
// CanOrder makes sure of it first.
bool Client::AnyAvailable(int from, int to) const {
    for (int g = from; g < to; ++g)
        if (!sm->CheckIngredientNullValue(g)) return true;
    return false;
}

bool Client::CanOrder(int mealId) const {
    if (!sm || sm->CheckMealNullValue(mealId)) return false;
    const int count = sm->GetIngredientSpriteCount();
    // A pizza needs a base and a ramen an ingredient: without one it could never be served.
    switch (sm->GetMealType(mealId)) {
        // Only ids 4 and 5 count as bases, and the min keeps the range inside a shorter ingredient
        // list. Waffles and drinks fall to the default, since they can be served with nothing
        // added.
        case MealManager::Pizza: return AnyAvailable(kFirstSavoury, std::min(count, kFirstSavoury + kPizzaBases));
        case MealManager::Ramen: return AnyAvailable(kFirstSavoury, count);
        default: return true;
    }
}

bool Client::CanOrderAnything() const {
    for (int i = 0; i < (sm ? sm->GetMealSpriteCount() : 0); ++i)
        if (CanOrder(i)) return true;
    return false;
}

Routine Client::WaitForAMeal() {
    // Nothing on the menu can be made: nobody comes, but the day still ends when its clock runs out.
    co_await Wait::Seconds(1);
    InitClient(_i);
}

// Draws one to three meals, writes them as a text in currOrders and compares it with the previous
// guest's. Meal 2 with ingredients 4 and 6 reads "246". When the draw is accepted the patience
// countdown starts.
Routine Client::OrderChoice() {
    onDialogIntroEnd_.Disconnect();
    if (bubble && !bubble->activeSelf()) ShowBubble();
    const int day = PrefStore::GetInt(PrefKeys::Day, 0);
    const int n = MealsToOrder(day, Random::Generator());
    const int count = sm ? sm->GetIngredientSpriteCount() : 0;
    // Redraws of a repeated order are bounded: with a single possible order no other text exists.
    for (int redraws = 0;; ++redraws) {
        // Each redraw starts from nothing, icons included, or the rejected meals would stay on the
        // row.
        currOrders.clear();
        orders.clear();
        ClearIconRow();
        for (int m = 0; m < n; ++m) {
            Order order;
            int mealCount = sm ? sm->GetMealSpriteCount() : 0;
            if (!CanOrderAnything()) break;
            // Draws until a meal can be ordered. The test just above guarantees that one exists;
            // without it this loop would never end.
            do order.mealId = Random::Range(0, mealCount);
            while (!CanOrder(order.mealId));
            order.mealType = sm->GetMealType(order.mealId);
            order.mealCost = MealCostManeger::Instance ? MealCostManeger::Instance->GetMealCost(order.mealId) : 0;
            GameObject* icon = MakeIcon(order.mealId);
            // One flag for each ingredient. CheckMeal compares whole vectors, so a served meal's
            // vector must have this same length to match.
            order.mealIngredients.assign(static_cast<size_t>(count), false);
            currOrders += std::to_string(order.mealId);
            auto drawIn = [&](int from, int to) {
                // An ingredient that cannot be ordered now is drawn again; none at all: nothing.
                bool any = false;
                for (int g = from; g < to && !any; ++g) any = !sm->CheckIngredientNullValue(g);
                if (!any) return -1;
                int g;
                do g = Random::Range(from, to);
                while (sm->CheckIngredientNullValue(g));
                return g;
            };
            auto add = [&](int g) {
                if (g >= 0) AddIngredientToIcon(icon, g, order);
            };
            switch (order.mealType) {
                case MealManager::Waffle:
                case MealManager::ChocoWaffle: {
                    int c = Random::Range(0, 2);
                    // With 8 ingredients a waffle draws from 0 to 3 or from 4 to 7, never from
                    // both halves.
                    int first = (c == 1 && sm->CheckNullSaltyIngredient()) ? 4 : 0;
                    int range = count / 2;
                    for (int added = 0;; ++added) {
                        // The limit is drawn anew on every pass, which favours small numbers: no
                        // topping in 3 of 9 cases, one in 4 and two in 2.
                        int r = Random::Range(0, 3);
                        if (!(added < r)) break;
                        add(drawIn(first, first + range));
                    }
                    break;
                }
                case MealManager::Pizza: {
                    add(drawIn(kFirstSavoury, kFirstSavoury + kPizzaBases));
                    for (int added = 0;; ++added) {
                        // The limit is at least 1, so the first pass always goes through. One
                        // topping besides the base comes in 3 of 9 cases, two in 4 and three in 2.
                        int r = Random::Range(1, 4);
                        if (!(added < r)) break;
                        add(drawIn(kFirstSavoury + kPizzaBases, count));
                    }
                    break;
                }
                case MealManager::Ramen: {
                    // Counts as the pizza's toppings do, one to three, but draws from all the
                    // savoury ingredients, the two pizza bases among them.
                    for (int added = 0;; ++added) {
                        int r = Random::Range(1, 4);
                        if (!(added < r)) break;
                        add(drawIn(kFirstSavoury, count));
                    }
                    break;
                }
                default: order.mealIngredients.clear(); break;
            }
            // Pushed even when it is null, so that an order and its icon keep the same index.
            orderIcon.push_back(icon);
            orders.push_back(std::move(order));
        }
        if (currOrders != oldOrders) {
            maxEqualsOrders = 1;
            break;
        }
        // A repeat passes while the allowance lasts. With it at 1, a second "0" in a row is
        // accepted and brings it to 0; a third is redrawn until the text differs or the redraw
        // limit is reached. A different order sets it back to 1.
        if (maxEqualsOrders > 0) {
            maxEqualsOrders -= 1;
            break;
        }
        if (redraws >= kMaxOrderRedraws) break;
    }
    co_await Wait::Seconds(0);
    oldOrders = currOrders;
    if (moodPanel) moodPanel->SetActive(true);
    StartRoutine(Mood());
}

// Lowers the mood by one percent a step until it reaches 0 or no order is left. A wait time of 50
// s gives steps of 0.5 s, or 0.75 s in the relaxed cafe.
Routine Client::Mood() {
    int w = 100;
    // Relaxed cafe: patience half again as long.
    const float patience = static_cast<float>(clientWaitTime) *
                           (AccessibilitySettings::RelaxedCafe() ? AccessibilitySettings::kRelaxedPatience : 1.f);
    const float step = patience / 100.f;
    float p = 1;
    auto face = [this](int i) {
        if (moodPicture && sm && sm->GetClientMoodSprite(i)) moodPicture->sprite = sm->GetClientMoodSprite(i);
    };
    if (moodProgress) {
        moodProgress->fillAmount = 1;
        moodProgress->color = progressColor[0];
    }
    if (moodProcent) moodProcent->text = "100%";
    face(0);
    while (w > 0) {
        co_await Wait::Seconds(step);
        // Everything was served, so the countdown stops and leaves the bar where it stands; Pay
        // reads the tip and the affection from it.
        if (orders.empty()) co_return;
        w -= 1;
        if (moodProcent) moodProcent->text = std::to_string(w) + "%";
        // From the percentage rather than 100 float steps of 0.01, which drift below 0.6 at 60 %.
        if (moodProgress) moodProgress->fillAmount = static_cast<float>(w) / 100.f;
        // p is the blend within the current colour range. It falls from 1 to 0.22 at 61 %, starts
        // again from 1 at 60 % and reaches 0 at 10 %; below that MoodColor clamps it.
        p -= 0.02f;
        if (w == 60) p = 1;
        if (moodProgress) moodProgress->color = MoodColor(w, p, progressColor);
        if (w == 60) face(1);
        if (w == 20) face(2);
    }
    // Patience has run out. Whatever was served before still stands in orderCost, so Leaving pays
    // for it, with the mood at 0.
    if (moodProgress) moodProgress->fillAmount = 0;
    for (GameObject* icon : orderIcon)
        if (icon) GameObject::Destroy(icon, 0.4f);
    orders.clear();
    orderIcon.clear();
    StartRoutine(EndOfOrder());
}

// Serves the first order that fits and returns false when none does. A drink matches by type
// alone, other meals need exactly the same ingredients. The visit is not ended here; that is left
// to CheckOrder.
bool Client::CheckMeal(int mealType, const std::vector<bool>& ingredients) {
    for (size_t k = 0; k < orders.size(); ++k) {
        Order& o = orders[k];
        if (o.mealType != mealType) continue;
        if (MealManager::IsDrink(mealType)) {
            orderCost += o.mealCost + PrefStore::GetInt(PrefKeys::CoffeeCostBonus, 0);
            RemoveOrder(k);
            return true;
        }
        if (ingredients != o.mealIngredients) continue;
        // The price is read before RemoveOrder, which erases the entry that o refers to.
        orderCost += o.mealCost + PrefStore::GetInt(PrefKeys::MealCostBonus, 0);
        RemoveOrder(k);
        if (specificIngredient >= 0 && specificIngredient < static_cast<int>(ingredients.size()) &&
            ingredients[static_cast<size_t>(specificIngredient)])
            OnSpecificIngredient.Invoke();
        return true;
    }
    return false;
}

void Client::RefuseMeal() {
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("Deny");
    if (!clientImage || !clientImage->gameObject.activeInHierarchy()) return;
    Transform& head = clientImage->transform;
    // A shake already running ends first, so a quick second refusal does not leave the head tilted.
    refuseShake_.Kill();
    head.localEulerAngles = {0, 0, 0};
    refuseShake_ = Tween::ShakeRotation(head, refuseTime, {0, 0, 14}, 6, 0, true);
    // Reduced motion stills the shake: the refusal is seen as a red flush instead.
    if (MotionPolicy::reduced) {
        SpriteRenderer& face = *clientImage;
        refuseFlush_.Kill(true);
        // Two yoyo loops take the colour to red and back, so the flush lasts twice refuseTime.
        refuseFlush_ = Tween::Color(face, Color(1, 0.55f, 0.55f, face.color.a), refuseTime).SetLoops(2, LoopType::Yoyo);
    }
}

// Takes entry k out of both lists so that later orders stay matched with their icons. The icon
// leaves the list at once but lives 0.4 s longer to shrink away.
void Client::RemoveOrder(size_t k) {
    orders.erase(orders.begin() + static_cast<long>(k));
    if (k < orderIcon.size()) {
        if (GameObject* icon = orderIcon[k]) {
            Tweening::Scale(icon->transform, {0, 0, 1}, 0.4f);
            GameObject::Destroy(icon, 0.4f);
        }
        orderIcon.erase(orderIcon.begin() + static_cast<long>(k));
    }
}

// Every call that finds no orders starts another EndOfOrder, and with it another payment, so call
// it once after a serve.
void Client::CheckOrder() {
    if (orders.empty()) StartRoutine(EndOfOrder());
}

Routine Client::EndOfOrder() {
    co_await Wait::Seconds(0.1f);
    if (bubble) {
        Tweening::Scale(bubble->transform, {0, 0, 1}, 0.3f);
        Tweening::Jump(bubble->transform, bubble->transform.position(), 0.5f, 0.3f);
    }
    co_await Wait::Seconds(0.3f);
    if (bubble) {
        // The scale is restored as the bubble is hidden, so it does not stay at the zero it shrank
        // to.
        bubble->transform.localScale = bubbleScale;
        bubble->SetActive(false);
    }
    // The bar goes with the order: left up, it reads as a guest still waiting at an empty counter.
    if (moodPanel) moodPanel->SetActive(false);
    co_await Wait::Seconds(0.2f);
    for (size_t i = 0; i < pivots.size(); ++i) {
        GameObject* spot = pivots[i];
        if (!spot) continue;
        for (int c = 0; c < spot->transform.childCount(); ++c) {
            GameObject& meal = spot->transform.GetChild(c)->gameObject;
            // Meals fly to the guest their own way; anything else on the spot is moved, shrunk and
            // faded here. Both are destroyed after 0.3 s, which leaves time for that.
            if (auto* m = meal.GetComponent<MealManager>()) {
                m->FloatingToClient();
            } else {
                if (clientImage) Tweening::Move(meal.transform, transform.position(), 0.3f);
                Tweening::Scale(meal.transform, meal.transform.localScale * 0.7f, 0.3f);
                FadeAllSprites(meal, 0.3f);
            }
            GameObject::Destroy(&meal, 0.3f);
        }
        // A tween still moving the spot would override the position, so it is ended first. Spot i
        // then rests at x = i for the next guest.
        Tween::Kill(spot->transform);
        spot->transform.localPosition.x = static_cast<float>(i);
    }
    co_await Wait::Seconds(0.2f);
    // After a talk the guest leaves only when the dialog's second part has ended, so StartLeaving
    // waits for that event.
    if (dialog && dialogPlayer) {
        dialogPlayer->ToDialogState();
        onDialogEnd_ = DialogPlayer::OnDialogEnd.Once(this, &Client::StartLeaving);
        co_return;
    }
    StartLeaving();
}

void Client::StartLeaving() { StartRoutine(Leaving()); }

// Pays out one visit in order: the leaving event, the guest's walk, affection, experience, then
// the coins. who is taken by value because the routine goes on after its waits, when a caller's
// string might be gone.
Routine Client::Pay(std::string who, int exp, bool depart) {
    int tips = 0;
    ServedClientLeaved.Invoke();
    if (moneyHolder) moneyHolder->SetCoinsState(true);
    co_await Wait::Seconds(0.4f);
    if (depart) StartRoutine(Departure());
    // Must be read before the next InitClient, whose ResetMood fills the bar again.
    const float fill = MoodFill();
    if (ClientsAffection::Instance && !who.empty())
        ClientsAffection::Instance->AddClientAffection(
            who,
            AffectionForServe(fill, PrefStore::GetFloat(PrefKeys::AffectionAdBoost, 1),
                              PrefStore::GetInt(PrefKeys::AffectionGainBonus, 0)),
            true);
    PlayerLevel::OnExpChanged.Invoke(exp);
    co_await Wait::Seconds(0.4f);
    if (moneyHolder) {
        moneyHolder->SetCoinsState(false);
        moneyHolder->Flow();
    }
    // Relaxed cafe: the tip does not fall for waiting.
    const float tipMood = AccessibilitySettings::RelaxedCafe() ? 1.f : fill;
    // At 60 % the bar holds exactly 0.6f, so a tip is still due; at 59 % it is not, and NewTips is
    // not raised. Affection above uses the real mood even in the relaxed cafe.
    if (tipMood >= 0.6f) {
        tips = TipFor(tipMood, orderCost, tipsValue, PrefStore::GetInt(PrefKeys::TipsBonus, 0));
        NewTips.Invoke(tips);
        if (tips > 0) AudioManager::Effect("Tip");
    }
    // Meals and tip reach the wallet in one change: 14 for the orders and a tip of 3 add 17.
    if (Wallet::Instance) Wallet::Instance->ChangeCoin(tips + orderCost, true);
}

// Pays only if something was served, waiting for Pay to finish before the icons are cleared.
// During the tutorial the guest stays in place, and the event at the end takes the place of a next
// guest.
Routine Client::Leaving() {
    if (orderCost > 0) {
        const std::string who = CurrentClientName();
        co_await Pay(who, 1, PrefStore::HasKey(PrefKeys::TutorComplete));
    } else if (PrefStore::HasKey(PrefKeys::TutorComplete)) {
        // Nothing served: the guest walks off all the same instead of standing there.
        StartRoutine(Departure());
    }
    ClearIconRow();
    co_await Wait::Seconds(1);
    if (PrefStore::HasKey(PrefKeys::TutorComplete)) {
        _i += 1;
        InitClient(_i);
    } else {
        // The first-time tutorial's script takes over from here.
        gameObject.SetActive(false);
        TutorialClientServed.Invoke();
    }
}

// Sets the same look Mood starts from, so nothing jumps when the countdown takes over.
void Client::ResetMood() {
    if (moodProgress) {
        moodProgress->fillAmount = 1;
        moodProgress->color = progressColor[0];
    }
    if (moodProcent) moodProcent->text = "100%";
    if (moodPicture && sm && sm->GetClientMoodSprite(0)) moodPicture->sprite = sm->GetClientMoodSprite(0);
}

// Closes the counter for the day. Affection is saved before LastClientLeaved is raised, so its
// listeners run after the save.
void Client::LastClientLeave() {
    if (clientImage) clientImage->gameObject.SetActive(false);
    if (moodPanel) moodPanel->SetActive(false);
    if (bubble) bubble->SetActive(false);
    StopAllRoutines();
    if (moodProgress) moodProgress->fillAmount = 1;
    if (moodProcent) moodProcent->text = "100%";
    if (moodPicture && sm && sm->GetClientMoodSprite(0)) moodPicture->sprite = sm->GetClientMoodSprite(0);
    if (ClientsAffection::Instance) ClientsAffection::Instance->SaveData();
    LastClientLeaved.Invoke();
}

// Only sets the flag; InitClient acts on it when the current visit is over.
void Client::DayFinished() { dayIsFinished = true; }

// Sets up a fixed order of a coffee for 5 and a waffle with ingredient 0 for 9, together 14. No
// Mood is started and running routines are stopped, so this order does not run out of patience.
void Client::TutorialOrder() {
    StopAllRoutines();
    if (bubble) {
        bubble->SetActive(true);
        bubble->transform.localScale = {0, 0, 1};
        // Grows to a scale of 1 rather than bubbleScale, which Start does not record before the
        // tutorial is complete.
        Tweening::Scale(bubble->transform, {1, 1, 1}, 0.3f);
        Tweening::Jump(bubble->transform, bubble->transform.position(), 0.5f, 0.3f);
    }
    orders.clear();
    ClearIconRow();
    int count = sm ? sm->GetIngredientSpriteCount() : 0;
    // Both orders carry meal id 0 although the icons show meals 1 and 0; CheckMeal goes by type
    // and ingredients, so the id plays no part in serving.
    Order coffee{0, MealManager::Coffee, {}, 5};
    GameObject* coffeeIcon = MakeIcon(1);
    orderIcon.push_back(coffeeIcon);
    orders.push_back(coffee);
    Order waffle{0, MealManager::Waffle, std::vector<bool>(static_cast<size_t>(count), false), 9};
    GameObject* waffleIcon = MakeIcon(0);
    // AddIngredientToIcon also extends the order text and the price; both are put back, leaving
    // only the flag and the mark.
    std::string keep = currOrders;
    int cost = waffle.mealCost;
    AddIngredientToIcon(waffleIcon, 0, waffle);
    waffle.mealCost = cost;  // the tutorial's price is fixed
    currOrders = keep;
    orderIcon.push_back(waffleIcon);
    orders.push_back(waffle);
}

// Writes the counter's state under the fields' own names, with null for a part that is not there.
// The generator appears by type name only; what its shuffle led to can be read from numb.
void Client::Inspect(nlohmann::json& out) const {
    out["sm"] = PathOf(sm);
    out["dialogPlayer"] = nullptr;
    out["dialogPlayer"] = PathOf(static_cast<const Component*>(dialogPlayer));
    out["clientImage"] = PathOf(clientImage);
    out["bubble"] = PathOf(bubble);
    out["bubbleScale"] = {bubbleScale.x, bubbleScale.y, bubbleScale.z};
    out["newClientPanel"] = PathOf(newClientPanel);
    out["orderObject"] = PathOf(orderObject);
    out["moneyHolder"] = PathOf(moneyHolder);
    out["moodPanel"] = PathOf(moodPanel);
    out["moodProgress"] = PathOf(moodProgress);
    out["moodPicture"] = PathOf(moodPicture);
    out["moodProcent"] = PathOf(moodProcent);
    nlohmann::json colors = nlohmann::json::array();
    for (const Color& c : progressColor) colors.push_back({c.r, c.g, c.b, c.a});
    out["progressColor"] = colors;
    out["orderCost"] = orderCost;
    out["clientWaitTime"] = clientWaitTime;
    out["tipsValue"] = tipsValue;
    out["dayIsFinished"] = dayIsFinished;
    out["animating"] = animating;
    out["dialogsToday"] = dialogsToday;
    out["skips"] = skips;
    out["talkedToday"] = talkedToday;
    out["part"] = "Rng";
    out["numb"] = numb;
    out["_i"] = _i;
    out["_clientCount"] = _clientCount;
    out["dialog"] = dialog;
    out["specificIngredient"] = specificIngredient;
    nlohmann::json spots = nlohmann::json::array();
    for (const auto& p : pivots) spots.push_back(PathOf(p));
    out["pivots"] = spots;
    nlohmann::json list = nlohmann::json::array();
    for (const Order& o : orders)
        list.push_back({{"mealId", o.mealId},
                        {"mealType", MealManager::TypeName(o.mealType)},
                        {"mealIngredients", o.mealIngredients},
                        {"mealCost", o.mealCost}});
    out["orders"] = list;
    nlohmann::json icons = nlohmann::json::array();
    for (const auto& i : orderIcon) icons.push_back(PathOf(i));
    out["orderIcon"] = icons;
    out["oldOrders"] = oldOrders;
    out["currOrders"] = currOrders;
    out["maxEqualsOrders"] = maxEqualsOrders;
    out["clientName"] = CurrentClientName();
}
