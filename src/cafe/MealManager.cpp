/*
 * Carries a meal from its station to the client, the oven or the bin. Stations call InitMeal and
 * then add ingredients, each of which claims a free topping slot and sets a flag at its id. A tap
 * compares those flags with the client's order: a match is served onto a free pivot, while a
 * refused dish is binned. The day-end connection is dropped as soon as the meal is served, binned
 * or sent to bake, so DayFinished reaches only meals still waiting.
 */
#include "cafe/MealManager.h"

#include <cassert>
#include <nlohmann/json.hpp>

#include "cafe/Client.h"
#include "cafe/SpriteManager.h"
#include "cafe/TrashBin.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Animation.h"
#include "engine/ui/TapArea.h"
#include "shell/AudioManager.h"
#include "shell/PrefKeys.h"
#include "shell/Tweening.h"
#include "townsfolk/DialogPlayer.h"

namespace {
void FadeAllSprites(GameObject& root, float duration) {
    for (SpriteRenderer* sr : root.GetComponentsInChildren<SpriteRenderer>(true))
        Tweening::TweenAlphaTo(*sr, 0, duration);
}
}  // namespace

// The names must stay in the order of mealType, whose value is the index. A type out of range
// reads as "Waffle".
const char* MealManager::TypeName(int type) {
    static const char* const names[] = {"Waffle", "Coffee", "ChocoWaffle", "Pizza", "Soda", "Ramen", "Tea"};
    return type >= 0 && type < 7 ? names[type] : "Waffle";
}

void MealManager::Bind(const Parts& parts) {
    assert(parts.mainSprite && !parts.spritsIng.empty() && parts.plate && parts.shadow);  // nothing to show else
    mainSprite = parts.mainSprite;
    spritsIng.assign(parts.spritsIng.begin(), parts.spritsIng.end());
    plate_ = parts.plate;
    shadow_ = parts.shadow;
}

void MealManager::Awake() {
    tap_ = GetComponent<TapArea>();
    // Sized at once: a station may put an ingredient on before the meal's first frame.
    SpriteManager* sm = SpriteManager::Instance;
    // One flag for each ordinary ingredient, then one for each extra. Without a SpriteManager the
    // list is empty and every ingredient is refused.
    int total = sm ? sm->GetIngredientSpriteCount() + sm->GetExtraIngredientSpriteCount() : 0;
    ingredients.assign(static_cast<size_t>(total), false);
}

void MealManager::Start() {
    onLastClientLeft_ = Client::LastClientLeaved.Add(this, &MealManager::DayFinished);
    onDialogState_ = DialogPlayer::OnDialogState.Add(this, &MealManager::DialogSet);
    if (tap_) tap_->onPress.AddForLifeOf(this, &MealManager::OnTap);
}

void MealManager::SetTouch(bool on) {
    if (tap_) tap_->SetEnabled(on);
}

void MealManager::InitMeal(int type, const Sprite* sprite) {
    tappable = true;
    _type = static_cast<mealType>(type);
    if (mainSprite) {
        mainSprite->sprite = sprite;
        // Serve subtracts the same amount, so creoAppend must be set before this call and stay
        // unchanged until then.
        mainSprite->sortingOrder += creoAppend;
    }
    animator = gameObject.GetComponentInChildren<Animation>(true);
    if ((type == Coffee || type == Ramen || type == Tea) && animator) {
        animator->gameObject.SetActive(true);
        animator->Play("Fog");
    }
    SpriteManager* sm = SpriteManager::Instance;
    SpriteRenderer* plate = plate_.get();
    if ((type == Waffle || type == ChocoWaffle) && plate) {
        if (sm && sm->GetPlateSprite()) plate->sprite = sm->GetPlateSprite();
        plate->gameObject.SetActive(true);
        // The meal may still be jumping to its work space: place the plate where the meal comes to rest,
        // 0.06 units below the work space, so it does not stay behind at the station.
        const float scaleY = transform.lossyScale().y;
        // Local units are scaled by the meal, so the world offset is divided by that scale: at a
        // scale of 0.5, -0.06 becomes -0.12 locally. A zero scale gives no offset instead of a
        // division by 0.
        plate->transform.localPosition = {0, scaleY != 0 ? -0.06f / scaleY : 0.f, 0};
        // Read before the plate is collapsed, or the tween would have zero as its target.
        Vector3 scale = plate->transform.localScale;
        plate->transform.localScale = {0, 0, 1};
        Tweening::Scale(plate->transform, scale, 0.3f);
    } else if (type == Ramen && plate) {
        // The bowl reuses the plate's renderer, but sits at the meal's origin in full size without
        // growing in.
        if (sm && sm->GetBowlSprite()) plate->sprite = sm->GetBowlSprite();
        plate->gameObject.SetActive(true);
        plate->transform.localScale = {1, 1, 1};
        plate->transform.localPosition = {0, 0, 0};
    } else if (IsDrink(type) && shadow_) {
        shadow_->SetActive(false);
    }
}

