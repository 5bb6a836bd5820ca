// The saved files in the data folder, read by their owners as at a start: the first byte picks the
// file (0 price file, 1 character pack file, 2 townsfolk records), the rest is its text. Whatever the
// text, the owner ends with a usable state and a file that reads back next time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FuzzFolder.h"
#include "cafe/MealCostManeger.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "townsfolk/ClientData.h"
#include "townsfolk/ClientPacksData.h"
#include "townsfolk/ClientsAffection.h"

namespace {
void Prices(const std::string& text) {
    Files::CreateFolder(MealCostManeger::FolderPath());
    if (!Files::WriteAll(MealCostManeger::FilePath(), text)) return;
    MealCostManeger* prices = nullptr;
    {
        Engine::BuildScope scope;
        prices = GameObject::Create("Prices")->AddComponent<MealCostManeger>();
        prices->LoadDataInspector();
    }
    const size_t meals = prices->productData.meals.size();
    prices->LoadData();
    // A list that does not fit the shipped one is never taken: it would price meals at nothing.
    if (prices->productData.meals.size() != meals) __builtin_trap();
    for (int price : prices->productData.meals)
        if (price < 0 || price > ProductData::maxPrice) __builtin_trap();
    auto saved = Files::ReadAll(MealCostManeger::FilePath());
    if (!saved) __builtin_trap();
    try {
        (void)nlohmann::json::parse(*saved).get<ProductData>();
    } catch (const std::exception&) {
        __builtin_trap();
    }
}

void Packs(const std::string& text) {
    ClientPacksData* packs = nullptr;
    const std::string folder = Files::PersistentPath() + "/Resources/Clients/";
    Files::CreateFolder(folder);
    if (!Files::WriteAll(folder + "Potato", text)) return;
    {
        Engine::BuildScope scope;
        packs = GameObject::Create("Packs")->AddComponent<ClientPacksData>();
    }
    const auto& kept = packs->packs.clientPacks;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (ClientPacksData::PackCharacters(kept[i]).empty()) __builtin_trap();
        if (std::find(kept.begin() + static_cast<long>(i) + 1, kept.end(), kept[i]) != kept.end()) __builtin_trap();
    }
    auto saved = Files::ReadAll(packs->FilePath());
    if (!saved || !nlohmann::json::parse(*saved, nullptr, false).is_object()) __builtin_trap();
}

void TownsfolkRecords(const std::string& text) {
    Files::CreateFolder(ClientsAffection::FolderPath());
    if (!Files::WriteAll(ClientsAffection::FilePath(), text)) return;
    ClientsAffection* records = nullptr;
    {
        Engine::BuildScope scope;
        records = GameObject::Create("Records")->AddComponent<ClientsAffection>();
    }
    records->LoadData();
    auto saved = Files::ReadAll(ClientsAffection::FilePath());
    ClientData again;
    if (!saved || !ClientData::Parse(*saved, again)) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        Files::SetPersistentPath(FuzzFolder("tilecafe-fuzz-saves"));
        Files::SetContentPath(TILECAFE_FUZZ_CONTENT);
        Log::SetQuiet(true);
        return PrefStore::Open();
    }();
    if (!ready) std::abort();
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: Prices(text); break;
        case 1: Packs(text); break;
        default: TownsfolkRecords(text); break;
    }
    Engine::Reset();
    Log::ClearHistory();
    // The damaged copies of one input are no part of the next.
    for (const std::string& name : Files::ListFolder(ClientsAffection::FolderPath()))
        if (name.find(".bad") != std::string::npos) Files::Delete(ClientsAffection::FolderPath() + name);
    return 0;
}
