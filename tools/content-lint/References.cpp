/*
 * Gathers the names that content files define and reports each use of a name that nothing defines.
 * CheckReferences builds one Lint and runs its passes in a fixed order over the content folder.
 * Early passes fill sets and maps of known names, and later passes look their references up there,
 * so a pass moved ahead of its source would report good names as unknown. Small helpers such as
 * Kind, Sprite, Item and Buyable do the lookups and write to the Findings the caller passed in,
 * which is the one result. A bad file is reported and skipped, so one run lists problems from the
 * whole content.
 */
#include "References.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/BonusType.h"
#include "engine/audio/SoundCatalog.h"
#include "engine/content/Content.h"
#include "engine/platform/Files.h"
#include "goals/AchievementType.h"
#include "goals/Quest.h"
#include "scenes/GoalsUiBuilder.h"
#include "scenes/RouletteUiBuilder.h"
#include "shell/AudioManager.h"
#include "shop/InAppType.h"
#include "shop/MarketItemType.h"
#include "townsfolk/ClientData.h"

namespace {
using nlohmann::json;
using Names = std::set<std::string>;

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Follows std::getline, so an empty part after the last separator is dropped: "Eraser_3" gives
// "Eraser" and "3", "Eraser_" gives just "Eraser", and empty text gives no parts at all. A caller
// that loops over the parts therefore checks nothing for an empty parameter, while one that needs
// two parts must test the size.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Accepts an optional minus and then digits, nothing else: "-4" and "007" pass, "-", "+5" and "3 "
// do not. Callers test this before std::stoi, which throws on text it cannot convert.
bool IsWholeNumber(const std::string& text) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // At most nine characters, sign included, so the largest value is 999999999 and std::stoi
    // cannot overflow a 32-bit int.
    return text.size() < 10;
}