bool MealManager::CheckIngredient(int ingId) const {
    return ingId >= 0 && ingId < static_cast<int>(ingredients.size()) && ingredients[static_cast<size_t>(ingId)];
}

// A slot counts as free while it has no sprite, so assigning a sprite is what claims it. Slots
// fill in list order.
SpriteRenderer* MealManager::FreeSlot() const {
    for (SpriteRenderer* slot : spritsIng)
        if (slot && !slot->sprite) return slot;
    return nullptr;
}

void MealManager::AddIngredient(int ingId) {
    SpriteRenderer* slot = FreeSlot();
    // With no free slot or an unknown id nothing changes, and the caller is not told.
    if (!slot || ingId < 0 || ingId >= static_cast<int>(ingredients.size())) return;
    ingredientCount += 1;
    SpriteManager* sm = SpriteManager::Instance;
    slot->sprite = sm ? sm->GetIngredientSprite(ingId) : nullptr;
    // Layered by id, not by order of adding: with the main sprite at 10 and no append, id 2 draws
    // at 13 and id 0 at 11, so higher ids lie on top.
    slot->sortingOrder = (mainSprite ? mainSprite->sortingOrder : 0) + ingId + creoAppendIngOnly + 1;
    slot->gameObject.SetActive(true);
    ingredients[static_cast<size_t>(ingId)] = true;
}

// Returns the slot's transform at once so that the caller can move it while Float waits; null
// means the ingredient was refused.
Transform* MealManager::AddIngredientWithFloating(int ingId, float floatTime) {
    SpriteRenderer* slot = FreeSlot();
    if (!slot || ingId < 0 || ingId >= static_cast<int>(ingredients.size())) return nullptr;
    ingredientCount += 1;
    // Claim the slot now, so a second tap during the float takes the next one.
    SpriteManager* sm = SpriteManager::Instance;
    slot->sprite = sm ? sm->GetFloatingIngredientSprite(ingId) : nullptr;
    StartRoutine(Float(slot, ingId, floatTime));
    return &slot->transform;
}

Routine MealManager::Float(Ref<SpriteRenderer> slot, int ingId, float floatTime) {
    // Touch stays off during the flight, so a half-dressed meal cannot be offered.
    SetTouch(false);
    Ref<SpriteManager> sm = SpriteManager::Instance;
    slot->gameObject.SetActive(true);
    slot->sortingOrder = (mainSprite ? mainSprite->sortingOrder : 0) + ingId + 1;
    // Set before the wait: the ingredient counts as present while its picture is still in the air.
    ingredients[static_cast<size_t>(ingId)] = true;
    co_await Wait::Seconds(floatTime);
    if (auto* fx = gameObject.GetComponentInChildren<ParticleSystem>(true)) {
        fx->gameObject.SetActive(true);
        fx->Play();
    }
    // The slot may have gone during the wait, hence the second check. The floating picture gives
    // way to the laid one, or stays when there is no SpriteManager.
    if (slot) slot->sprite = sm ? sm->GetIngredientSprite(ingId) : slot->sprite;
    if (!isAnimated) SetTouch(true);
}

void MealManager::OnTap() {
    Client* client = Client::Instance;
    if (!tappable || inOven || trashing_ || Time::timeScale == 0 || (client && client->CheckAnimating())) return;
    // A pizza without toppings can be neither baked nor offered.
    if (_type == Pizza && ingredientCount == 0) return;
    SpriteManager* sm = SpriteManager::Instance;
    // Only the ordinary ingredients are compared with the order. With 5 ordinary and 3 extra ones,
    // the first 5 of 8 flags are copied; the minimum below keeps the range inside the list.
    int n = sm ? sm->GetIngredientSpriteCount() : static_cast<int>(ingredients.size());
    std::vector<bool> copy(ingredients.begin(),
                           ingredients.begin() + std::min<long>(n, static_cast<long>(ingredients.size())));
    // Until isBaking is set, a tap on a topped pizza only announces it to the listeners of
    // OnReadyToBaking and never reaches the client.
    if (_type == Pizza && !isBaking) {
        OnReadyToBaking.Invoke(this);
        // From here the end of the day no longer switches off this meal's touch.
        onLastClientLeft_.Disconnect();
        return;
    }
    if (client && client->CheckMeal(_type, copy)) {
        Serve();
    } else if (!IsDrink(_type) && PrefStore::HasKey(PrefKeys::TutorComplete)) {
        Trash();
    }
}

