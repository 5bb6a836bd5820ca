/*
 * Turns the saved preferences and files into one JSON value, writes such a value back into a data
 * folder, and hashes state so that two runs can be compared. Snapshot and Restore mirror each
 * other: Blob and Unblob carry text or raw bytes through JSON, and the numeric entry kind picks
 * the setter. Hash covers what is saved plus the active scene's identity, while TreeHash walks the
 * live objects of the loaded scenes. The folder and install key lists are shared static state, so
 * they must be filled before a snapshot or hash is taken.
 */
#include "engine/replay/SavedState.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Settings.h"
#include "engine/replay/Fnv1a.h"
#include "engine/ui/Text.h"

using nlohmann::json;

namespace {
// Snapshot leaves out a saved file above 16 MiB (16777216 bytes); one of exactly that size still
// goes in.
constexpr size_t kMaxSavedFile = 16u << 20;
constexpr const char* kSettings = "settings.json";

// Whether the JSON writer takes the text as it is (valid UTF-8).
bool ValidUtf8(std::string_view s) {
    // dump throws a type_error on invalid UTF-8 by default, so a trial run of the writer serves as
    // the test.
    try {
        (void)json(std::string(s)).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters of six bits each, with '=' for missing input bytes. The
// single byte "M" (77) gives indexes 19 and 16, so "TQ==".
std::string Base64(std::string_view in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t n = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size()) n |= static_cast<unsigned char>(in[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

// Gathers six bits per character and emits a byte whenever eight are there. For "TQ==", 19 and 16
// make 1232 in twelve bits; shifting out the lower four gives 77, "M". Leftover bits are dropped,
// and decoding ends at the first '='. A character outside the alphabet fails the whole text.
std::optional<std::string> FromBase64(std::string_view in) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : in) {
        if (c == '=') break;
        const char* at = std::strchr(kAlphabet, c);
        // strchr also finds the terminating zero of the alphabet, so a zero byte needs its own
        // check.
        if (!at || c == '\0') return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(at - kAlphabet);
        if ((count += 6) >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return out;
}

// Text as a JSON string when it is one, else as base64: tampered saves may hold any bytes.
json Blob(std::string_view bytes) {
    if (ValidUtf8(bytes)) return std::string(bytes);
    return json{{"base64", Base64(bytes)}};
}

// The inverse of Blob. Any other JSON shape gives nullopt, which Restore treats as an error for a
// file and as a reason to skip a preference.
std::optional<std::string> Unblob(const json& blob) {
    if (blob.is_string()) return blob.get<std::string>();
    if (blob.is_object() && blob.contains("base64") && blob["base64"].is_string())
        return FromBase64(blob["base64"].get<std::string>());
    return std::nullopt;
}

void StripSecrets(json& node) {
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end();) {
        if (Settings::IsSecret(it.key())) {
            // erase returns the next element, so the iterator moves on by itself only when the
            // entry is kept.
            it = node.erase(it);
        } else {
            StripSecrets(*it);
            ++it;
        }
    }
}

// Relative paths of the saved files under `relative`, depth first in name order.
void ListSaved(const std::string& relative, std::vector<std::string>& out) {
    const std::string full = Files::PersistentPath() + "/" + relative;
    for (const std::string& name : Files::ListFolder(full)) {
        if (name.empty() || name[0] == '.') continue;  // temporaries of whole-file writes
        const std::string path = relative + "/" + name;
        if (Files::FolderExists(full + "/" + name)) ListSaved(path, out);
        else if (Files::Exists(full + "/" + name)) out.push_back(path);
    }
}

// Snapshot and Hash both take their file list from here, so they cover the same folders. A folder
// name that is not a safe relative path is skipped.
std::vector<std::string> SavedFiles() {
    std::vector<std::string> out;
    for (const std::string& folder : SavedState::folders)
        if (Files::IsSafeRelativePath(folder)) ListSaved(folder, out);
    return out;
}

bool IsInstallKey(const std::string& key) {
    for (const std::string& k : SavedState::installKeys)
        if (k == key) return true;
    return false;
}

// Hexadecimal floating point is exact, so two values that differ only in the last bit give
// different text, which a short decimal form could hide.
std::string FloatText(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(v));
    return text;
}

// Parents are hashed before their children, and components and children in their stored order, so
// a reordering changes the hash too. Of the rotation only z counts, and of the scale only x and y.
void HashObject(const GameObject& g, Fnv1a& h) {
    h.AddField(g.name);
    h.AddBits(g.activeSelf());
    const Transform& t = g.transform;
    for (float v : {t.localPosition.x, t.localPosition.y, t.localPosition.z, t.localEulerAngles.z, t.localScale.x,
                    t.localScale.y})
        h.AddBits(v);
    for (const auto& c : g.components()) {
        h.AddField(c->TypeName());
        h.AddBits(c->enabled());
        if (const auto* text = dynamic_cast<const Text*>(c.get())) h.AddField(text->text);
    }
    // The child count keeps tree shapes apart: A holding B and C must not hash like A holding B,
    // which in turn holds C.
    h.AddBits(t.children().size());
    for (const auto& child : t.children()) HashObject(*child, h);
}
}  // namespace

json SavedState::Snapshot() {
    json prefs = json::array();
    for (const PrefStore::Entry& e : PrefStore::Dump()) {
        if (IsInstallKey(e.key)) continue;
        // The kind is stored as its enum number and compared with the same enum in Restore, so
        // renumbering PrefStore::Kind would make existing snapshots restore wrongly.
        json entry{{"k", Blob(e.key)}, {"t", static_cast<int>(e.kind)}};
        switch (e.kind) {
            case PrefStore::Kind::Int: entry["v"] = e.intValue; break;
            case PrefStore::Kind::Float: entry["v"] = e.floatValue; break;
            case PrefStore::Kind::String: entry["v"] = Blob(e.stringValue); break;
        }
        prefs.push_back(std::move(entry));
    }
    json files = json::object();
    for (const std::string& path : SavedFiles()) {
        auto bytes = Files::ReadAll(Files::PersistentPath() + "/" + path);
        if (bytes && bytes->size() <= kMaxSavedFile) files[path] = Blob(*bytes);
    }
    // The settings file without what must not travel; one that does not parse counts as no file.
    if (auto text = Files::ReadAll(Files::PersistentPath() + "/" + kSettings)) {
        json settings = json::parse(*text, nullptr, false);
        if (!settings.is_discarded() && settings.is_object()) {
            StripSecrets(settings);
            // Invalid UTF-8 inside the settings is replaced here rather than making dump throw and
            // lose the snapshot.
            files[kSettings] = settings.dump(-1, ' ', false, json::error_handler_t::replace);
        }
    }
    return json{{"prefs", std::move(prefs)}, {"files", std::move(files)}};
}

// Files come first, then the preferences. The first bad or unwritable file ends the restore with
// false and a reason in `why`; files written before it stay, so a failed restore leaves a partly
// filled folder.
bool SavedState::Restore(const json& snapshot, std::string& why) {
    if (!snapshot.is_object()) {
        why = "no saved state in the replay";
        return false;
    }
    const json files = snapshot.value("files", json::object());
    if (!files.is_object()) {
        why = "the replay's files are not readable";
        return false;
    }
    for (const auto& item : files.items()) {
        const std::string& relative = item.key();
        auto bytes = Unblob(item.value());
        if (!Files::IsSafeRelativePath(relative) || !bytes) {
            // Only the length of the refused path goes into the message, not its text.
            why = "the replay names a file that is not the game's (" + std::to_string(relative.size()) + " bytes)";
            return false;
        }
        // For "a/b/c.json" the folder "a/b" is created first; a bare name such as "settings.json"
        // needs none.
        const size_t slash = relative.rfind('/');
        if (slash != std::string::npos) Files::CreateFolder(Files::PersistentPath() + "/" + relative.substr(0, slash));
        if (!Files::WriteAll(Files::PersistentPath() + "/" + relative, *bytes)) {
            why = "cannot write " + relative + " into the replay's data folder";
            return false;
        }
    }
    const json prefs = snapshot.value("prefs", json::array());
    if (!prefs.is_array()) {
        why = "the replay's saves are not readable";
        return false;
    }
    if (!PrefStore::Open()) {
        why = "cannot make the replay's save store";
        return false;
    }
    {
        // The inner block ends the batch before the store is closed below.
        PrefStore::Batch batch;
        // Entries the store already held would otherwise survive next to those of the snapshot.
        PrefStore::DeleteAll();
        for (const json& entry : prefs) {
            // A malformed preference is skipped without failing the restore, unlike a malformed
            // file.
            if (!entry.is_object() || !entry.contains("k") || !entry.contains("v")) continue;
            auto key = Unblob(entry["k"]);
            const int kind = entry.value("t", -1);
            const json& v = entry["v"];
            if (!key) continue;
            if (kind == static_cast<int>(PrefStore::Kind::Int) && v.is_number_integer())
                PrefStore::SetInt(*key, v.get<int>());
            else if (kind == static_cast<int>(PrefStore::Kind::Float) && v.is_number())
                PrefStore::SetFloat(*key, v.get<float>());
            else if (kind == static_cast<int>(PrefStore::Kind::String))
                if (auto text = Unblob(v)) PrefStore::SetString(*key, *text);
        }
    }
    PrefStore::Close();
    return true;
}

// settings.json in the root of the data folder is not hashed, so a settings change alone does not
// make two runs differ. The order of entries and files matters, since each field feeds the same
// running hash.
uint64_t SavedState::Hash() {
    Fnv1a h;
    const Scene* scene = SceneManager::GetActiveScene();
    h.AddField("scene");
    h.AddField(scene ? std::to_string(scene->buildIndex) + " " + scene->name : "none");
    for (const PrefStore::Entry& e : PrefStore::Dump()) {
        if (IsInstallKey(e.key)) continue;
        h.AddField(e.key);
        // With the kind in the hash, the integer 1 and the string "1" under one key stay distinct.
        h.AddField(PrefStore::KindName(e.kind));
        switch (e.kind) {
            case PrefStore::Kind::Int: h.AddField(std::to_string(e.intValue)); break;
            case PrefStore::Kind::Float: h.AddField(FloatText(e.floatValue)); break;
            case PrefStore::Kind::String: h.AddField(e.stringValue); break;
        }
    }
    for (const std::string& path : SavedFiles()) {
        h.AddField(path);
        // A file that cannot be read counts as an empty one; its path is still in the hash.
        h.AddField(Files::ReadAll(Files::PersistentPath() + "/" + path).value_or(""));
    }
    return h.value;
}

uint64_t SavedState::TreeHash() {
    Fnv1a h;
    for (Scene* scene : SceneManager::LoadedScenes()) {
        h.AddField(scene->name);
        for (const auto& root : scene->roots()) HashObject(*root, h);
    }
    return h.value;
}

// Sixteen digits and the terminator fill the buffer. Leading zeros keep the width fixed: 255 gives
// "00000000000000ff".
std::string SavedState::Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}
