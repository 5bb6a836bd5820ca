#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ResetOnEngineReset.h"
#include "townsfolk/ClientData.h"

// Keeper of every townsperson's record for the whole run: loads the townsfolk file (seeding it from
// the shipped text once), applies affection gains and writes the file back at fixed moments.
class ClientsAffection : public Component {
    TC_COMPONENT(ClientsAffection)
public:
    static inline Ref<ClientsAffection> Instance;

    ClientData clientData;

    // The saved file, under the persistent data folder.
    static std::string FolderPath();
    static std::string FilePath();
    // Where the next damaged file is kept: ".bad", then ".bad.2", ".bad.3" and so on.
    static std::string FreeBadCopyPath();

    void LoadData();
    void SaveData();

    void AddClientAffection(const std::string& clientName, int value, bool useMod);
    void AddClientAffection(int clientNumber, int value, bool useMod);
    int GetClientAffection(const std::string& clientName);
    int ClientAffectionUntilHeart(int clientNumber);
    int ClientAffectionUntilHeart(const std::string& clientName);
    std::vector<std::string> GetKnownClients() const;
    int GetClientCount() const;
    bool IsClientExists(const std::string& clientName) const;
    int GetClientCurrentDialog(const std::string& clientName);
    bool GetClientTalkable(const std::string& clientName);
    bool GetClientNextSceneIsQuest(const std::string& clientName);
    void SetClientTalkable(const std::string& clientName);
    void SetClientNextSceneIsQuest(const std::string& clientName, bool state);
    void StartClientQuest(const std::string& clientName);
    void FinishClientQuest(const std::string& clientName);
    void SaveClientTalk(const std::string& clientName);
    void AddClient(const std::string& clientName);

    // Content preparation only.
    void Generate();
    void LoadDataInspector();
    void SaveTech();
    void SaveField();

    // The first record of that name, or null.
    Records* Find(const std::string& clientName);
    const Records* Find(const std::string& clientName) const;

    static std::string ClientName(int clientNumber) { return "ClientAtlas_" + std::to_string(clientNumber); }

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // A lookup for a name without a record answers as a new record would, and says so once.
    Records* FindOrWarn(const std::string& clientName, const char* operation);
    void SeedFromContent(const std::string& reason);
    bool loaded_ = false;
    static inline const ResetOnEngineReset resets_{Instance};
};
