#pragma once
#include <nlohmann/json.hpp>
#include <string_view>

class Component;
class GameObject;

// JSON views of live objects for the automation driver.
class Inspector {
public:
    // {name, path, activeSelf, activeInHierarchy, position, components:{TypeName:{...}}}; a second
    // component of the same class is reported as "TypeName#1".
    static nlohmann::json Inspect(const GameObject& object);
    // A component's fields as it reports them, plus "enabled".
    static nlohmann::json Fields(const Component& component);
    static nlohmann::json TransformFields(const GameObject& object);
    // {name, active, components:[...], children:[...]}; depth < 0 is unlimited, 0 leaves out the
    // children (reporting only their number).
    static nlohmann::json Tree(const GameObject& object, int depth);
    // Every object (active only unless includeInactive) with a component of that class, in tree
    // order: [{path, fields}].
    static nlohmann::json Find(std::string_view typeName, bool includeInactive);
};
