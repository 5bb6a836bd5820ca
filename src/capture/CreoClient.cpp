/*
 * Runs the client spot from the line-up picked by selectetLine. InitClient picks the entry and
 * starts CreoArrival, OrderChoice turns its authored orders into the base class's orders and
 * icons, CheckMeal takes each serving, and Leaving pays and calls InitClient with the next place.
 * numb holds positions in the line, and current_ points into clientsCreo, so that list must not
 * change during a visit.
 */
#include "capture/CreoClient.h"

#include <nlohmann/json.hpp>

#include "cafe/MealManager.h"
#include "cafe/MergeGameManager.h"
#include "cafe/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiInspect.h"
#include "shell/AudioManager.h"
#include "townsfolk/ClientsAffection.h"

void CreoClient::Awake() {
    Client::Awake();
    if (!Instance) Instance = this;
}

void CreoClient::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    Client::OnDestroy();
}

// Null when selectetLine is outside the list, so an empty clientsCreo leaves the spot idle and its
// images hidden.
const CreoClient::ClientsCreo* CreoClient::Line() const {
    if (selectetLine < 0 || selectetLine >= static_cast<int>(clientsCreo.size())) return nullptr;
    return &clientsCreo[static_cast<size_t>(selectetLine)];
}

void CreoClient::Start() {
    Client::Start();
    // The line-up's order, not the cafe's shuffled visits; no townsfolk dialogs.
    numb.clear();
    if (const ClientsCreo* line = Line())
        for (size_t k = 0; k < line->size(); ++k) numb.push_back(static_cast<int>(k));
    if (Button* select = selectClientsButton.get()) {
        // Cleared first, so that one tap moves on by one line even if the button already had a
        // listener.
        select->onClick.RemoveAllListeners();
        select->onClick.AddListener(this, &CreoClient::ReSelect);
    }
    ShowLine();
}

void CreoClient::ReSelect() {
    if (clientsCreo.empty()) return;
    // Goes round: with three lines, 0, 1, 2 and then 0 again. The client now at the spot stays, as
    // current_ is not touched; the new line counts from the next InitClient.
    selectetLine = selectetLine + 1 >= static_cast<int>(clientsCreo.size()) ? 0 : selectetLine + 1;
    numb.clear();
    for (size_t k = 0; k < Line()->size(); ++k) numb.push_back(static_cast<int>(k));
    ShowLine();
}

void CreoClient::ShowLine() {
    const ClientsCreo* line = Line();
    // Images past the end of the line are hidden, and clients past the last image are not shown
    // here: five images and a line of three leave images 3 and 4 off.
    for (size_t k = 0; k < images.size(); ++k) {
        Image* image = images[k].get();
        if (!image) continue;
        const bool used = line && k < line->size();
        image->gameObject.SetActive(used);
        if (used) image->sprite = (*line)[k].clientCreo;
    }
}

void CreoClient::InitClient(int id) {
    dialog = false;
    orderCost = 0;
    // Must come before CreoArrival is started below, as it would stop that routine too.
    StopAllRoutines();
    if (dayIsFinished) {
        LastClientLeave();
        return;
    }
    const ClientsCreo* line = Line();
    if (!line || line->empty() || numb.empty()) return;
    // Past the end the line starts over: with three clients Leaving asks for 3, which becomes 0,
    // and the long firstClientWait applies again.
    if (id < 0 || id >= static_cast<int>(numb.size())) {
        _i = 0;
        id = 0;
    }
    current_ = &(*line)[static_cast<size_t>(numb[static_cast<size_t>(id)])];
    ResetMood();
    if (clientImage) clientImage->sprite = current_->clientCreo;
    StartRoutine(CreoArrival(id == 0));
}

Routine CreoClient::CreoArrival(bool first) {
    if (first) co_await Wait::Seconds(firstClientWait);
    if (AudioManager::audioManager) AudioManager::audioManager->PlayEffect("Bells");
    if (moodPanel) moodPanel->SetActive(true);
    if (clientImage) clientImage->gameObject.SetActive(true);
    co_await Arrival();
}

