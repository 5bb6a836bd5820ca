#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

// Shipped content by name. Every asset is read once per run; later loads return the same object,
// so in-memory changes last until exit. A name that would leave its folder is refused.
//
// Data assets are JSON files "<folder><name>.json" read into T with nlohmann's from_json(json, T&).
class Content {
public:
    // `folder` is fixed by the caller's code ("MarketItems/"); `name` may come from saved data
    // and must be a single safe name.
    template <class T>
    static T* Load(std::string_view folder, std::string_view name) {
        auto path = Join(folder, name);
        if (!path) return nullptr;
        return Load<T>(*path);
    }
    // A relative path fixed by code, e.g. "Bonuses/Coins10".
    template <class T>
    static T* Load(std::string_view path) {
        void* cached = Find(typeid(T), path);
        if (cached) return static_cast<T*>(cached);
        const nlohmann::json* json = LoadJson(path);
        if (!json) return nullptr;
        // An asset that names assets of its kind may name itself, directly or round a loop.
        Reading reading(typeid(T), path);
        if (!reading.first) {
            Fail(path, "it is being read already (it includes itself)");
            return nullptr;
        }
        auto asset = std::make_unique<T>();
        try {
            from_json(*json, *asset);
        } catch (const std::exception& e) {
            Fail(path, e.what());
            return nullptr;
        }
        T* raw = asset.get();
        Store(typeid(T), path, raw, [](void* p) { delete static_cast<T*>(p); });
        asset.release();
        return raw;
    }

    // Parsed JSON of "<path>.json" (or of `path` itself when it already ends in .json).
    static const nlohmann::json* LoadJson(std::string_view path);
    // A text asset: "<path>" with the first of .xml, .txt, .json, or no extension that exists.
    static const std::string* LoadText(std::string_view path);
    static const std::string* LoadText(std::string_view folder, std::string_view name);
    // Names of the assets in a content folder (file stems), sorted.
    static std::vector<std::string> List(std::string_view folder);
    // Makes the given JSON the asset at `path` for this run (tests, tools).
    static void Override(std::string_view path, nlohmann::json json);
    static void ClearCache();

    // `folder` + `name` when the name is safe; logs and returns nothing otherwise.
    static std::optional<std::string> Join(std::string_view folder, std::string_view name);

private:
    // Marks an asset as being read for as long as it lives; `first` is false when it already was.
    struct Reading {
        Reading(std::type_index type, std::string_view path);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
        std::type_index type;
        std::string path;
        bool first;
    };
    static void* Find(std::type_index type, std::string_view path);
    static void Store(std::type_index type, std::string_view path, void* asset, void (*deleter)(void*));
    static void Fail(std::string_view path, std::string_view why);
};
