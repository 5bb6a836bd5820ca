/*
 * Fills a Bonus from its JSON asset; a key that is absent leaves the field as it was, so the
 * defaults of the class hold.
 */
#include "shell/Bonus.h"

#include <nlohmann/json.hpp>

#include "engine/content/JsonNumber.h"
#include "engine/render/Sprites.h"

void from_json(const nlohmann::json& j, Bonus& bonus) {
    bonus.bonusName = j.value("bonusName", bonus.bonusName);
    bonus.bonusDescription = j.value("bonusDescription", bonus.bonusDescription);
    bonus.bonusValue = j.value("bonusValue", bonus.bonusValue);
    if (j.contains("image") && j["image"].is_string()) {
        std::string sprite = j["image"].get<std::string>();
        // An unknown sprite name clears the image to null, so whoever draws it must allow for
        // none.
        bonus.image = Sprites::Has(sprite) ? Sprites::Get(sprite) : nullptr;
    }
    if (j.contains("bonusType")) {
        const auto& type = j["bonusType"];
        int value = 0;
        if (type.is_number_integer()) {
            value = JsonNumber::ToInt(type, -1);
        } else if (type.is_string()) {
            // A name's position is cast to BonusType, so this order must match the enum's
            // numbering: "BoosterShuffle" gives 3.
            static const char* names[] = {"CurrencyCoins",  "CurrencyGems",  "BoosterBoomerang",
                                          "BoosterShuffle", "BoosterEraser", "BoosterEach"};
            value = -1;
            for (int i = 0; i < 6; ++i)
                if (type.get<std::string>() == names[i]) value = i;
        }
        // An unknown name leaves -1 and ends here, so a misspelt asset fails to load instead of
        // granting another reward.
        if (value < 0 || value > 5) throw std::runtime_error("unknown bonusType");
        bonus.bonusType = static_cast<BonusType>(value);
    }
}