Routine CreoClient::OrderChoice() {
    if (bubble && !bubble->activeSelf()) ShowBubble();
    orders.clear();
    ClearIconRow();
    currOrders.clear();
    if (current_) {
        for (const Order& authored : current_->selectedOrder) {
            Client::Order order;
            order.mealId = authored.mealId;
            order.mealType = authored.mealId;
            order.mealCost = authored.mealCost;
            order.mealIngredients = authored.mealIngredients;
            GameObject* icon = MakeIcon(authored.mealId);
            // Drinks get no toppings on their icon, though the order itself keeps the authored
            // ones.
            if (authored.mealId != MealManager::Coffee && authored.mealId != MealManager::Tea)
                for (size_t g = 0; g < authored.mealIngredients.size(); ++g)
                    if (authored.mealIngredients[g]) ShowIngredientOnIcon(icon, static_cast<int>(g));
            currOrders += std::to_string(authored.mealId);
            orderIcon.push_back(icon);
            orders.push_back(std::move(order));
        }
    }
    co_await Wait::Seconds(0);
    oldOrders = currOrders;
    if (moodPanel) moodPanel->SetActive(true);
    StartRoutine(Mood());
}

// What is served is not compared: it counts as the front order, whose price is added before the
// order goes. Orders of 30 and 45 come to 75 after two servings.
bool CreoClient::CheckMeal(int, const std::vector<bool>&) {
    if (orders.empty()) return false;
    orderCost += orders.front().mealCost;
    RemoveOrder(0);
    return true;
}

Routine CreoClient::Leaving() {
    // Zero means nothing with a price was served, so the client neither pays nor counts in
    // served_.
    if (orderCost > 0) {
        ++served_;
        const std::string who = current_ && current_->clientCreo ? current_->clientCreo->name : std::string();
        co_await Pay(who, expPerClient, true);
    }
    ClearIconRow();
    co_await Wait::Seconds(1);
    _i += 1;
    InitClient(_i);
}

// LastClientLeaved comes last, after the routines are stopped and the affection data has been told
// to save.
void CreoClient::LastClientLeave() {
    if (clientImage) clientImage->gameObject.SetActive(false);
    if (moodPanel) moodPanel->SetActive(false);
    if (bubble) bubble->SetActive(false);
    StopAllRoutines();
    ResetMood();
    if (ClientsAffection::Instance) ClientsAffection::Instance->SaveData();
    LastClientLeaved.Invoke();
}

void CreoClient::Inspect(nlohmann::json& out) const {
    Client::Inspect(out);
    nlohmann::json lines = nlohmann::json::array();
    for (const ClientsCreo& line : clientsCreo) {
        nlohmann::json entries = nlohmann::json::array();
        for (const ClientCreo& c : line) {
            nlohmann::json orderList = nlohmann::json::array();
            for (const Order& o : c.selectedOrder)
                orderList.push_back(
                    {{"mealId", o.mealId}, {"mealIngredients", o.mealIngredients}, {"mealCost", o.mealCost}});
            entries.push_back({{"clientCreo", c.clientCreo ? nlohmann::json(c.clientCreo->name) : nlohmann::json()},
                               {"selectedOrder", orderList}});
        }
        lines.push_back(entries);
    }
    out["clientsCreo"] = lines;
    out["selectClientsButton"] = UiInspect::PathOf(selectClientsButton.get());
    out["selectetLine"] = selectetLine;
    nlohmann::json imageList = nlohmann::json::array();
    for (const auto& i : images) imageList.push_back(UiInspect::PathOf(i.get()));
    out["images"] = imageList;
    out["clientName"] = current_ && current_->clientCreo ? current_->clientCreo->name : "";
    out["served"] = served_;
}
