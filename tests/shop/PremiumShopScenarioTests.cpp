// The premium shop through the automation driver: a starter pack bought on the sandbox store's
// confirm sheet and one cancelled there, the sold pack at the end of its list, a restart that grants
// nothing again, and the no-ads pack stopping interstitials but not rewarded videos.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {
using nlohmann::json;

constexpr const char* kShop = "Overlay/PremiumShop/Window/Card/Content/";
constexpr const char* kStarterRow = "Overlay/PremiumShop/Window/Card/Content/ListOffers/Items/Pack_StarterPack";
constexpr const char* kSheet = "StoreSheet/Sheet/";

class Player : public GameProcess {
public:
    explicit Player(const std::string& dataDir) : GameProcess(dataDir, {"--seed", "5", "--fps", "30"}) {}
    int Pref(const std::string& key) {
        json a = Send({{"cmd", "prefs.get"}, {"key", key}});
        return a.value("exists", false) && a["value"].is_number_integer() ? a["value"].get<int>() : -1;
    }
    // A day-4 player in the cafe, the morning behind them and no ad in the way.
    void Arrive(bool fresh) {
        if (fresh)
            for (const char* key : {"TutorComplete", "TutorBoosterComplete", "TutorMarketComplete", "MahjongCompleted"})
                SetInt(key, 1);
        if (fresh) SetInt("Day", 4);
        Ok({{"cmd", "ads"}, {"online", false}});
        Ok({{"cmd", "load"}, {"scene", 3}});
        Step(2.5f);
        if (Active("Overlay/DailyRewards/Panel")) {
            Tap("Overlay/DailyRewards/Panel/Card/ClaimButton");
            Step(3);
        }
        Tap("Overlay/MorningScreen/StartFrame/StartButton");
        Step(3);
    }
    void OpenShop() {
        EXPECT_EQ(Tap("Canvas/ShopButton").value("hit", json()), "Canvas/ShopButton");
        Step(1.3f);
    }
    int Siblings(const std::string& path) {
        return Send({{"cmd", "inspect"}, {"path", path}})["components"]["Transform"].value("siblingIndex", -1);
    }
};
}  // namespace

