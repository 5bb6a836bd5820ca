#pragma once
#include <functional>

class Button;
class Client;
class GameObject;
class MarketManager;
class MergeGameManager;
class Transform;

// Build index 3: the cafe, with its street, client spot, counter and stations, and the day's screens.
class CafeSceneBuilder {
public:
    static void Build();

    // What a cafe is built with; the cafe scene takes everything. A scene built around the cafe
    // leaves out what it has no use for.
    struct Options {
        bool morningScreen = true;  // the morning screen and what stands on it
        bool shopButton = true;     // the premium shop's button on the counter
        bool offers = true;         // the offer strip left of the counter
        bool dailyRewards = true;   // the daily login calendar
        bool guestOnCue = false;    // the first guest stays out of sight until a script brings them in
        // Adds the client to the spot object; the usual client when unset.
        std::function<Client*(GameObject& spot)> makeClient;
    };
    // The cafe scene with `options`.
    static void BuildWith(const Options& options);

    // What another scene built around the cafe (the first-time tutorial's cafe half) wires to.
    struct Parts {
        MergeGameManager* day = nullptr;
        Client* client = nullptr;
        MarketManager* market = nullptr;
        Button* counterMarket = nullptr;
        Transform* canvas = nullptr;
        Transform* overlay = nullptr;
    };
    // Everything of the cafe but the camera.
    static Parts BuildContent(const Options& options);
    static Parts BuildContent();
};
