#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

struct Sprite;

// The purchased character packs, as the pack file holds them.
struct ClientPackData {
    std::vector<std::string> clientPacks;
};

// Remembers the purchased character packs in a small JSON file, adds their townsfolk to the records
// and hands their sprites to the cafe's visitor pool.
class ClientPacksData : public Component {
    TC_COMPONENT(ClientPacksData)
public:
    static inline Ref<ClientPacksData> Instance;

    ClientPackData packs;
    std::string saveDataFilename = "Potato";
    std::string path;
    Event<> OnCharactersAdd;

    void SavePurchasedPack(const std::string& packName);
    std::vector<const Sprite*> GetPurchasedPacksSprites() const;
    void LoadData();

    std::string FilePath() const { return path + saveDataFilename; }
    // The character sprite names of a shipped premium pack; none for a name outside the catalogue.
    static std::vector<std::string> PackCharacters(const std::string& packName);

    void Inspect(nlohmann::json& out) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool Write();
    static inline const ResetOnEngineReset resets_{Instance};
};
