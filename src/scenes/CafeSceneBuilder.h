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
    // The same cafe with another client at its spot (`makeClient` adds it to the spot object).
    static void BuildWith(const std::function<Client*(GameObject& spot)>& makeClient);

    // What another scene built around the cafe (the first-time tutorial's cafe half) wires to.
    struct Parts {
        MergeGameManager* day = nullptr;
        Client* client = nullptr;
        MarketManager* market = nullptr;
        Button* counterMarket = nullptr;
        Transform* canvas = nullptr;
        Transform* overlay = nullptr;
    };
    // Everything of the cafe but the camera, with the usual client at its spot unless `makeClient`.
    static Parts BuildContent(const std::function<Client*(GameObject& spot)>& makeClient = {});
};
