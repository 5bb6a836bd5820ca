#pragma once
#include <functional>

class Client;
class GameObject;

// Build index 3: the cafe, with its street, client spot, counter and stations, and the day's screens.
class CafeSceneBuilder {
public:
    static void Build();
    // The same cafe with another client at its spot (`makeClient` adds it to the spot object).
    static void BuildWith(const std::function<Client*(GameObject& spot)>& makeClient);
};
