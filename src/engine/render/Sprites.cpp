/*
 * Keeps the process-wide catalogue of sprites and named sprite sets, read from the JSON files in
 * the content folder's "sprites" directory. The first lookup loads it through EnsureLoaded unless
 * a load has already been tried; Load passes each file to LoadDocument, which merges it into what
 * is there. Sets are stored as names and turned into sprite pointers when GetSet first needs them
 * after a load. Sprite addresses stay valid through reloads and Clear, so callers may hold them.
 */
#include "engine/render/Sprites.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {
// byName owns the sprites. setNames keeps the sets as written, and sets is derived from both and
// is valid only while setsBuilt is true.
struct Catalogue {
    std::unordered_map<std::string, std::unique_ptr<Sprite>> byName;
    std::unordered_map<std::string, std::vector<std::string>> setNames;
    std::unordered_map<std::string, std::vector<const Sprite*>> sets;
    bool setsBuilt = false;
    bool loaded = false;
    // Sprites of an earlier catalogue stay alive: renderers and components may still point at them.
    std::vector<std::unique_ptr<Sprite>> retired;
};

Catalogue& Cat() {
    static Catalogue c;
    return c;
}

// Recursive because public calls nest: Get holds the lock while EnsureLoaded calls Load, which
// takes it again and calls LoadDocument, which takes it a third time.
std::recursive_mutex& CatMutex() {
    static std::recursive_mutex m;
    return m;
}

float Number(const nlohmann::json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// False means the entry is to be dropped, and s may then be partly filled. A missing or refused
// picture source is only logged: the sprite is kept with its size and draws nothing.
bool ParseEntry(const std::string& name, const nlohmann::json& j, const std::string& contentDir,
                const std::string& origin, Sprite& s) {
    if (!j.is_object()) {
        Log::Error("sprite " + name + " in " + origin + ": not an object");
        return false;
    }
    s.name = name;
    // Fractions are cut off, so 10.9 becomes 10 and 0.5 becomes 0. A missing size also reads as 0,
    // and both zeros fail the check below.
    s.width = static_cast<int>(Number(j, "w", 0));
    s.height = static_cast<int>(Number(j, "h", 0));
    s.pixelsPerUnit = Number(j, "ppu", 100);
    if (s.width <= 0 || s.height <= 0 || s.width > 4096 || s.height > 4096 || s.pixelsPerUnit <= 0) {
        Log::Error("sprite " + name + " in " + origin + ": bad size");
        return false;
    }
    if (auto p = j.find("pivot");
        p != j.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number())
        s.pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    // The order is left, top, right, bottom, as in Sprite::border. Negative values become 0, and
    // an element that is not a number keeps its default of 0.
    if (auto b = j.find("slice"); b != j.end() && b->is_array() && b->size() == 4) {
        for (int i = 0; i < 4; ++i)
            if ((*b)[static_cast<size_t>(i)].is_number())
                s.border[i] = std::max(0.f, (*b)[static_cast<size_t>(i)].get<float>());
    }
    if (auto e = j.find("emoji"); e != j.end() && e->is_string()) {
        s.emoji = e->get<std::string>();
    } else if (auto v = j.find("svg"); v != j.end() && v->is_string()) {
        std::string rel = v->get<std::string>();
        if (!Files::IsSafeRelativePath(rel)) {
            Log::Error("sprite " + name + " in " + origin + ": unsafe svg path " + rel);
        } else {
            s.svg = contentDir + "/" + rel;
        }
    } else {
        Log::Warning("sprite " + name + " in " + origin + ": no svg or emoji");
    }
    return true;
}
}  // namespace

// Returns the number of sprites in the whole catalogue, not the number this document added.
int Sprites::LoadDocument(const std::string& jsonText, const std::string& contentDir, const std::string& origin) {
    std::lock_guard lock(CatMutex());
    auto& cat = Cat();
    // Set even if the text turns out to be bad. After a direct call, lookups therefore use what
    // was given here and do not load the content folder.
    cat.loaded = true;
    // The last argument turns exceptions off; bad text gives a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("sprite catalogue " + origin + ": not a JSON object");
        return static_cast<int>(cat.byName.size());
    }
    if (auto sp = doc.find("sprites"); sp != doc.end() && sp->is_object()) {
        for (auto& [name, entry] : sp->items()) {
            // Parsed into a fresh sprite, so a bad entry leaves an earlier sprite of the same name
            // as it was.
            auto s = std::make_unique<Sprite>();
            if (!ParseEntry(name, entry, contentDir, origin, *s)) continue;
            auto& slot = cat.byName[name];
            if (slot) {
                // Keep the address stable for anyone already holding it.
                *slot = std::move(*s);
            } else {
                slot = std::move(s);
            }
        }
    }
    if (auto sets = doc.find("sets"); sets != doc.end() && sets->is_object()) {
        for (auto& [name, members] : sets->items()) {
            if (!members.is_array()) {
                Log::Error("sprite set " + name + " in " + origin + ": not a list");
                continue;
            }
            std::vector<std::string> names;
            for (auto& m : members)
                if (m.is_string()) names.push_back(m.get<std::string>());
            // A set of the same name is replaced as a whole; its members are not merged.
            cat.setNames[name] = std::move(names);
        }
    }
    // Sets are resolved later, since a member may be defined in a document that has not been read
    // yet.
    cat.setsBuilt = false;
    return static_cast<int>(cat.byName.size());
}

