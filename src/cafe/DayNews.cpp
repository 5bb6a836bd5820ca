/*
 * Puts together one line of news from the saved day and level, the market's items and the
 * townsfolk records, and writes it to the text at start. Compose stores nothing and works the line
 * out afresh on each call, so Inspect can report a different line from the one on screen once the
 * saved values change.
 */
#include "cafe/DayNews.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "cafe/Client.h"
#include "cafe/SpriteManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Text.h"
#include "shell/PrefKeys.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"
#include "townsfolk/ClientsAffection.h"

namespace {
// A townsperson of the base roster never met yet.
bool SomeoneUnmet() {
    SpriteManager* sm = SpriteManager::Instance.get();
    ClientsAffection* records = ClientsAffection::Instance.get();
    if (!sm || !records) return false;
    for (int k = 0; k < sm->GetClientSpriteCount(); ++k) {
        const Sprite* s = sm->GetClientSprite(k);
        // Affection 0 counts as never met; a name the records don't know is passed over.
        if (s && records->IsClientExists(s->name) && records->GetClientAffection(s->name) == 0) return true;
    }
    return false;
}
}  // namespace

void DayNews::Start() {
    if (text) text->text = Compose();
}

std::string DayNews::Compose() const {
    const int day = PrefStore::GetInt(PrefKeys::Day, 0);
    const int level = PrefStore::GetInt(PrefKeys::Level, 0);
    std::vector<std::string> news;
    // The news.empty() test lets in only the first item that fits, so the list never holds more
    // than two entries.
    if (market)
        for (const MarketItemType& tab : market->marketItemTypes)
            for (MarketItem* item : tab.marketItems)
                if (item && news.empty() && item->levelRequired == level && !item->IsHidden() && !item->IsOwned())
                    news.push_back(item->itemName + " in the market");
    // Both ends count: days 2 to 10.
    if (day >= 2 && day <= Client::kNewcomerDays && SomeoneUnmet()) news.push_back("a new face in town");
    if (news.empty()) return "";
    std::string line = "New today: " + news[0];
    if (news.size() > 1) line += ", and " + news[1];
    return line + "!";
}

void DayNews::Inspect(nlohmann::json& out) const {
    out["text"] = text ? nlohmann::json(text->gameObject.Path()) : nlohmann::json(nullptr);
    out["line"] = Compose();
}
