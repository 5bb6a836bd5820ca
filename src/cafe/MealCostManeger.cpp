/*
 * Answers price questions by id from productData and writes each changed price straight back to
 * disk. The first load keeps a copy of the authored prices, then takes over the saved file; when
 * that file is missing, malformed or of another length, the authored copy is written out and used
 * instead. Start must therefore run before any upgrade, or the copy would include the raise.
 */
#include "cafe/MealCostManeger.h"

#include <algorithm>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {
std::string ToText(const ProductData& p) { return nlohmann::ordered_json(p).dump() + "\n"; }
// An index outside the list gives 0, so an unknown id costs nothing instead of reading past the
// end.
int At(const std::vector<int>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : 0;
}
}  // namespace

std::string MealCostManeger::FolderPath() { return Files::PersistentPath() + "/Resources/Products/"; }
std::string MealCostManeger::FilePath() { return FolderPath() + "ProductInfo.json"; }

void MealCostManeger::Awake() {
    // The first live instance keeps the role; a later one neither replaces it nor registers as the
    // price list.
    if (!Instance) Instance = this;
    if (Instance.get() == this) PriceList::Register(*this, *this);
}

void MealCostManeger::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
    PriceList::Unregister(*this);
}

void MealCostManeger::Start() {
    if (!loaded_) LoadData();
}

void MealCostManeger::WriteAuthored(const std::string& reason) {
    // An empty reason means a first run with no folder yet, which is expected and logs no warning.
    if (!reason.empty()) Log::Warning("Prices: " + reason + "; writing the shipped prices again");
    productData = authored_;
    if (!Files::WriteAll(FilePath(), ToText(productData))) Log::Error("Prices: cannot write the price file");
}

void MealCostManeger::LoadData() {
    // Taken on the first load only: later, productData may hold upgraded prices, which must not
    // become the fallback.
    if (!loaded_) authored_ = productData;
    loaded_ = true;
    if (!Files::FolderExists(FolderPath())) {
        Files::CreateFolder(FolderPath());
        WriteAuthored("");
        return;
    }
    auto text = Files::ReadAll(FilePath());
    if (!text) return WriteAuthored("the price file is missing");
    // Parsing without exceptions marks bad text as discarded; the throw below sends it to the same
    // handler as a wrong structure.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    try {
        if (doc.is_discarded()) throw std::runtime_error("not JSON");
        ProductData read = doc.get<ProductData>();
        // A list of another length would price the missing meals or ingredients at 0.
        const bool fits = authored_.meals.empty() || (read.meals.size() == authored_.meals.size() &&
                                                      read.ingredients.size() == authored_.ingredients.size());
        if (!fits) return WriteAuthored("the price file does not fit the product list");
        productData = std::move(read);
    } catch (const std::exception&) {
        WriteAuthored("the price file is not a price list");
    }
}

int MealCostManeger::GetMealCost(int mealId) const { return At(productData.meals, mealId); }
int MealCostManeger::GetIngredientCost(int ingId) const { return At(productData.ingredients, ingId); }

void MealCostManeger::UpgradeMealCost(int mealId, int bonusCost) {
    if (mealId < 0 || mealId >= static_cast<int>(productData.meals.size())) return;
    int& price = productData.meals[static_cast<size_t>(mealId)];
    // Added in long long so that a large bonus cannot overflow int before the clamp. A price of 5
    // with a bonus of -8 ends at 0, not -3.
    price = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(price) + bonusCost, 0, ProductData::maxPrice));
    Save();
}

void MealCostManeger::UpgradeIngredientCost(int ingId, int bonusCost) {
    if (ingId < 0 || ingId >= static_cast<int>(productData.ingredients.size())) return;
    int& price = productData.ingredients[static_cast<size_t>(ingId)];
    // Same bounds as for meals: from 0 up to maxPrice.
    price = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(price) + bonusCost, 0, ProductData::maxPrice));
    Save();
}

void MealCostManeger::Save() {
    if (!Files::FolderExists(FolderPath())) Files::CreateFolder(FolderPath());
    if (!Files::WriteAll(FilePath(), ToText(productData))) Log::Error("Prices: cannot write the price file");
}

void MealCostManeger::LoadDataInspector() {
    const nlohmann::json* doc = Content::LoadJson("ProductInfo");
    try {
        if (doc) productData = doc->get<ProductData>();
    } catch (const std::exception&) {
        Log::Error("Prices: the shipped price list is unreadable");
    }
}

void MealCostManeger::SaveField() {
    // A different folder from FolderPath, so an authoring save leaves the player's price file
    // alone.
    const std::string folder = Files::PersistentPath() + "/Resources/ProductData/";
    Files::CreateFolder(folder);
    if (!Files::WriteAll(folder + "ProductInfo.json", ToText(productData))) Log::Error("Prices: authoring save failed");
}

void MealCostManeger::Inspect(nlohmann::json& out) const {
    out["productData"] = {{"meals", productData.meals}, {"ingredients", productData.ingredients}};
}