int Sprites::Load(const std::string& contentDir) {
    std::lock_guard lock(CatMutex());
    // Set before the folder is checked, so a missing folder is reported once and not searched for
    // again at each lookup.
    Cat().loaded = true;
    std::string folder = contentDir + "/sprites";
    if (!Files::FolderExists(folder)) {
        Log::Error("sprite catalogue folder missing: " + folder);
        return static_cast<int>(Cat().byName.size());
    }
    for (const auto& entry : Files::ListFolder(folder)) {
        // The length test comes first because size() - 5 would wrap around for shorter names.
        if (entry.size() < 5 || entry.compare(entry.size() - 5, 5, ".json") != 0) continue;
        auto text = Files::ReadAll(folder + "/" + entry);
        if (!text) {
            Log::Error("sprite catalogue unreadable: " + folder + "/" + entry);
            continue;
        }
        LoadDocument(*text, contentDir, "sprites/" + entry);
    }
    return static_cast<int>(Cat().byName.size());
}

namespace {
// The caller must hold CatMutex, so that two threads cannot both find the catalogue unloaded.
void EnsureLoaded() {
    if (!Cat().loaded) Sprites::Load(Files::ContentPath());
}
}  // namespace

const Sprite* Sprites::Get(const std::string& name) {
    std::lock_guard lock(CatMutex());
    EnsureLoaded();
    auto it = Cat().byName.find(name);
    if (it == Cat().byName.end()) {
        Log::ErrorOnce("unknown sprite: " + name);
        return nullptr;
    }
    return it->second.get();
}

bool Sprites::Has(const std::string& name) {
    std::lock_guard lock(CatMutex());
    EnsureLoaded();
    return Cat().byName.count(name) > 0;
}

// Members keep the order and repeats of the document, while unknown names are logged and left out,
// so a list can be shorter than written. The reference points into the catalogue: the first GetSet
// after a later load rebuilds the lists and Clear drops them, so fetch it again after either.
const std::vector<const Sprite*>& Sprites::GetSet(const std::string& name) {
    std::lock_guard lock(CatMutex());
    EnsureLoaded();
    auto& cat = Cat();
    if (!cat.setsBuilt) {
        cat.sets.clear();
        for (auto& [setName, members] : cat.setNames) {
            auto& list = cat.sets[setName];
            for (auto& m : members) {
                auto it = cat.byName.find(m);
                if (it == cat.byName.end()) {
                    Log::ErrorOnce("sprite set " + setName + ": unknown sprite " + m);
                    continue;
                }
                list.push_back(it->second.get());
            }
        }
        cat.setsBuilt = true;
    }
    // Static, so the reference returned for an unknown set stays valid after the call.
    static const std::vector<const Sprite*> empty;
    auto it = cat.sets.find(name);
    if (it == cat.sets.end()) {
        Log::ErrorOnce("unknown sprite set: " + name);
        return empty;
    }
    return it->second;
}

std::vector<std::string> Sprites::Names() {
    std::lock_guard lock(CatMutex());
    EnsureLoaded();
    std::vector<std::string> out;
    for (auto& [n, s] : Cat().byName) out.push_back(n);
    // The map has no defined order; sorting makes the result the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

bool Sprites::loaded() { return Cat().loaded; }

// Moves the sprites to retired instead of destroying them, which keeps pointers from Get alive.
// With loaded false again, the next lookup reads the content folder anew and makes new sprite
// objects at other addresses.
void Sprites::Clear() {
    std::lock_guard lock(CatMutex());
    auto& cat = Cat();
    for (auto& [n, s] : cat.byName) cat.retired.push_back(std::move(s));
    cat.byName.clear();
    cat.setNames.clear();
    cat.sets.clear();
    cat.setsBuilt = false;
    cat.loaded = false;
}
