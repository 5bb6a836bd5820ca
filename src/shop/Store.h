#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The platform's store as the game sees it: a product catalogue with localized prices and a
// purchase that answers later. The shipped one is the sandbox store; a billing service would take its
// place behind this interface.
class Store {
public:
    enum class Result { Success, Cancel, Failure };
    // A purchase's answer; `transaction` names a confirmed purchase until it is finished.
    using Answer = std::function<void(Result result, const std::string& transaction)>;

    virtual ~Store() = default;
    virtual bool Ready() const = 0;
    virtual std::string PriceText(const std::string& productId) const = 0;
    virtual double LocalPrice(const std::string& productId) const = 0;
    virtual std::string CurrencyCode(const std::string& productId) const = 0;
    virtual void Buy(const std::string& productId, Answer answer) = 0;
    // The content of a confirmed purchase was granted: it is never delivered again.
    virtual void Finish(const std::string& transaction) = 0;
    // Confirmed purchases not finished before (a run that ended between the answer and the grant).
    virtual std::vector<std::pair<std::string, std::string>> Unfinished() const = 0;  // (transaction, productId)
    // Test purchases: their revenue reports are marked as such.
    virtual bool IsSandbox() const = 0;

    static Store* Current();
    static void SetCurrent(Store* store);
};