void MealManager::Serve() {
    // Used unchecked below: OnTap calls this only after a live client has accepted the meal.
    Client* client = Client::Instance;
    if (mainSprite) mainSprite->sortingOrder -= creoAppend;
    for (SpriteRenderer* slot : spritsIng)
        if (slot) slot->sortingOrder -= creoAppendIngOnly;
    client->CheckOrder();
    AudioManager::Effect("MealServed");
    OnMealServed.Invoke();
    // Looks for the first pivot without a child. Each taken pivot passed on the way shifts one
    // unit left to make room: with two taken, both move and the meal goes to the third.
    for (size_t i = 0; i < client->pivots.size(); ++i) {
        GameObject* spot = client->pivots[i];
        if (!spot) continue;
        if (spot->transform.childCount() > 0) {
            Vector3 p = spot->transform.localPosition;
            Tweening::LocalMove(spot->transform, {p.x - 1, p.y, p.z}, 0.3f);
            continue;
        }
        Vector3 scale = transform.localScale;
        // Parenting comes before the tween and is what marks the pivot as taken for the next
        // meal's search.
        transform.SetParent(&spot->transform, true);
        Vector3 p = spot->transform.position();
        if (IsDrink(_type)) {
            Tweening::Move(transform, p, 0.3f);
        } else if (_type == Waffle || _type == ChocoWaffle) {
            // Read after the change of parent, so the factors apply to the scale under the pivot.
            Vector3 local = transform.localScale;
            Tweening::Scale(transform, {local.x * 1.4f, local.y * 1.1f, local.z * 1.4f}, 0.3f);
            Tweening::Move(transform, p, 0.3f);
        } else if (_type == Pizza) {
            transform.localEulerAngles = {0, 0, 0};
            Tween::Path(transform, {Vector3(0, -1, 0), p + Vector3(0, 0.2f, 0)}, 8.f / 3.f);
            Vector3 local = transform.localScale;
            // Grows by a fifth, then the callback returns to the saved scale. Reading the scale
            // again in the callback would keep the enlarged size.
            Tweening::ScaleAction(transform, local * 1.2f, 0.6f, true,
                                  [this, local] { Tweening::Scale(transform, local, 0.6f, true); });
        } else if (_type == Ramen) {
            transform.localEulerAngles = {0, 0, 0};
            Tweening::Scale(transform, transform.localScale * 0.8f, 0.3f);
            Tweening::Move(transform, p + Vector3(0, 0.2f, 0), 0.3f);
        }
        (void)scale;
        break;
    }
    SetTouch(false);
    if (package) package(transform);
    onLastClientLeft_.Disconnect();
}

void MealManager::Trash() {
    OnMealTrashed.Invoke();
    SetTouch(false);
    // Turning touch off is not enough: a Float still running switches it on again when it ends,
    // and this flag makes OnTap ignore such taps.
    trashing_ = true;
    onLastClientLeft_.Disconnect();
    StartRoutine(ToTheBin());
}

Routine MealManager::ToTheBin() {
    // The client shakes their head first, so the player sees why the meal goes.
    if (Client* client = Client::Instance) client->RefuseMeal();
    co_await Wait::Seconds(Client::refuseTime);
    if (TrashBin::trashBin) Tweening::Jump(transform, TrashBin::trashBin->transform.position(), 0.3f, 1.5f);
    Tweening::Scale(transform, transform.localScale * 0.7f, 0.3f);
    // The fade starts at 0.2 seconds and lasts 0.1, so it ends together with the jump, just as the
    // object is destroyed at 0.3.
    Invoke([this] { FadeAllSprites(gameObject, 0.1f); }, 0.2f);
    transform.SetParent(nullptr, true);
    GameObject::Destroy(&gameObject, 0.3f);
}

// Without a client picture to aim at, the meal shrinks and fades where it stands. The object
// itself is not destroyed here.
void MealManager::FloatingToClient() {
    if (Client* client = Client::Instance; client && client->clientImage)
        Tweening::Move(transform, client->transform.position(), 0.3f);
    Tweening::Scale(transform, transform.localScale * 0.7f, 0.3f);
    FadeAllSprites(gameObject, 0.3f);
}

// The tap area stays on during a dialog; OnTap turns the taps away by this flag.
void MealManager::DialogSet(bool state) { tappable = !state; }

void MealManager::DayFinished() {
    onLastClientLeft_.Disconnect();
    onDialogState_.Disconnect();
    SetTouch(false);
}

void MealManager::Inspect(nlohmann::json& out) const {
    out["_type"] = TypeName(_type);
    nlohmann::json slots = nlohmann::json::array();
    // An empty slot is written as null, so positions in the array match the slots.
    for (const auto& s : spritsIng)
        slots.push_back(s && s->sprite ? nlohmann::json(s->sprite->name) : nlohmann::json(nullptr));
    out["spritsIng"] = slots;
    out["mainSprite"] = mainSprite && mainSprite->sprite ? nlohmann::json(mainSprite->sprite->name)
                                                         : nlohmann::json(nullptr);
    out["package"] = static_cast<bool>(package);
    out["ingredients"] = ingredients;
    out["ingredientCount"] = ingredientCount;
    out["creoAppend"] = creoAppend;
    out["creoAppendIngOnly"] = creoAppendIngOnly;
    out["isAnimated"] = isAnimated;
    out["animator"] = animator ? nlohmann::json(animator->gameObject.Path()) : nlohmann::json(nullptr);
    out["tappable"] = tappable;
    out["isBaking"] = isBaking;
    out["inOven"] = inOven;
}
