/*
 * Serves product prices from an in-memory table and settles each purchase as success, cancel or
 * failure. A preset in `next` settles it at once, otherwise the `sheet` function asks the player,
 * and both ways end in Answered. A success is first saved in PrefStore as a pending transaction
 * and only then reported to the caller; Finish takes it out again, and Unfinished lists what is
 * left. A product must be added before it can be bought.
 */
#include "shop/SandboxStore.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/ResetOnEngineReset.h"
#include "engine/platform/PrefStore.h"
#include "shell/PrefKeys.h"

namespace {
Store* current = nullptr;
const ResetOnEngineReset resets{current};

std::vector<std::pair<std::string, std::string>> ReadPending() {
    std::vector<std::pair<std::string, std::string>> list;
    std::stringstream in(PrefStore::GetString(PrefKeys::StorePending));
    std::string entry;
    while (std::getline(in, entry, '|')) {
        // The split is at the first colon, so a product id may hold colons but not '|'.
        // "sandbox-2:a:b" gives "sandbox-2" and "a:b"; an entry with an empty transaction is
        // dropped too.
        const size_t colon = entry.find(':');
        if (colon == std::string::npos || colon == 0) continue;  // a damaged entry is dropped
        list.emplace_back(entry.substr(0, colon), entry.substr(colon + 1));
    }
    return list;
}

void WritePending(const std::vector<std::pair<std::string, std::string>>& list) {
    std::string text;
    for (const auto& [id, product] : list) text += (text.empty() ? "" : "|") + id + ":" + product;
    PrefStore::SetString(PrefKeys::StorePending, text);
}
}  // namespace

Store* Store::Current() { return current; }
void Store::SetCurrent(Store* store) { current = store; }

void SandboxStore::AddProduct(const std::string& productId, double usd) { prices_[productId] = usd; }

std::string SandboxStore::FormatUsd(double usd) {
    char text[32];
    std::snprintf(text, sizeof text, "$%.2f", usd);
    return text;
}

std::string SandboxStore::PriceText(const std::string& productId) const {
    auto it = prices_.find(productId);
    return it == prices_.end() ? std::string() : FormatUsd(it->second);
}

double SandboxStore::LocalPrice(const std::string& productId) const {
    auto it = prices_.find(productId);
    return it == prices_.end() ? 0 : it->second;
}

void SandboxStore::Buy(const std::string& productId, Answer answer) {
    if (!prices_.count(productId)) {
        Log::Warning("store: no product " + productId);
        if (answer) answer(Result::Failure, {});
        return;
    }
    if (next) {
        const Result preset = *next;
        // Cleared before the answer runs, so a purchase started from inside the answer does not
        // reuse the preset.
        next.reset();
        Answered(productId, preset, answer);
        return;
    }
    if (!sheet) {
        if (answer) answer(Result::Failure, {});
        return;
    }
    // The callback keeps `this`, so the store has to outlive an open sheet.
    sheet(productId, PriceText(productId), [this, productId, answer](Result r) { Answered(productId, r, answer); });
}

void SandboxStore::Answered(const std::string& productId, Result result, const Answer& answer) {
    std::string transaction;
    if (result == Result::Success) {
        PrefStore::Batch batch;
        // The saved counter keeps ids distinct across runs: the first purchase is "sandbox-1", the
        // next "sandbox-2".
        const int seq = PrefStore::GetInt(PrefKeys::StoreTransactionSeq, 0) + 1;
        PrefStore::SetInt(PrefKeys::StoreTransactionSeq, seq);
        transaction = "sandbox-" + std::to_string(seq);
        auto pending = ReadPending();
        pending.emplace_back(transaction, productId);
        WritePending(pending);
    }
    if (answer) answer(result, transaction);
}

void SandboxStore::Finish(const std::string& transaction) {
    auto pending = ReadPending();
    // An unknown transaction matches nothing and leaves the list as it was.
    std::erase_if(pending, [&](const auto& p) { return p.first == transaction; });
    WritePending(pending);
}

std::vector<std::pair<std::string, std::string>> SandboxStore::Unfinished() const { return ReadPending(); }
