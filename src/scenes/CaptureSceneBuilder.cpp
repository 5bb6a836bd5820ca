/*
 * Turns the ordinary cafe into a scene for recording, driven by two JSON documents loaded through
 * Content. The save state is written first, the cafe is then built with a scripted client in place
 * of the usual one, and the finished scene is searched by object name to hand over the line-ups
 * and hang the picker on the morning screen. The tap list is read last, because its targets are
 * looked up among the objects that exist by then. Entries that fail their checks are left out, so
 * a partly usable document still gives a working scene.
 */
#include "scenes/CaptureSceneBuilder.h"

#include <nlohmann/json.hpp>
#include <string>

#include "cafe/MealManager.h"
#include "capture/CreoClient.h"
#include "capture/CreoItitializer.h"
#include "capture/FakeClicker.h"
#include "engine/content/Content.h"
#include "engine/content/JsonNumber.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "scenes/CafeSceneBuilder.h"
#include "scenes/ui/UiKit.h"

using namespace UiKit;
using namespace Palette;

namespace {
// Length of the flag list in each order; ingredient numbers 0 to 7 are valid.
constexpr int kIngredientCount = 8;
// Number of image slots the picker creates and hands to the client.
constexpr size_t kPickerFaces = 4;

// The authored line-ups: each a list of townsfolk with their orders.
std::vector<CreoClient::ClientsCreo> LineUps() {
    std::vector<CreoClient::ClientsCreo> lines;
    const nlohmann::json* doc = Content::LoadJson("Capture/LineUps");
    if (!doc || !doc->is_object() || !doc->contains("lineUps") || !(*doc)["lineUps"].is_array()) {
        Log::Warning("capture: no line-ups in Capture/LineUps");
        return lines;
    }
    for (const nlohmann::json& line : (*doc)["lineUps"]) {
        if (!line.is_array()) continue;
        CreoClient::ClientsCreo clients;
        for (const nlohmann::json& entry : line) {
            if (!entry.is_object()) continue;
            const std::string name = entry.value("client", std::string());
            if (!Sprites::Has(name)) {
                Log::Warning("capture: line-up townsperson \"" + name + "\" has no picture; left out");
                continue;
            }
            CreoClient::ClientCreo client;
            client.clientCreo = Sprites::Get(name);
            if (entry.contains("orders") && entry["orders"].is_array())
                for (const nlohmann::json& o : entry["orders"]) {
                    CreoClient::Order order;
                    order.mealId = JsonNumber::Int(o, "mealId", -1);
                    // The id must lie from Waffle to Tea inclusive. Another id drops this order
                    // without a warning, while the townsperson's other orders are still read.
                    if (order.mealId < MealManager::Waffle || order.mealId > MealManager::Tea) continue;
                    order.mealCost = JsonNumber::Int(o, "mealCost", 0);
                    // One flag per ingredient, all off at first. A list of [0, 3, 9] switches on
                    // flags 0 and 3 and ignores 9; a repeated number just sets its flag again.
                    order.mealIngredients.assign(kIngredientCount, false);
                    for (int g : JsonNumber::IntList(o, "ingredients"))
                        if (g >= 0 && g < kIngredientCount) order.mealIngredients[static_cast<size_t>(g)] = true;
                    client.selectedOrder.push_back(std::move(order));
                }
            // Someone left without a valid order is dropped, and so is a line-up left without
            // townsfolk, so each line-up returned has at least one client with at least one order.
            if (!client.selectedOrder.empty()) clients.push_back(std::move(client));
        }
        if (!clients.empty()) lines.push_back(std::move(clients));
    }
    return lines;
}

// The tap list: its keys, speed and timed taps on named objects of the scene.
void LoadClicks(FakeClicker& clicker) {
    const nlohmann::json* doc = Content::LoadJson("Capture/ClickSeq");
    if (!doc || !doc->is_object()) {
        Log::Warning("capture: no tap list in Capture/ClickSeq");
        return;
    }
    if (doc->contains("keys") && (*doc)["keys"].is_object()) {
        const nlohmann::json& keys = (*doc)["keys"];
        // Each key falls back to the clicker's present value, so the document may name just the
        // keys it changes.
        clicker.left = keys.value("left", clicker.left);
        clicker.right = keys.value("right", clicker.right);
        clicker.up = keys.value("up", clicker.up);
        clicker.down = keys.value("down", clicker.down);
        clicker.click = keys.value("click", clicker.click);
    }
    clicker.moveSpeed = static_cast<float>(JsonNumber::Int(*doc, "moveSpeed", 5));
    // Keys and speed are already applied here, so a document without taps still configures the
    // clicker.
    if (!doc->contains("clicks") || !(*doc)["clicks"].is_array()) return;
    for (const nlohmann::json& c : (*doc)["clicks"]) {
        if (!c.is_object()) continue;
        const std::string target = c.value("target", std::string());
        // The name is resolved once, now, and the object itself is stored. A target created later
        // in the scene's life would not be found.
        GameObject* at = target.empty() ? nullptr : GameObject::Find(target);
        if (!at) {
            Log::Warning("capture: tap target \"" + target + "\" is not in the scene; left out");
            continue;
        }
        // Waits between 0 and 600 are kept and anything else becomes 0: 2.5 stays 2.5, while -1,
        // 600 or a text value gives no wait.
        const double wait = c.contains("waitBefore") && c["waitBefore"].is_number() ? c["waitBefore"].get<double>() : 0;
        clicker.clickSeq.push_back({static_cast<float>(wait > 0 && wait < 600 ? wait : 0), at});
    }
}

// The line-up picker on the morning screen: the faces of the chosen line-up; a tap shows the next.
void BuildPicker(CreoClient& client, Transform& morning) {
    GameObject* card = Card("LineUpButton", morning, {0, 670}, {600, 270});
    client.selectClientsButton = card->AddComponent<Button>();
    Ribbon(card->transform, {0, 125}, "Line-up", kCoral);
    Label(UiNode("Hint", card->transform, {0, -95}, {540, 40}), "Tap to change who comes in", 30, kCaramel, Font::Body);
    // The chosen line-up's faces, centred whatever their number.
    GameObject* row = UiNode("Faces", card->transform, {0, 2}, {540, 120});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->spacing = 24;
    // The layout group spaces the slots, so each is created at the origin. They start without a
    // picture and join the client's list in the order they stand in the row.
    for (size_t k = 0; k < kPickerFaces; ++k) {
        GameObject* face = UiNode("Face", row->transform, {0, 0}, {110, 110});
        Image* image = Picture(face, "");
        image->preserveAspect = true;
        client.images.push_back(image);
    }
}
}  // namespace

