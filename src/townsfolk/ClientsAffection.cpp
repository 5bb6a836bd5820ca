/*
 * Holds the townsfolk records in memory and answers queries about them by sprite name. The first
 * instance claims the shared pointer in Awake and reads the file in Start, so records are not
 * there before that unless LoadData is called directly. Most changes touch memory only and last
 * once SaveData runs; SaveClientTalk is the one record change that saves by itself. When the file
 * cannot be used, the shipped roster takes its place, and failing that an empty list.
 */
#include "townsfolk/ClientsAffection.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "shell/PrefKeys.h"

namespace {
constexpr const char* kFileName = "ClientDataWaffle.json";
constexpr const char* kSeedAsset = "Clients/ClientDataWaffle";
const Records kNewRecord{};
}  // namespace

std::string ClientsAffection::FolderPath() { return Files::PersistentPath() + "/Resources/Clients/"; }
std::string ClientsAffection::FilePath() { return FolderPath() + kFileName; }

void ClientsAffection::Awake() {
    if (Instance && Instance.get() != this) {
        // A second keeper, such as one from a reloaded scene, removes itself so that the first
        // one's unsaved changes survive.
        GameObject::Destroy(&gameObject);
        return;
    }
    Instance = this;
    // Only a root object is marked to outlive scene changes; a keeper placed under a parent shares
    // that parent's lifetime.
    if (!transform.parent()) SceneManager::DontDestroyOnLoad(&gameObject);
}

void ClientsAffection::Start() {
    // The flag keeps an earlier direct LoadData from being repeated, which would overwrite changes
    // not yet saved. A duplicate awaiting destruction fails the first test and reads nothing.
    if (Instance.get() == this && !loaded_) LoadData();
}

void ClientsAffection::OnDestroy() {
    // A destroyed duplicate must not clear the pointer to the real keeper.
    if (Instance.get() == this) Instance = nullptr;
}

void ClientsAffection::SeedFromContent(const std::string& reason) {
    Log::Warning("Townsfolk records: " + reason + "; seeding them from the shipped roster");
    const std::string* seed = Content::LoadText(kSeedAsset);
    // Parse leaves its target alone on failure, so old records are dropped first.
    clientData = {};
    if (!seed || !ClientData::Parse(*seed, clientData)) {
        Log::Error("Townsfolk records: the shipped roster is missing or unreadable; starting with none");
        clientData = {};
        if (!Files::WriteAll(FilePath(), clientData.ToJsonText() + "\n"))
            Log::Error("Townsfolk records: cannot write the file");
        return;
    }
    // The shipped text is written as it stands rather than rebuilt from the parsed records.
    if (!Files::WriteAll(FilePath(), *seed + "\n")) Log::Error("Townsfolk records: cannot write the file");
}

std::string ClientsAffection::FreeBadCopyPath() {
    const std::string first = FilePath() + ".bad";
    if (!Files::Exists(first)) return first;
    // Bounded, so a file damaged on every start cannot fill the folder: the last name is reused.
    constexpr int kMaxCopies = 20;
    // Tries .bad.2 to .bad.19; when all of them are taken, .bad.20 is returned even if it exists,
    // so the newest damaged file replaces the one kept there.
    for (int n = 2; n < kMaxCopies; ++n)
        if (!Files::Exists(first + "." + std::to_string(n))) return first + "." + std::to_string(n);
    return first + "." + std::to_string(kMaxCopies);
}

