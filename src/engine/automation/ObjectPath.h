#pragma once
#include <string>
#include <string_view>
#include <vector>

class GameObject;

// Object paths as the automation driver speaks them: names from a scene root joined by "/", with
// "Name#k" for the k-th (0-based) sibling of that name. Roots come from the active scene first,
// then from the objects that survive scene changes. Inactive objects resolve too.
class ObjectPath {
public:
    static GameObject* Resolve(std::string_view path);
    static std::string Of(const GameObject& object);
    // Roots of the active scene, then of the persistent one.
    static std::vector<GameObject*> Roots();
};
