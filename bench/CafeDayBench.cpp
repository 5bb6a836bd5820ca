// Prints the CPU cost of a whole cafe day, simulated headless: a bot cooks and serves every order
// from the opening of the day until the accounts show.
#include <ftw.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "cafe/Client.h"
#include "cafe/MealManager.h"
#include "cafe/MergeGameManager.h"
#include "cafe/MergeGenerator.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprites.h"
#include "engine/tween/Tweens.h"
#include "scenes/CafeSceneBuilder.h"

namespace {
// Searches depth first, testing an object before its children, so where names repeat the first
// match in child order wins. Null if the whole subtree has none.
GameObject* Search(GameObject& g, const std::string& name) {
    if (g.name == name) return &g;
    for (auto& c : g.transform.children())
        if (GameObject* f = Search(*c, name)) return f;
    return nullptr;
}
// Goes through the loaded scenes and their roots in order, searching from the top on each call;
// null when no object has the name.
GameObject* Named(const std::string& name) {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (auto& root : scene->roots())
            if (GameObject* g = Search(*root, name)) return g;
    return nullptr;
}
void Step() { Engine::Frame(1 / 60.f); }
// Looks only at the space's first child. A missing space, an empty one, or a child that isn't a
// meal all give null, which the caller skips.
MealManager* MealOn(GameObject* space) {
    if (!space || space->transform.childCount() == 0) return nullptr;
    return space->transform.GetChild(0)->gameObject.GetComponent<MealManager>();
}

// The order matters: position g here answers to flag g of an order's mealIngredients, so a set
// flag 2 means tapping "Strawberry".
const char* const kToppings[] = {"Chocolate", "Honey", "Strawberry", "Banana", "Cheese", "Mushroom", "Bacon", "Tomato"};

// One cafe day; returns the clients served.
int PlayDay() {
    // Both instances are fetched anew each day, because main resets the engine and rebuilds the
    // scene between days.
    MergeGameManager* day = MergeGameManager::Instance;
    Client* client = Client::Instance;
    day->LevelStart();
    int served = 0;
    // Stops after 24,000 turns, 400 simulated seconds, even if the finish panel never shows. The
    // extra steps taken while waiting on a meal don't count towards this limit.
    for (int frame = 0; frame < 60 * 400 && !day->levelFinishPanel->activeSelf(); ++frame) {
        Step();
        if (client->animating || client->orders.empty()) continue;
        // A copy, since the steps and taps below can change the order list and would leave a
        // reference dangling.
        const Client::Order order = client->orders[0];
        // Any meal that is neither coffee nor soda is made at the waffle iron.
        const char* name = order.mealType == MealManager::Coffee ? "Coffee Machine"
                           : order.mealType == MealManager::Soda ? "Soda Machine"
                                                                 : "Waffle Iron";
        MergeGenerator* station = Named(name)->GetComponent<MergeGenerator>();
        // Starts cooking only on an idle station; one that is still working is left alone, and the
        // bot comes back to it on a later frame.
        if (!station->mealReady && !station->inProgress) station->OnTap();
        if (!station->mealReady) continue;
        // The ready station is tapped before its work spaces are searched for a meal to serve.
        station->OnTap();
        for (GameObject* space : station->workSpace) {
            MealManager* meal = MealOn(space);
            if (!meal) continue;
            for (size_t g = 0; g < order.mealIngredients.size(); ++g)
                if (order.mealIngredients[g]) Named(kToppings[g])->GetComponent<MergeGenerator>()->OnTap();
            // Half a simulated second passes between adding the toppings and serving.
            for (int wait = 0; wait < 30; ++wait) Step();
            // Counted after the wait, so an order that goes away during it isn't taken for a
            // served one. Only a list that shrinks in the tap itself adds to the total.
            size_t before = client->orders.size();
            meal->OnTap();
            if (client->orders.size() < before) ++served;
            // One meal per turn; the next turn reads the front order again.
            break;
        }
    }
    return served;
}
}  // namespace

int main() {
    Log::SetQuiet(true);
    char pattern[] = "/tmp/tilecafe-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    Files::SetPersistentPath(folder);
    Files::SetContentPath(TILECAFE_CONTENT_DIR);
    Sprites::Load(TILECAFE_CONTENT_DIR);
    Tweens::Install();
    constexpr int kDays = 5;
    double total = 0;
    int servedAll = 0;
    for (int d = 0; d < kDays; ++d) {
        // Each day starts from cleared preferences with the same two values, so nothing the bot
        // earned carries over.
        PrefStore::DeleteAll();
        PrefStore::SetInt("TutorComplete", 1);
        PrefStore::SetInt("Day", 8);
        // Seeds 100 to 104 make the five days differ from each other while giving every run of the
        // bench the same seeds.
        Random::InitState(100 + d);
        CafeSceneBuilder::Build();
        // The scene's first frame is run before the clock starts, so building and first-frame work
        // stay out of the figure.
        Step();
        // std::clock counts the process's processor time, not elapsed time; dividing by
        // CLOCKS_PER_SEC and multiplying by 1000 gives milliseconds.
        std::clock_t start = std::clock();
        servedAll += PlayDay();
        total += 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        Engine::Reset();
    }
    std::printf(
        "cafe day (day 8, bot serving every order, 60 fps): %.2f ms CPU per simulated day over %d days, "
        "%.1f orders served per day\n",
        total / kDays, kDays, static_cast<double>(servedAll) / kDays);
    nftw(
        folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
    return 0;
}
