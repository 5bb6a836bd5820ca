/*
 * Keeps the list of bought packs in step with its file and with the townsfolk records. A pack name
 * counts only if the shipped catalogue knows it and it lists at least one character; the same test
 * guards both loading and buying. A purchase goes to the pack file first, then to the records, and
 * the event comes last. Sprites are not stored but looked up again from the pack names on request.
 */
#include "townsfolk/ClientPacksData.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Sprites.h"
#include "townsfolk/ClientsAffection.h"

namespace {
constexpr const char* kPackFolder = "InAppShopItems";
}

void ClientPacksData::Awake() {
    // The first instance keeps the role; a later one still loads its own list. The path must be
    // set before LoadData, which builds the file name from it.
    if (!Instance) Instance = this;
    path = Files::PersistentPath() + "/Resources/Clients/";
    LoadData();
}

void ClientPacksData::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void ClientPacksData::LoadData() {
    packs.clientPacks.clear();
    const std::string file = FilePath();
    // With no file the list is simply empty; SavePurchasedPack creates the file later.
    if (!Files::Exists(file)) return;
    std::optional<std::string> text = Files::ReadAll(file);
    // Stays false for a failed read, bad syntax or a wrong shape alike. Single bad names do not
    // count as damage: they are skipped and the rest are kept.
    bool good = false;
    if (text) {
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_object() && j.contains("clientPacks") && j["clientPacks"].is_array()) {
            good = true;
            for (const auto& name : j["clientPacks"]) {
                // A name read from the file is kept only when it is a shipped pack, once.
                if (!name.is_string()) continue;
                const std::string pack = name.get<std::string>();
                if (PackCharacters(pack).empty()) {
                    Log::Warning("character packs: \"" + pack + "\" is not a shipped pack; dropped");
                    continue;
                }
                if (std::find(packs.clientPacks.begin(), packs.clientPacks.end(), pack) == packs.clientPacks.end())
                    packs.clientPacks.push_back(pack);
            }
        }
    }
    if (!good) {
        // Kept aside for a look, and rebuilt from nothing: the records keep the townsfolk already added.
        const std::string kept = file + ".bad";
        if (text && !Files::WriteAll(kept, *text)) Log::Error("character packs: cannot keep the damaged file");
        Log::Warning("character packs: the pack file is damaged; kept as " + saveDataFilename + ".bad and rebuilt");
        // The list is still empty here, so this writes a valid file with no packs.
        Write();
    }
}

bool ClientPacksData::Write() {
    nlohmann::json j = {{"clientPacks", packs.clientPacks}};
    Files::CreateFolder(path);
    if (Files::WriteAll(FilePath(), j.dump())) return true;
    Log::Error("character packs: cannot write the pack file");
    return false;
}

std::vector<std::string> ClientPacksData::PackCharacters(const std::string& packName) {
    const std::vector<std::string> shipped = Content::List(kPackFolder);
    // The binary search relies on Content::List returning names in sorted order. It also comes
    // before the name is joined into an asset path, so a name outside the catalogue is never
    // loaded.
    if (!std::binary_search(shipped.begin(), shipped.end(), packName)) return {};
    const nlohmann::json* pack = Content::LoadJson(std::string(kPackFolder) + "/" + packName);
    std::vector<std::string> names;
    if (!pack || !pack->is_object() || !pack->contains("characterImages") || !(*pack)["characterImages"].is_array())
        return names;
    for (const auto& s : (*pack)["characterImages"])
        if (s.is_string()) names.push_back(s.get<std::string>());
    return names;
}

void ClientPacksData::SavePurchasedPack(const std::string& packName) {
    if (!Files::Exists(FilePath())) Write();
    // A repeated purchase stops here, so neither the records nor the listeners see it twice.
    if (std::find(packs.clientPacks.begin(), packs.clientPacks.end(), packName) != packs.clientPacks.end()) return;
    const std::vector<std::string> characters = PackCharacters(packName);
    if (characters.empty()) {
        Log::Warning("character packs: \"" + packName + "\" brings no townsfolk");
        return;
    }
    packs.clientPacks.push_back(packName);
    Write();
    if (ClientsAffection* records = ClientsAffection::Instance) {
        // A character may already have a record, for instance through another pack; adding only
        // absent names preserves its progress. One save after the loop covers them all.
        for (const std::string& name : characters)
            if (!records->IsClientExists(name)) records->AddClient(name);
        records->SaveData();
    }
    // Fired last, so listeners already find the pack in the list.
    OnCharactersAdd.Invoke();
}

// Sprites come in order of purchase, and names without a loaded sprite are left out. A character
// found in two packs appears twice.
std::vector<const Sprite*> ClientPacksData::GetPurchasedPacksSprites() const {
    std::vector<const Sprite*> sprites;
    for (const std::string& pack : packs.clientPacks)
        for (const std::string& name : PackCharacters(pack))
            if (Sprites::Has(name)) sprites.push_back(Sprites::Get(name));
    return sprites;
}

void ClientPacksData::Inspect(nlohmann::json& out) const {
    out["packs"] = {{"clientPacks", packs.clientPacks}};
    out["saveDataFilename"] = saveDataFilename;
    out["path"] = path;
}