// Gives an empty string both for an absent field and for one that is not a string, so callers
// cannot tell these apart. It may be called on any JSON value, because find gives end() for
// anything but an object.
std::string Text(const json& j, const char* field) {
    auto it = j.find(field);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The names of an enumeration as the game reads them from content.
template <class E, class F>
Names EnumNames(int count, F name) {
    // Casts 0 to count - 1 to the enumeration, so its values must run from zero without gaps. Two
    // values with the same name would merge in the set and shrink the range of numbers that Kind
    // accepts.
    Names out;
    for (int i = 0; i < count; ++i) out.insert(name(static_cast<E>(i)));
    return out;
}

// Reads straight from disk. A file that cannot be opened and one that is not valid JSON both give
// nullopt, so callers report the two cases with one message.
std::optional<json> ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    try {
        return json::parse(in);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Holds the names known so far for a single run. The sets only grow, so a second Run on the same
// object would start from the names of the first.
class Lint {
public:
    explicit Lint(Findings& out) : out_(out) {}

    // Sprites comes first because nearly all other passes look up pictures in sprites_. It also
    // gives Roster the townsfolk sprites, and Quests and Capture the set sizes. Roster must
    // precede Quests and Capture, which look up townsfolk. MarketItems must precede Packs,
    // Achievements and Quests, which look up items by asset name or by display name.
    void Run() {
        Sprites();
        Sounds();
        Roster();
        MarketItems();
        Packs();
        Bonuses();
        Achievements();
        Quests();
        CafeMap();
        Capture();
    }

private:
    // An enumeration field: a name of `names` or a number below their count; absent is the default.
    void Kind(const std::string& where, const json& j, const char* field, const Names& names) {
        auto it = j.find(field);
        if (it == j.end()) return;
        // The number form is the position in the enumeration: with three names, 0 to 2 pass and 3
        // is out of range. A fraction such as 1.0 is not an integer in JSON terms and is reported
        // as unknown below.
        if (it->is_number_integer()) {
            const long long v = it->get<long long>();
            if (v < 0 || v >= static_cast<long long>(names.size()))
                out_.Error(where, std::string(field) + " " + std::to_string(v) + " is out of range");
        } else if (!it->is_string() || !names.count(it->get<std::string>())) {
            // Uses dump() because the value may be of any JSON type here, even an object or null.
            out_.Error(where, std::string("unknown ") + field + " " + it->dump());
        }
    }
    void Sprite(const std::string& where, const std::string& name, const char* what = "sprite") {
        if (!sprites_.count(name)) out_.Error(where, std::string("unknown ") + what + " " + Quoted(name));
    }
    // A sprite field; an empty or absent one shows nothing and is left to the game.
    void SpriteField(const std::string& where, const json& j, const char* field) {
        const std::string name = Text(j, field);
        if (!name.empty()) Sprite(where, name);
    }
    void Item(const std::string& where, const std::string& asset) {
        if (!market_.count(asset)) out_.Error(where, "unknown market item " + Quoted(asset));
    }
    void Pack(const std::string& where, const std::string& asset) {
        if (!packs_.count(asset)) out_.Error(where, "unknown premium pack " + Quoted(asset));
    }
    // A market item's display name, as purchases are matched: it must be one that can be bought.
    void Buyable(const std::string& where, const std::string& itemName) {
        // Works on display names, not on the asset names that Item checks. The two messages
        // separate a name no item has from an item that exists but never reaches onSale_.
        if (!itemNames_.count(itemName)) out_.Error(where, "no market item is called " + Quoted(itemName));
        else if (!onSale_.count(itemName))
            out_.Error(where, Quoted(itemName) + " is never bought in the market (owned from the start or on no tab)");
    }

    // The sprite catalogue: names unique over every file, each svg there, sets of known sprites.
    void Sprites() {
        // Maps each sprite name to the file that defined it last, so a clash can name the other
        // file.
        std::map<std::string, std::string> origin;
        std::map<std::string, std::vector<std::string>> sets;
        const std::filesystem::path dir = std::filesystem::path(Files::ContentPath()) / "sprites";
        std::vector<std::filesystem::path> files;
        // With an error code the iterator does not throw when the folder is missing. It yields
        // nothing, and the empty list is reported below.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().extension() == ".json") files.push_back(e.path());
        // Directory order is unspecified. Sorting keeps the report the same from run to run,
        // including which of two clashing files is named as the other one.
        std::sort(files.begin(), files.end());
        if (files.empty()) out_.Error("sprites", "no sprite catalogue");
        for (const auto& file : files) {
            const std::string where = "sprites/" + file.filename().string();
            const auto doc = ReadJsonFile(file);
            if (!doc || !doc->is_object()) {
                out_.Error(where, "does not parse");
                continue;
            }
            // Kept in a named variable because items() refers to the object it is called on;
            // looping over items() of the temporary that value() returns would leave that
            // reference dangling. The same holds for the other named copies looped over with
            // items() in this class.
            const json entries = doc->value("sprites", json::object());
            for (const auto& [name, entry] : entries.items()) {
                if (auto it = origin.find(name); it != origin.end())
                    out_.Error(where, "sprite " + Quoted(name) + " is in " + it->second + " too");
                // The later file takes over as origin, so a third file with the same name is
                // reported against the second.
                origin[name] = where;
                sprites_.insert(name);
                const std::string svg = entry.is_object() ? Text(entry, "svg") : std::string();
                // The svg path is relative to the content root, not to the sprites folder.
                if (!svg.empty() && !Files::Exists(Files::ContentPath() + "/" + svg))
                    out_.Error(where, "sprite " + Quoted(name) + ": no art file " + Quoted(svg));
                // An entry needs something to draw: art or an emoji. One that is not an object has
                // neither and is reported here.
                if (svg.empty() && (!entry.is_object() || Text(entry, "emoji").empty()))
                    out_.Error(where, "sprite " + Quoted(name) + " has neither svg nor emoji");
            }
            const json setList = doc->value("sets", json::object());
            for (const auto& [name, members] : setList.items()) {
                // The set's name is recorded even if it has no members, whereas the local map
                // gains an entry only with the first string member. An empty set thus counts as
                // present but has no size. A set spread over several files gathers the members of
                // all of them.
                sets_.insert(name);
                for (const auto& m : members)
                    if (m.is_string()) sets[name].push_back(m.get<std::string>());
                setsWhere_[name] = where;
            }
        }
        // Runs after every file is read, so a set may name sprites that a later file defines.
        for (const auto& [name, members] : sets) {
            // The sizes serve as index ranges later: Quests and Capture check tile faces,
            // ingredients and meals against them.
            setSizes_[name] = static_cast<int>(members.size());
            for (const auto& m : members) Sprite(setsWhere_[name] + " set " + Quoted(name), m);
        }
        // These sets are required by name, so leaving one out is an error even when no content
        // file mentions it.
        for (const char* set : {"Clients/ClientAtlas", "TileFaces", "CafeIngredients"})
            if (!sets_.count(set)) out_.Error("sprites", "the game's sprite set " + Quoted(set) + " is missing");
        if (sets.count("Clients/ClientAtlas"))
            for (const auto& m : sets["Clients/ClientAtlas"]) townsfolkSprites_.insert(m);
    }

    // Sounds: every effect the game's catalogue plays, the music groups, and the instruments the
    // definitions play on.
    void Sounds() {
        const std::filesystem::path dir = std::filesystem::path(Files::ContentPath()) / "audio";
        // Loads the definitions through the game's own catalogue to ask what it can find. The same
        // files are read again below as plain JSON to check the names inside them.
        SoundCatalog catalog;
        if (!catalog.Load(Files::ContentPath())) out_.Error("audio", "the sound definitions do not load");
        // The effects the game asks for. It is compared in both directions: each must be defined,
        // and a definition outside it earns a warning at the end.
        Names played;
        for (const auto& sfx : AudioManager::DefaultEffects()) {
            played.insert(sfx.effectSound);
            if (!catalog.FindEffect(sfx.effectSound))
                out_.Error("audio/effects.json", "the game's effect " + Quoted(sfx.effectSound) + " is not defined");
        }
        for (const char* group : {"menu", "cafe", "tileMatch"})
            if (catalog.MusicGroup(group).empty())
                out_.Error("audio/music.json", "the music group " + Quoted(group) + " is missing or empty");

        if (const auto effects = ReadJsonFile(dir / "effects.json")) {
            const json instruments = effects->value("instruments", json::object());
            // Shared by plain effects and series templates. A part that names no instrument
            // passes; one that does must name an entry of this file's own instruments.
            auto parts = [&](const std::string& where, const json& def) {
                if (!def.is_object()) return;
                for (const auto& p : def.value("parts", json::array())) {
                    const std::string inst = p.is_object() ? Text(p, "instrument") : std::string();
                    if (!inst.empty() && !instruments.contains(inst))
                        out_.Error(where, "unknown instrument " + Quoted(inst));
                }
            };
            // Collects every name the file yields: plain effects, the numbered members of series,
            // and aliases.
            Names defined;
            const json defs = effects->value("effects", json::object());
            for (const auto& [name, def] : defs.items()) {
                defined.insert(name);
                parts("audio/effects.json effect " + Quoted(name), def);
            }
            for (const auto& s : effects->value("series", json::array())) {
                if (!s.is_object()) continue;
                const std::string prefix = Text(s, "prefix");
                parts("audio/effects.json series " + Quoted(prefix), s.value("template", json::object()));
                // A series defines one effect per transpose entry, numbered from first: prefix
                // "note", first 3 and two transpose entries give note3 and note4. Without
                // transpose entries it defines none.
                const int first = s.value("first", 1);
                const int count = static_cast<int>(s.value("transpose", json::array()).size());
                for (int k = 0; k < count; ++k) defined.insert(prefix + std::to_string(first + k));
            }
            // Aliases follow effects and series so that a target may be either kind. An alias
            // counts as defined itself, so one later in key order may point to it.
            const json aliases = effects->value("aliases", json::object());
            for (const auto& [name, target] : aliases.items()) {
                defined.insert(name);
                // The type test must stay in front, because get throws on a target that is not a
                // string.
                if (!target.is_string() || !defined.count(target.get<std::string>()))
                    out_.Error("audio/effects.json alias " + Quoted(name), "unknown effect " + target.dump());
            }
            // Just a warning, since an effect nobody plays breaks no reference. Aliases and series
            // members are held to this as well.
            for (const std::string& name : defined)
                if (!played.count(name))
                    out_.Warning("audio/effects.json effect " + Quoted(name),
                                 "the game's effect list does not name it, so it never plays");
        } else {
            out_.Error("audio/effects.json", "missing or does not parse");
        }
        if (const auto music = ReadJsonFile(dir / "music.json")) {
            // Music has its own instrument table; an instrument defined in effects.json does not
            // count for a track.
            const json instruments = music->value("instruments", json::object());
            const json tracks = music->value("tracks", json::object());
            for (const auto& [name, def] : tracks.items())
                for (const auto& p : def.value("parts", json::array())) {
                    const std::string inst = p.is_object() ? Text(p, "instrument") : std::string();
                    if (!inst.empty() && !instruments.contains(inst))
                        out_.Error("audio/music.json track " + Quoted(name), "unknown instrument " + Quoted(inst));
                }
            // Groups are checked against the track names, so a group can be present and non-empty
            // for the check above and still hold a name that no track has.
            const json groups = music->value("groups", json::object());
            for (const auto& [group, list] : groups.items())
                for (const auto& t : list)
                    if (!t.is_string() || !tracks.contains(t.get<std::string>()))
                        out_.Error("audio/music.json group " + Quoted(group), "unknown track " + t.dump());
        } else {
            out_.Error("audio/music.json", "missing or does not parse");
        }
    }

    // The townsfolk: every record has its picture; the evening visitors of their days too.
    void Roster() {
        ClientData roster;
        const std::string* seed = Content::LoadText("Clients/ClientDataWaffle");
        // Stays silent when the roster is missing or does not parse, because main reports that
        // itself. roster_ is then empty, and each quest giver and captured client is reported as
        // unknown.
        if (seed && ClientData::Parse(*seed, roster))
            for (const Records& r : roster.records) {
                // Added before the picture check, so a townsperson without a picture still counts
                // as known to Quests and Capture and causes no further errors there.
                roster_.insert(r.spriteName);
                if (!townsfolkSprites_.count(r.spriteName))
                    out_.Error("Clients/ClientDataWaffle",
                               Quoted(r.spriteName) + " is not a sprite of the set \"Clients/ClientAtlas\"");
            }
        // Goes through Sprite and not SpriteField, so a record without a visitor is looked up too
        // instead of being skipped.
        if (const json* events = Content::LoadJson("Clients/SpecialEvents"); events && events->is_array())
            for (const auto& e : *events)
                if (e.is_object())
                    Sprite("Clients/SpecialEvents day " + std::to_string(e.value("dayInvoke", 0)), Text(e, "visitor"),
                           "visitor sprite");
    }

    // Market items and their tabs.
    void MarketItems() {
        using MIT = MarketItemType;
        // The literal counts here and for the currencies must grow with their enumerations, or a
        // new name would be reported as unknown. The lambdas let the argument type choose among
        // the ToString overloads, which the bare function name could not do.
        const Names types = EnumNames<MIT::MarketItemTypes>(3, [](auto v) { return MIT::ToString(v); });
        const Names subTypes = EnumNames<MIT::SubItemTypes>(MIT::kSubItemTypeCount,
                                                            [](auto v) { return MIT::ToString(v); });
        const Names bonuses = EnumNames<MIT::ItemBonus>(MIT::kItemBonusCount, [](auto v) { return MIT::ToString(v); });
        const Names currencies = EnumNames<MIT::Currency>(2, [](auto v) { return MIT::ToString(v); });
        for (const std::string& asset : Content::List("MarketItems")) {
            const std::string where = "MarketItems/" + asset;
            const json* j = Content::LoadJson(where);
            if (!j || !j->is_object()) {
                out_.Error(where, "missing or does not parse");
                continue;
            }
            market_[asset] = j;
            // The default "Item" must match the one used for onSale_ below, because Buyable
            // compares a name with both sets.
            itemNames_.insert(j->value("itemName", std::string("Item")));
            Kind(where, *j, "type", types);
            Kind(where, *j, "subType", subTypes);
            Kind(where, *j, "bonusType", bonuses);
            Kind(where, *j, "currencyType", currencies);
            SpriteField(where, *j, "image");
            for (const auto& s : j->value("additionalImages", json::array()))
                if (s.is_string()) Sprite(where + " additionalImages", s.get<std::string>());
        }
        const json* tabs = Content::LoadJson("Market/Tabs");
        // Returning here leaves onSale_ empty, so each later Buyable check of an existing item
        // name reports that it is never bought.
        if (!tabs || !tabs->is_object()) {
            out_.Error("Market/Tabs", "missing or does not parse");
            return;
        }
        // Declared outside the loop over tabs, so an item on two different tabs is warned about
        // just like one listed twice on the same tab.
        Names listed;
        for (const auto& [tab, names] : tabs->items()) {
            const std::string where = "Market/Tabs " + Quoted(tab);
            if (!types.count(tab)) out_.Error(where, "unknown tab");
            for (const auto& n : names) {
                const std::string asset = n.is_string() ? n.get<std::string>() : n.dump();
                Item(where, asset);
                if (!listed.insert(asset).second) out_.Warning(where, Quoted(asset) + " is listed twice");
                auto it = market_.find(asset);
                // Item has already reported the unknown name, and there is no document to look
                // into.
                if (it == market_.end()) continue;
                const json& item = *it->second;
                // The tab must equal the item's type, compared by name. A type that is absent or
                // given as a number is not compared.
                if (item.contains("type") && item["type"].is_string() && item["type"].get<std::string>() != tab)
                    out_.Error(where, Quoted(asset) + " is of type " + item["type"].dump());
                // An item counts as on sale when it is on some tab and not owned from the start.
                // When several items share a display name, one such item is enough.
                if (!item.value("isPurchased", false)) onSale_.insert(item.value("itemName", std::string("Item")));
            }
        }
    }

    // Premium packs, the shop's tabs and the offer strip.
    void Packs() {
        const Names kinds = EnumNames<InAppType::InAppTypes>(InAppType::kCount, InAppType::Name);
        // All pack names are gathered before the first check, because includedItems may name a
        // pack that comes later in the order.
        for (const std::string& asset : Content::List("InAppShopItems")) packs_.insert(asset);
        std::map<std::string, std::string> products;
        for (const std::string& asset : packs_) {
            const std::string where = "InAppShopItems/" + asset;
            const json* j = Content::LoadJson(where);
            if (!j || !j->is_object()) {
                out_.Error(where, "missing or does not parse");
                continue;
            }
            SpriteField(where, *j, "image");
            // Kept for the content entries below, where a Character entry is an error if the pack
            // has no character images.
            const json characters = j->value("characterImages", json::array());
            for (const auto& s : characters)
                Sprite(where + " characterImages", s.is_string() ? s.get<std::string>() : s.dump());
            for (const auto& c : j->value("inAppContent", json::array())) {
                if (!c.is_object()) continue;
                // An entry without inAppType counts as "Coin", which needs no lookup.
                const std::string kind = c.value("inAppType", std::string("Coin"));
                if (!kinds.count(kind)) {
                    out_.Error(where, "unknown inAppType " + Quoted(kind));
                    continue;
                }
                // Here param is the asset name of a market item. For other kinds it is not
                // examined.
                if (kind == "MarketItem") Item(where + " inAppContent", Text(c, "param"));
                if (kind == "Character" && characters.empty())
                    out_.Error(where, "a Character entry in a pack without characterImages");
            }
            for (const auto& n : j->value("includedItems", json::array()))
                Pack(where + " includedItems", n.is_string() ? n.get<std::string>() : n.dump());
            const std::string product = Text(*j, "productId");
            // emplace keeps the first owner and reports through fresh that the key was taken, so
            // the message can name the pack that already has the product. packs_ is sorted, so the
            // first owner is the first by name.
            if (product.empty()) out_.Error(where, "no productId");
            else if (auto [it, fresh] = products.emplace(product, asset); !fresh)
                out_.Error(where, "productId " + Quoted(product) + " is " + it->second + "'s too");
        }
        const json* layout = Content::LoadJson("Market/PremiumTabs");
        if (!layout || !layout->is_object()) {
            out_.Error("Market/PremiumTabs", "missing or does not parse");
            return;
        }
        for (const auto& tab : layout->value("tabs", json::array()))
            for (const auto& p : tab.value("packs", json::array()))
                Pack("Market/PremiumTabs tab " + Quoted(Text(tab, "name")), p.is_string() ? p.get<std::string>() : "");
        // An offer refers to packs twice, by its own pack and by those in blocking, and both must
        // exist.
        for (const auto& offer : layout->value("offers", json::array())) {
            const std::string pack = Text(offer, "pack");
            Pack("Market/PremiumTabs offer", pack);
            for (const auto& b : offer.value("blocking", json::array()))
                Pack("Market/PremiumTabs offer " + Quoted(pack) + " blocking",
                     b.is_string() ? b.get<std::string>() : "");
        }
    }

    // Bonuses: the combo meter's, the casket's prizes and the streak's days, as the scenes name them.
    void Bonuses() {
        const Names types = EnumNames<BonusType>(6, [](BonusType t) { return ToString(t); });
        // The three folders share the fields checked here, bonusType and image, so one loop serves
        // them all.
        for (const char* folder : {"Bonuses", "CasketPrizes", "DailyRewards"})
            for (const std::string& name : Content::List(folder)) {
                const std::string where = std::string(folder) + "/" + name;
                const json* j = Content::LoadJson(where);
                if (!j || !j->is_object()) {
                    out_.Error(where, "missing or does not parse");
                    continue;
                }
                Kind(where, *j, "bonusType", types);
                SpriteField(where, *j, "image");
            }
        // Listing a folder cannot show what is absent, so each day is asked for by its name, from
        // Day1 up to kDailyRewardDays.
        for (int day = 1; day <= GoalsUiBuilder::kDailyRewardDays; ++day)
            if (!Content::LoadJson("DailyRewards/Day" + std::to_string(day)))
                out_.Error("DailyRewards",
                           "no reward for day " + std::to_string(day) + " (\"Day" + std::to_string(day) + "\")");
        // The same check from the other side: these names come from the scene's own table, not
        // from the folder.
        for (const char* prize : RouletteUiBuilder::kCasketPrizes)
            if (!Content::LoadJson(std::string("CasketPrizes/") + prize))
                out_.Error("CasketPrizes", "unknown casket prize " + Quoted(prize));
    }

    void Achievements() {
        // The count is the last enumerator plus one. If a type is added after ItemPurchased, this
        // must name the new last one; the three counts in Quests work the same way.
        const Names types = EnumNames<AchievementType>(static_cast<int>(AchievementType::ItemPurchased) + 1,
                                                       AchievementTypeName);
        for (const std::string& name : Content::List("Achievements")) {
            const std::string where = "Achievements/" + name;
            const json* j = Content::LoadJson(where);
            if (!j || !j->is_object()) {
                out_.Error(where, "missing or does not parse");
                continue;
            }
            SpriteField(where, *j, "image");
            Kind(where, *j, "achievementType", types);
            // targetStringParam is a display name here, so it goes to Buyable and not to Item.
            if (Text(*j, "achievementType") == "ItemPurchased") Buyable(where, Text(*j, "targetStringParam"));
        }
    }

    void Quests() {
        const Names types = EnumNames<QuestType>(static_cast<int>(QuestType::SpecificIngredientSold) + 1,
                                                 [](QuestType t) { return ToString(t); });
        const Names rewards = EnumNames<QuestRewardType>(static_cast<int>(QuestRewardType::MoodUp) + 1,
                                                         [](QuestRewardType t) { return ToString(t); });
        const Names inits = EnumNames<QuestInitAction>(static_cast<int>(QuestInitAction::ItemGroupUnlock) + 1,
                                                       [](QuestInitAction t) { return ToString(t); });
        const Names boosters = {"Boomerang", "Shuffle", "Eraser"};
        // A set without a recorded size counts as 0, which makes every number out of range for the
        // checks below. Testing count first keeps operator[] from adding an entry.
        const int faces = setSizes_.count("TileFaces") ? setSizes_["TileFaces"] : 0;
        const int ingredients = setSizes_.count("CafeIngredients") ? setSizes_["CafeIngredients"] : 0;
        for (const std::string& name : Content::List("Quests")) {
            const std::string where = "Quests/" + name;
            const json* j = Content::LoadJson(where);
            if (!j || !j->is_object()) {
                out_.Error(where, "missing or does not parse");
                continue;
            }
            const std::string giver = Text(*j, "questGiver");
            if (!roster_.count(giver)) out_.Error(where, "unknown quest giver " + Quoted(giver));
            // A giver has at most two quests, found by file name: the giver's own name, and that
            // name with "_auto". main looks for the same two names when a script has a quest scene
            // or an autoquest.
            if (name != giver && name != giver + "_auto")
                out_.Error(where, "the quest of " + Quoted(giver) + " is read from Quests/" + giver);
            SpriteField(where, *j, "image");
            SpriteField(where, *j, "imageReward");
            Kind(where, *j, "questType", types);
            Kind(where, *j, "questRewardType", rewards);
            Kind(where, *j, "questInitAction", inits);

            const std::string init = Text(*j, "questInitAction");
            const std::string initParam = Text(*j, "initParam");
            if (init == "ItemUnlock") Item(where + " initParam", initParam);
            // The parameter lists asset names joined by underscores: "Lamp_Chair" checks Lamp and
            // Chair. An asset name that itself holds an underscore would be taken apart.
            if (init == "ItemGroupUnlock")
                for (const std::string& part : Split(initParam, '_')) Item(where + " initParam", part);

            const std::string type = Text(*j, "questType");
            const std::string target = Text(*j, "targetStringParam");
            const std::string at = where + " targetStringParam";
            if (type == "BoostersUsed" && !boosters.count(target)) out_.Error(at, "unknown booster " + Quoted(target));
            // Split like a group unlock, but the parts are display names, since this quest is
            // about purchases.
            if (type == "ItemPurchased")
                for (const std::string& part : Split(target, '_')) Buyable(at, part);
            // Tile faces count from 1: with 34 faces, 1 to 34 pass and 0 is refused. IsWholeNumber
            // must come first so that std::stoi never sees text it would throw on.
            if (type == "MahjongCombo" &&
                (!IsWholeNumber(target) || std::stoi(target) < 1 || std::stoi(target) > faces))
                out_.Error(at, "no tile face " + Quoted(target) + " (1 to " + std::to_string(faces) + ")");
            // Ingredients count from 0, unlike tile faces: with 8 of them, 0 to 7 pass and 8 is
            // refused.
            if (type == "SpecificIngredientSold" &&
                (!IsWholeNumber(target) || std::stoi(target) < 0 || std::stoi(target) >= ingredients))
                out_.Error(at, "no ingredient " + Quoted(target) + " (0 to " + std::to_string(ingredients - 1) + ")");

            // A quest that leaves the reward type out is treated as paying Coins, so its parameter
            // must be a whole number.
            const std::string reward = Text(*j, "questRewardType").empty() ? "Coins" : Text(*j, "questRewardType");
            const std::string param = Text(*j, "rewardStringParam");
            const std::string rat = where + " rewardStringParam";
            const std::vector<std::string> parts = Split(param, '_');
            // These rewards name one item, so the whole parameter is looked up without splitting.
            if (reward == "ItemGift" || reward == "ItemUnlock" || reward == "ItemUnlockAndGift") {
                Item(rat, param);
            } else if (reward == "BoosterGift") {
                // "Eraser_3" splits into a booster and its count. The size is tested first,
                // because parts[1] exists only when there are two parts.
                if (parts.size() != 2 || !IsWholeNumber(parts[1])) out_.Error(rat, "not a booster and a count");
                else if (!boosters.count(parts[0])) out_.Error(rat, "unknown booster " + Quoted(parts[0]));
            } else if (reward == "IngredientCostUp" || reward == "MealCostUp") {
                // The same shape as a booster gift, but the first part is the asset name of a
                // market item.
                if (parts.size() != 2 || !IsWholeNumber(parts[1])) out_.Error(rat, "not an item and a count");
                else Item(rat, parts[0]);
            } else if (rewards.count(reward) && !IsWholeNumber(param)) {
                // Reached for the remaining known rewards. An unknown reward type is left out
                // because Kind has already reported it.
                out_.Error(rat, Quoted(param) + " is not a whole number");
            }
        }
    }

    void CafeMap() {
        for (const std::string& name : Content::List("CafeMap")) {
            const std::string where = "CafeMap/" + name;
            const json* j = Content::LoadJson(where);
            if (!j || !j->is_object()) {
                out_.Error(where, "missing or does not parse");
                continue;
            }
            SpriteField(where, *j, "image");
            // Each cost may give its currency by name or as 0 or 1, the positions Kind allows for
            // two names.
            for (const auto& cost : j->value("resoucesNeeded", json::array()))
                if (cost.is_object()) Kind(where, cost, "currency", {"Coins", "Gems"});
        }
    }

    // The capture mode's scripted line-ups: townsfolk of the roster, meals and ingredients there are.
    void Capture() {
        const json* doc = Content::LoadJson("Capture/LineUps");
        // The line-ups are optional: without a document there is nothing to check and no error.
        if (!doc) return;
        const int ingredients = setSizes_.count("CafeIngredients") ? setSizes_["CafeIngredients"] : 0;
        // CafeMeals is not among the sets that Sprites requires. If it is absent, the count is 0
        // and each meal ordered here is reported.
        const int meals = setSizes_.count("CafeMeals") ? setSizes_["CafeMeals"] : 0;
        for (const auto& lineUp : doc->value("lineUps", json::array()))
            for (const auto& visit : lineUp) {
                const std::string client = Text(visit, "client");
                if (!roster_.count(client)) out_.Error("Capture/LineUps", "unknown townsperson " + Quoted(client));
                for (const auto& order : visit.value("orders", json::array())) {
                    // An order without mealId becomes -1 and is reported by the range check. Meals
                    // count from 0.
                    const int meal = order.value("mealId", -1);
                    if (meal < 0 || meal >= meals)
                        out_.Error("Capture/LineUps " + Quoted(client), "no meal " + std::to_string(meal));
                    // The integer test comes first, so get<int> is never called on text or another
                    // type, where it could throw.
                    for (const auto& g : order.value("ingredients", json::array()))
                        if (!g.is_number_integer() || g.get<int>() < 0 || g.get<int>() >= ingredients)
                            out_.Error("Capture/LineUps " + Quoted(client), "no ingredient " + g.dump());
                }
            }
    }

    // Belongs to the caller and must outlive this object.
    Findings& out_;
    Names sprites_, sets_, townsfolkSprites_;
    // For each set, the file that listed it last, used to say where an unknown member was found.
    std::map<std::string, std::string> setsWhere_;
    std::map<std::string, int> setSizes_;
    Names roster_;
    // Pointers to the documents Content returned, not copies. The tab check in MarketItems reads
    // through them; Item needs just the keys.
    std::map<std::string, const json*> market_;  // by asset name
    // Both hold display names, and onSale_ is a subset of itemNames_.
    Names itemNames_, onSale_;
    Names packs_;
};
}  // namespace

// Each call uses a new Lint, so no names carry over between calls, while the counts in out go on
// adding up.
void CheckReferences(Findings& out) { Lint(out).Run(); }
