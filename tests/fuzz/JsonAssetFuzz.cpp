// The JSON data assets, read the way the game reads them: the first byte picks the reader, the rest
// is the document (daily rewards are bonuses). A reader may refuse with an exception (the loader logs
// it and falls back); anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ads/MediationSettings.h"
#include "analytics/RemoteConfigDefaults.h"
#include "cafe/ProductData.h"
#include "engine/content/Content.h"
#include "goals/Achievement.h"
#include "goals/CafeMapLock.h"
#include "goals/Quest.h"
#include "shell/Bonus.h"
#include "shop/InAppShopItem.h"
#include "shop/MarketItem.h"
#include "townsfolk/Records.h"

namespace {
template <class T>
void Read(const nlohmann::json& doc) {
    T asset;
    try {
        from_json(doc, asset);
    } catch (const std::exception&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return 0;
    switch (data[0] % 10) {
        case 0: Read<ProductData>(doc); break;  // the meal list and the saved price file
        case 1: Read<MarketItem>(doc); break;
        case 2: Read<Bonus>(doc); break;
        case 3: Read<RemoteConfigDefaults>(doc); break;
        case 4: Read<Records>(doc); break;
        case 6: Read<Quest>(doc); break;
        case 7: Read<Achievement>(doc); break;
        case 8:
            // A premium pack loads the packs it includes by name, so it is read through the content
            // folder, where it can name itself.
            Content::Override("InAppShopItems/Fuzz", doc);
            (void)Content::Load<InAppShopItem>("InAppShopItems/", "Fuzz");
            break;
        case 9: Read<CafeMapLock>(doc); break;
        default:
            Content::Override("Settings/MediationSettings", doc);
            (void)MediationSettings::Load();
            break;
    }
    return 0;
}
