#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

// What an automation command answers: result keys merged into {"ok":true,...}, or an error text.
struct CommandResult {
    bool ok = true;
    nlohmann::json value = nlohmann::json::object();
    std::string error;

    CommandResult() = default;
    // A plain JSON value is a success; a non-object value is answered as {"result": value}.
    CommandResult(nlohmann::json v) : value(std::move(v)) {}  // NOLINT(google-explicit-constructor)

    static CommandResult Ok(nlohmann::json v = nlohmann::json::object()) { return CommandResult(std::move(v)); }
    static CommandResult Fail(std::string why) {
        CommandResult r;
        r.ok = false;
        r.error = std::move(why);
        return r;
    }
};