void ClientsAffection::LoadData() {
    loaded_ = true;
    const std::string folder = FolderPath();
    // An existing folder means the game has run before, so a missing file is worth a warning.
    // Without the folder this is a first run, and seeding happens quietly.
    if (Files::FolderExists(folder)) {
        auto text = Files::ReadAll(FilePath());
        if (!text) {
            SeedFromContent("the file is missing");
        } else if (!ClientData::Parse(*text, clientData)) {
            // Keep the damaged file for a look later instead of losing it; an earlier copy stays too.
            const std::string kept = FreeBadCopyPath();
            if (!Files::WriteAll(kept, *text)) Log::Error("Townsfolk records: cannot keep the bad file");
            // Cutting off the folder's length leaves just the file name for the message.
            SeedFromContent("the file does not parse (kept as " + kept.substr(FolderPath().size()) + ")");
        }
    } else {
        Files::CreateFolder(folder);
        const std::string* seed = Content::LoadText(kSeedAsset);
        if (!seed || !ClientData::Parse(*seed, clientData)) {
            Log::Error("Townsfolk records: the shipped roster is missing or unreadable; starting with none");
            clientData = {};
        }
        if (!Files::WriteAll(FilePath(), (seed ? *seed : clientData.ToJsonText()) + "\n"))
            Log::Error("Townsfolk records: cannot write the file");
    }
    PrefStore::SetInt(PrefKeys::ClientDataWaffleJSONInit, 1);
}

void ClientsAffection::SaveData() {
    if (!Files::FolderExists(FolderPath())) Files::CreateFolder(FolderPath());
    if (!Files::WriteAll(FilePath(), clientData.ToJsonText())) Log::Error("Townsfolk records: saving failed");
}

// The pointer leads into the record vector, so it must not be held across AddClient, Generate or a
// load, which can move or replace the elements.
Records* ClientsAffection::Find(const std::string& clientName) {
    for (Records& r : clientData.records)
        if (r.spriteName == clientName) return &r;
    return nullptr;
}
const Records* ClientsAffection::Find(const std::string& clientName) const {
    for (const Records& r : clientData.records)
        if (r.spriteName == clientName) return &r;
    return nullptr;
}

Records* ClientsAffection::FindOrWarn(const std::string& clientName, const char* operation) {
    Records* r = Find(clientName);
    if (!r)
        Log::WarningOnce(std::string("Townsfolk records: no record for \"") + clientName + "\" (" + operation + ")");
    return r;
}

// An unknown name is ignored without a warning, unlike in the getters. The gain is cut towards
// zero: a multiplier of 1.5 turns 5 points into 7, and -5 into -7. The result stays in memory
// until SaveData.
void ClientsAffection::AddClientAffection(const std::string& clientName, int value, bool useMod) {
    Records* r = Find(clientName);
    if (!r) return;
    float factor = useMod ? r->affectionMult : 1.f;
    // Bounded before the cast: a gain never stores more than a heart anyway.
    const float limit = 1e6f;
    // Converting a float outside the range of int is undefined in C++, so the product is limited
    // first.
    float gain = std::clamp(factor * static_cast<float>(value), -limit, limit);
    r->affection(r->Affection + static_cast<int>(std::trunc(gain)));
}

void ClientsAffection::AddClientAffection(int clientNumber, int value, bool useMod) {
    AddClientAffection(ClientName(clientNumber), value, useMod);
}

int ClientsAffection::GetClientAffection(const std::string& clientName) {
    const Records* r = FindOrWarn(clientName, "affection");
    // Both choices are constant references to existing records, so nothing is copied and a name
    // without a record reads as a fresh one.
    return (r ? *r : kNewRecord).Affection;
}

int ClientsAffection::ClientAffectionUntilHeart(int clientNumber) {
    return ClientAffectionUntilHeart(ClientName(clientNumber));
}

int ClientsAffection::ClientAffectionUntilHeart(const std::string& clientName) {
    const Records* r = FindOrWarn(clientName, "points to the next heart");
    // The result runs from 1 up to a whole heart, never 0, for affection of zero or more. If a
    // heart took 100 points, 130 would give 70 and 200 would give 100.
    return Records::pointsPerHeart - (r ? *r : kNewRecord).Affection % Records::pointsPerHeart;
}

std::vector<std::string> ClientsAffection::GetKnownClients() const {
    std::vector<std::string> names;
    // Leaves out townsfolk not yet met, those at full affection and those with a dialog already
    // waiting.
    for (const Records& r : clientData.records)
        if (r.Affection > 0 && r.Affection < Records::maxAffection && !r.readyToTalk) names.push_back(r.spriteName);
    return names;
}

