/*
 * Reads shipped files by relative path and keeps the results in one process-wide cache, split into
 * parsed JSON, raw text and typed objects. Load<T> asks Find first, then LoadJson, converts the
 * JSON under a Reading mark and hands the object to Store, so one file can be cached both as JSON
 * and as an asset. Callers get plain pointers that the cache owns: Override ends the JSON and
 * typed ones for its path, ClearCache ends them all. A failed read is not cached, so the next call
 * goes to the disk again.
 */
#include "engine/content/Content.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace {
// Owns an object whose type is known only to its deleter, so assets of different classes fit in
// one map.
struct Cached {
    void* asset = nullptr;
    void (*deleter)(void*) = nullptr;
    ~Cached() {
        if (asset && deleter) deleter(asset);
    }
};
struct Cache {
    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Cached>> assets;
    // std::less<> lets find take a string_view without building a string first.
    std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> json;
    std::map<std::string, std::unique_ptr<std::string>, std::less<>> text;
    std::map<std::string, bool, std::less<>> missing;
};
Cache& TheCache() {
    static Cache c;
    return c;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::optional<std::string> ReadContent(std::string_view relative) {
    if (!Files::IsSafeRelativePath(relative)) {
        Log::Error("content: refused unsafe name '" + std::string(relative) + "'");
        return std::nullopt;
    }
    // Absence is passed back without a log line, because LoadText tries several names and only the
    // last miss matters.
    if (!Files::Exists(Files::Root::Content, relative)) return std::nullopt;
    return Files::ReadAll(Files::Root::Content, relative);
}

void LogMissingOnce(std::string_view path) {
    auto& missing = TheCache().missing;
    if (missing.count(path)) return;
    missing.emplace(std::string(path), true);
    Log::Error("content: missing asset '" + std::string(path) + "'");
}
}  // namespace

std::optional<std::string> Content::Join(std::string_view folder, std::string_view name) {
    if (!Files::IsSafeName(name)) {
        Log::Error("content: refused unsafe name '" + std::string(name) + "' in '" + std::string(folder) + "'");
        return std::nullopt;
    }
    return std::string(folder) + std::string(name);
}

const nlohmann::json* Content::LoadJson(std::string_view path) {
    auto& cache = TheCache().json;
    // The key is the path as the caller wrote it: "A" and "A.json" read the same file but are two
    // entries.
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    std::string file = EndsWith(path, ".json") ? std::string(path) : std::string(path) + ".json";
    auto text = ReadContent(file);
    if (!text) {
        LogMissingOnce(path);
        return nullptr;
    }
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    // With exceptions turned off, parse reports bad input as a discarded value instead of
    // throwing.
    if (parsed.is_discarded()) {
        Fail(path, "not valid JSON");
        return nullptr;
    }
    auto owned = std::make_unique<nlohmann::json>(std::move(parsed));
    auto* raw = owned.get();
    cache.emplace(std::string(path), std::move(owned));
    return raw;
}

const std::string* Content::LoadText(std::string_view path) {
    auto& cache = TheCache().text;
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    // The bare path comes last, so "notes.txt" is tried as notes.txt.xml, notes.txt.txt and
    // notes.txt.json before the file itself.
    for (const char* ext : {".xml", ".txt", ".json", ""}) {
        std::string file = std::string(path) + ext;
        if (auto text = ReadContent(file)) {
            auto owned = std::make_unique<std::string>(std::move(*text));
            auto* raw = owned.get();
            cache.emplace(std::string(path), std::move(owned));
            return raw;
        }
    }
    LogMissingOnce(path);
    return nullptr;
}

const std::string* Content::LoadText(std::string_view folder, std::string_view name) {
    auto path = Join(folder, name);
    return path ? LoadText(*path) : nullptr;
}

std::vector<std::string> Content::List(std::string_view folder) {
    std::string f(folder);
    while (!f.empty() && f.back() == '/') f.pop_back();
    std::vector<std::string> out;
    if (!f.empty() && !Files::IsSafeRelativePath(f)) return out;
    for (auto& entry : Files::ListFolder(Files::ContentPath() + "/" + f)) {
        // Only the last extension goes: "a.b.json" is listed as "a.b".
        auto dot = entry.rfind('.');
        out.push_back(dot == std::string::npos ? entry : entry.substr(0, dot));
    }
    // Assets given by Override belong to their folder for this run as well.
    const std::string prefix = f.empty() ? std::string() : f + "/";
    for (const auto& cached : TheCache().json) {
        const std::string& path = cached.first;
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
        std::string stem = path.substr(prefix.size());
        if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".json") == 0) stem.resize(stem.size() - 5);
        // A slash left in the stem means a deeper folder: for "Items", "Items/Coin" gives "Coin"
        // but "Items/Old/Coin" is left out.
        if (stem.find('/') == std::string::npos) out.push_back(stem);
    }
    // The JSON cache also holds files loaded from disk, so names can repeat; unique drops only
    // neighbours, hence the sort first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void Content::Override(std::string_view path, nlohmann::json json) {
    auto& c = TheCache();
    c.json[std::string(path)] = std::make_unique<nlohmann::json>(std::move(json));
    // Objects built from the old JSON go too, whatever their type, so the next Load<T> converts
    // the new one.
    for (auto it = c.assets.begin(); it != c.assets.end();)
        it = it->first.second == path ? c.assets.erase(it) : std::next(it);
}

void Content::ClearCache() {
    auto& c = TheCache();
    c.assets.clear();
    c.json.clear();
    c.text.clear();
    // Paths already reported as missing will be logged once more after this.
    c.missing.clear();
}

// The type is part of the key, which is what makes the cast back to T in Load correct.
void* Content::Find(std::type_index type, std::string_view path) {
    auto& assets = TheCache().assets;
    auto it = assets.find({type, std::string(path)});
    return it == assets.end() ? nullptr : it->second->asset;
}

namespace {
std::vector<std::pair<std::type_index, std::string>>& BeingRead() {
    static std::vector<std::pair<std::type_index, std::string>> reading;
    return reading;
}
}  // namespace

Content::Reading::Reading(std::type_index t, std::string_view p) : type(t), path(p) {
    auto& list = BeingRead();
    // If A includes B and B includes A, the second mark for A finds the first and gets false, so
    // Load stops there instead of recursing for ever.
    first = std::find(list.begin(), list.end(), std::make_pair(type, path)) == list.end();
    if (first) list.emplace_back(type, path);
}

Content::Reading::~Reading() {
    // Only the mark that added the entry removes it; otherwise the refused inner load would unmark
    // the outer one still running.
    if (!first) return;
    auto& list = BeingRead();
    auto it = std::find(list.begin(), list.end(), std::make_pair(type, path));
    if (it != list.end()) list.erase(it);
}

// Takes ownership: the deleter runs when the entry is replaced, erased or cleared.
void Content::Store(std::type_index type, std::string_view path, void* asset, void (*deleter)(void*)) {
    auto entry = std::make_unique<Cached>();
    entry->asset = asset;
    entry->deleter = deleter;
    TheCache().assets[{type, std::string(path)}] = std::move(entry);
}

void Content::Fail(std::string_view path, std::string_view why) {
    Log::Error("content: asset '" + std::string(path) + "' unreadable: " + std::string(why));
}
