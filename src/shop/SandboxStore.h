#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "shop/Store.h"

// The local store: prices in US dollars from the packs' costUSD, every purchase asked of the player
// on a confirm sheet marked as a test purchase. A confirmed purchase is kept in PrefStore until the
// game finishes it, so that a run ending in between delivers it again, once.
class SandboxStore : public Store {
public:
    // Shows the confirm sheet for `priceText`; the sheet calls the answer with the player's choice.
    using Sheet = std::function<void(const std::string& productId, const std::string& priceText,
                                     std::function<void(Result)> choice)>;

    void AddProduct(const std::string& productId, double usd);
    Sheet sheet;
    // The automation's preset for the next purchase (answered without the sheet).
    std::optional<Result> next;

    bool Ready() const override { return true; }
    std::string PriceText(const std::string& productId) const override;
    double LocalPrice(const std::string& productId) const override;
    std::string CurrencyCode(const std::string&) const override { return "USD"; }
    void Buy(const std::string& productId, Answer answer) override;
    void Finish(const std::string& transaction) override;
    std::vector<std::pair<std::string, std::string>> Unfinished() const override;
    bool IsSandbox() const override { return true; }

    static std::string FormatUsd(double usd);

private:
    void Answered(const std::string& productId, Result result, const Answer& answer);
    std::map<std::string, double> prices_;
};