TEST(PremiumShopScenario, AStarterPackBoughtOnTheSheetOneCancelledAndNoAdsStopsOnlyInterstitials) {
    TempFolder data;
    {
        Player game(data.path);
        ASSERT_TRUE(game.ok());
        game.Arrive(true);
        const int coins = game.Pref("Coins");
        game.OpenShop();
        ASSERT_TRUE(game.Active(std::string(kShop) + "ListOffers"));
        game.Shot("premium-shop");

        // Asked and cancelled on the sheet: nothing granted, and the shop says so.
        game.Tap(std::string(kStarterRow) + "/BuyButton");
        game.Step(0.5f);
        ASSERT_TRUE(game.Active("StoreSheet"));
        EXPECT_EQ(game.Fields(std::string(kSheet) + "BuyButton/Label", "Text").value("text", ""), "Buy for $4.99");
        EXPECT_EQ(game.Fields(std::string(kSheet) + "TestPurchase/Label", "Text").value("text", ""), "TEST PURCHASE");
        game.Shot("store-confirm-sheet");
        game.Tap(std::string(kSheet) + "CancelButton");
        game.Step(0.3f);
        EXPECT_FALSE(game.Active("StoreSheet"));
        EXPECT_EQ(game.Pref("Starter pack_purchased"), -1);
        EXPECT_EQ(game.Pref("Coins"), coins);
        EXPECT_EQ(game.Fields("Overlay/PremiumShop", "MarketIAP").value("lastMessage", ""), "Purchase cancelled");

        // Bought on the sheet: granted once, sold, at the end of its list.
        game.Tap(std::string(kStarterRow) + "/BuyButton");
        game.Step(0.5f);
        game.Tap(std::string(kSheet) + "BuyButton");  // the sheet goes with its answer
        game.Step(0.5f);
        EXPECT_EQ(game.Pref("Starter pack_purchased"), 1);
        EXPECT_EQ(game.Pref("Coins"), coins + 1500);
        EXPECT_EQ(game.Pref("Shuffle"), 5);
        EXPECT_EQ(game.Fields(std::string(kStarterRow) + "/BuyButton/Label", "Text").value("text", ""), "SOLD!");
        EXPECT_EQ(game.Siblings(kStarterRow), 6) << "the sold pack moves to the end of the offers";
        EXPECT_TRUE(game.Send({{"cmd", "store"}}).value("unfinished", json::array()).empty());
        bool reported = false;
        for (const auto& e : game.Send({{"cmd", "analytics"}}).value("events", json::array()))
            if (e.value("name", "") == "IAP_purchased") reported = e["params"].value("test", false);
        EXPECT_TRUE(reported) << "sandbox revenue is reported as a test purchase";
        // The purchase ends on a panel that names the pack and what it granted; OK closes it.
        EXPECT_EQ(game.Fields("Overlay/PremiumShop/PackReward/Card/PackName", "Text").value("text", ""),
                  "Starter pack");
        EXPECT_NE(
            game.Fields("Overlay/PremiumShop/PackReward/Card/Granted", "Text").value("text", "").find("1500 coins"),
            std::string::npos);
        game.Tap("Overlay/PremiumShop/PackReward/Card/OkButton");
        game.Step(0.3f);

        // The no-ads pack through the driver's preset answer.
        EXPECT_EQ(game.Ok({{"cmd", "store"}, {"next", "confirm"}}).value("next", json()), "confirm");
        game.Tap(std::string(kShop) + "ListOffers/Items/Pack_NoAds/BuyButton");
        game.Step(0.5f);
        EXPECT_EQ(game.Pref("NOADS"), 1);
        EXPECT_EQ(game.Send({{"cmd", "store"}}).value("next", json("x")), json(nullptr));

        game.Ok({{"cmd", "ads"}, {"online", true}, {"available", true}, {"cooldown", 0}});
        game.Step(1);
        game.Ok({{"cmd", "call"}, {"component", "AdManager"}, {"method", "ShowInterstitial"}});
        game.Step(0.5f);
        EXPECT_EQ(game.Send({{"cmd", "ads"}}).value("showing", json("x")), json(nullptr)) << "no interstitial";
        const json rewarded = game.Send({{"cmd", "ads"}})["loaded"];
        EXPECT_TRUE(rewarded.value("rewarded", false)) << "rewarded videos stay available";
    }
    {
        // The next start grants nothing again.
        Player game(data.path);
        ASSERT_TRUE(game.ok());
        const int coins = game.Pref("Coins");
        game.Arrive(false);
        EXPECT_EQ(game.Pref("Coins"), coins);
        EXPECT_EQ(game.Pref("Shuffle"), 5);
    }
}

// The starter offer runs out: its key is written, the offer leaves the strip and the follow-up offer for
// players who let it run out joins it, in this visit and the next.
TEST(PremiumShopScenario, TheStarterOfferRunningOutBringsItsFollowUpOffer) {
    TempFolder data;
    for (int visit = 0; visit < 2; ++visit) {
        Player game(data.path);
        ASSERT_TRUE(game.ok());
        if (visit == 0) game.Ok({{"cmd", "prefs.set"}, {"key", "StarterOfferEnd"}, {"string", "2000-01-01 00:00:00"}});
        game.Arrive(visit == 0);
        EXPECT_EQ(game.Pref("Starter_timeout"), 1);
        const json strip = game.Fields("Canvas/OfferStrip", "IAPOfferManager");
        const json rotation = strip.value("offersRotation", json::array());
        EXPECT_EQ(std::count(rotation.begin(), rotation.end(), "Starter pack"), 0) << rotation.dump();
        EXPECT_EQ(std::count(rotation.begin(), rotation.end(), "Sweet Deal"), 1) << rotation.dump();
    }
}
