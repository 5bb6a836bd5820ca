/*
 * Builds JSON snapshots of game objects by walking their components and children. Inspect and Find
 * both take component data through Fields, so a component looks the same in either answer, while
 * Tree reports class names alone. Paths come from ObjectPath, whose roots are also where Find
 * starts its search.
 */
#include "engine/automation/Inspector.h"

#include <map>
#include <string>

#include "engine/automation/ObjectPath.h"
#include "engine/core/GameObject.h"

namespace {
nlohmann::json Vec(Vector3 v) { return {v.x, v.y, v.z}; }
nlohmann::json Vec(Vector2 v) { return {v.x, v.y}; }

void FindIn(const GameObject& g, std::string_view typeName, bool includeInactive, nlohmann::json& out) {
    // Returning here skips the children as well, so the whole subtree of an inactive object is
    // left out.
    if (!includeInactive && !g.activeInHierarchy()) return;
    for (auto& c : g.components()) {
        if (typeName != c->TypeName()) continue;
        out.push_back({{"path", ObjectPath::Of(g)}, {"fields", Inspector::Fields(*c)}});
        // One entry per object: a second component of the same class on it is not reported.
        break;
    }
    for (auto& ch : g.transform.children()) FindIn(*ch, typeName, includeInactive, out);
}
}  // namespace

nlohmann::json Inspector::Fields(const Component& component) {
    nlohmann::json fields = nlohmann::json::object();
    component.Inspect(fields);
    // A component may replace the object it was given with an array or a number. Wrapping that
    // keeps the next line valid, since a string key on such a value throws.
    if (!fields.is_object()) fields = {{"value", fields}};
    // Written after Inspect, so it wins over a field of the same name set by the component.
    fields["enabled"] = component.enabled();
    return fields;
}

nlohmann::json Inspector::TransformFields(const GameObject& g) {
    const Transform& t = g.transform;
    return {
        {"position", Vec(t.position())},
        {"localPosition", Vec(t.localPosition)},
        {"localScale", Vec(t.localScale)},
        {"localEulerAngles", Vec(t.localEulerAngles)},
        {"siblingIndex", t.GetSiblingIndex()},
        {"size", Vec(t.size)},
        {"pivot", Vec(t.pivot)},
        {"childCount", t.childCount()},
    };
}

nlohmann::json Inspector::Inspect(const GameObject& g) {
    nlohmann::json components = nlohmann::json::object();
    components["Transform"] = TransformFields(g);
    std::map<std::string, int> seen;
    for (auto& c : g.components()) {
        std::string key = c->TypeName();
        // The post-increment yields 0 for the first of a class, so three components named A become
        // "A", "A#1" and "A#2".
        int n = seen[key]++;
        if (n > 0) key += "#" + std::to_string(n);
        components[key] = Fields(*c);
    }
    return {
        {"name", g.name},
        {"path", ObjectPath::Of(g)},
        {"activeSelf", g.activeSelf()},
        {"activeInHierarchy", g.activeInHierarchy()},
        {"position", Vec(g.transform.position())},
        {"components", std::move(components)},
    };
}

nlohmann::json Inspector::Tree(const GameObject& g, int depth) {
    nlohmann::json names = nlohmann::json::array();
    for (auto& c : g.components()) names.push_back(c->TypeName());
    nlohmann::json node = {{"name", g.name}, {"active", g.activeSelf()}, {"components", std::move(names)}};
    if (depth == 0) {
        node["childCount"] = g.transform.childCount();
        return node;
    }
    nlohmann::json children = nlohmann::json::array();
    // A negative depth stays at -1 and so never meets the zero test. Depth 2 passes 1 and then 0,
    // which lists grandchildren with just their child count.
    for (auto& ch : g.transform.children()) children.push_back(Tree(*ch, depth < 0 ? -1 : depth - 1));
    node["children"] = std::move(children);
    return node;
}

nlohmann::json Inspector::Find(std::string_view typeName, bool includeInactive) {
    nlohmann::json out = nlohmann::json::array();
    for (GameObject* root : ObjectPath::Roots()) FindIn(*root, typeName, includeInactive, out);
    return out;
}