int ClientsAffection::GetClientCount() const { return static_cast<int>(clientData.records.size()); }

bool ClientsAffection::IsClientExists(const std::string& clientName) const { return Find(clientName) != nullptr; }

int ClientsAffection::GetClientCurrentDialog(const std::string& clientName) {
    const Records* r = FindOrWarn(clientName, "current dialog");
    return (r ? *r : kNewRecord).actualDialogNumber;
}

bool ClientsAffection::GetClientTalkable(const std::string& clientName) {
    const Records* r = FindOrWarn(clientName, "ready to talk");
    return (r ? *r : kNewRecord).readyToTalk;
}

bool ClientsAffection::GetClientNextSceneIsQuest(const std::string& clientName) {
    const Records* r = FindOrWarn(clientName, "next scene is a quest");
    return (r ? *r : kNewRecord).readyToGiveQuest;
}

void ClientsAffection::SetClientTalkable(const std::string& clientName) {
    if (Records* r = FindOrWarn(clientName, "set ready to talk")) r->readyToTalk = true;
}

void ClientsAffection::SetClientNextSceneIsQuest(const std::string& clientName, bool state) {
    if (Records* r = FindOrWarn(clientName, "set next scene is a quest")) r->readyToGiveQuest = state;
}

void ClientsAffection::StartClientQuest(const std::string& clientName) {
    if (Records* r = FindOrWarn(clientName, "start quest")) r->questInProgress = true;
}

void ClientsAffection::FinishClientQuest(const std::string& clientName) {
    if (Records* r = FindOrWarn(clientName, "finish quest")) r->questInProgress = false;
}

void ClientsAffection::SaveClientTalk(const std::string& clientName) {
    Records* r = FindOrWarn(clientName, "save talk");
    // The flag is both the condition and what gets cleared, so a repeated call does nothing and
    // the dialog number rises once for each SetClientTalkable.
    if (!r || !r->readyToTalk) return;
    r->actualDialogNumber += 1;
    r->readyToTalk = false;
    SaveData();
}

// Does not check for an existing name. Find returns the first match, so a second record of the
// same name would never be reached; callers test IsClientExists beforehand. Nothing is saved here.
void ClientsAffection::AddClient(const std::string& clientName) {
    Records r;
    r.spriteName = clientName;
    clientData.records.push_back(std::move(r));
}

// Replaces the whole list in memory with blank records from ClientAtlas_0 to ClientAtlas_24; no
// file changes until a save is called.
void ClientsAffection::Generate() {
    clientData.records.clear();
    for (int i = 0; i < 25; ++i) AddClient(ClientName(i));
}

void ClientsAffection::LoadDataInspector() {
    const std::string* seed = Content::LoadText(kSeedAsset);
    // On failure the current records stay as they are, since Parse fills its target only on
    // success.
    if (!seed || !ClientData::Parse(*seed, clientData))
        Log::Error("Townsfolk records: the shipped roster is unreadable");
}

void ClientsAffection::SaveTech() {
    // The authoring copy beside the shipped content, from which the seed is made.
    const std::string folder = Files::ContentPath() + "/Resources/Clients/";
    Files::CreateFolder(folder);
    if (!Files::WriteAll(folder + kFileName, clientData.ToJsonText()))
        Log::Error("Townsfolk records: authoring save failed");
}

void ClientsAffection::SaveField() { SaveData(); }

void ClientsAffection::Inspect(nlohmann::json& out) const {
    nlohmann::json list = nlohmann::json::array();
    for (const Records& r : clientData.records) {
        // The record is converted to the ordered type, then passed through text to become the
        // plain json type that the output uses.
        nlohmann::ordered_json o = r;
        list.push_back(nlohmann::json::parse(o.dump()));
    }
    out["clientData"] = {{"records", list}};
    out["Instance"] = Instance ? nlohmann::json(Instance->gameObject.Path()) : nlohmann::json(nullptr);
}