void CaptureSceneBuilder::Build() {
    // The fixed save first: the cafe reads it while it is built. Outside the capture folder it
    // writes nothing.
    CreoItitializer::WriteState();
    GameObject::Create("CreoItitializer")->AddComponent<CreoItitializer>();
    // No calendar and no price tag in the recording.
    CafeSceneBuilder::Options only;
    only.dailyRewards = false;
    only.offers = false;
    // The factory puts the scripted client on the spot object during the cafe's own build, so the
    // cafe receives it as its client from the start.
    only.makeClient = [](GameObject& spot) -> Client* { return spot.AddComponent<CreoClient>(); };
    CafeSceneBuilder::BuildWith(only);

    // BuildWith returns nothing, so the client is found again through its object's name. Without
    // it the line-ups and the picker are skipped, but the cursor and taps are still set up.
    GameObject* spot = GameObject::Find("Client");
    CreoClient* client = spot ? spot->GetComponent<CreoClient>() : nullptr;
    if (client) {
        client->clientsCreo = LineUps();
        if (GameObject* morning = GameObject::Find("Overlay/MorningScreen")) BuildPicker(*client, morning->transform);
    }

    Transform& top = MakeCanvas("CaptureOverlay", 50);
    GameObject* cursor = UiNode("FakeCursor", top, {0, 0}, {120, 120});
    cursor->transform.pivot = {0.5f, 1};  // the fingertip is the point tapped
    Image* hand = Picture(cursor, "PointerHand", kCocoa);
    hand->preserveAspect = true;
    auto* clicker = GameObject::Create("FakeClicker")->AddComponent<FakeClicker>();
    clicker->fakeCursor = hand;
    // Runs after the cafe and the picker are built, so a tap can aim at either, for example at
    // LineUpButton.
    LoadClicks(*clicker);
}
