/*
 * Turns a textual path into a live object, one segment at a time. Resolve looks for the first
 * segment among the scene roots and for later ones among the children of the last match, with Pick
 * choosing the sibling. The pointers handed out do not own their objects.
 */
#include "engine/automation/ObjectPath.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace {
// Splits "Name#k" into its name and index; a plain name is index 0.
void SplitSegment(std::string_view segment, std::string_view& name, int& index) {
    // These defaults stand on every early return, so "Gate#", "Gate#x" and "Gate#-1" are taken
    // whole as names with index 0.
    name = segment;
    index = 0;
    size_t hash = segment.rfind('#');
    if (hash == std::string_view::npos || hash + 1 >= segment.size()) return;
    int k = 0;
    auto digits = segment.substr(hash + 1);
    auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    if (err != std::errc() || end != digits.data() + digits.size() || k < 0) return;
    name = segment.substr(0, hash);
    index = k;
}

template <class List>
GameObject* Pick(const List& list, std::string_view segment) {
    std::string_view name;
    int index = 0;
    SplitSegment(segment, name, index);
    // Counts name matches, not list positions: for "Coin#1" the first Coin compares 0 with 1 and
    // the second is returned.
    int seen = 0;
    for (const auto& g : list)
        if (g->name == name && seen++ == index) return &*g;
    // A name that itself ends in "#digits".
    if (name != segment)
        for (const auto& g : list)
            if (g->name == segment) return &*g;
    return nullptr;
}
}  // namespace

std::vector<GameObject*> ObjectPath::Roots() {
    std::vector<GameObject*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& r : s->roots()) out.push_back(r.get());
    return out;
}

GameObject* ObjectPath::Resolve(std::string_view path) {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    GameObject* current = nullptr;
    // The first scene with a matching root wins. If the rest of the path fails below it, later
    // scenes are not tried.
    for (Scene* s : SceneManager::LoadedScenes()) {
        current = Pick(s->roots(), head);
        if (current) break;
    }
    while (current && slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        current = Pick(current->transform.children(), path.substr(0, slash));
    }
    return current;
}

std::string ObjectPath::Of(const GameObject& object) { return object.Path(); }
