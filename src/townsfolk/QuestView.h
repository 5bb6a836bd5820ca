#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/core/ResetOnEngineReset.h"

class Component;

// The quests as the dialog player and the clients see them. The quest system sits above the
// townsfolk and the cafe, implements this and registers itself while it lives; with none registered
// no quest is active and every offer is refused.
class QuestView {
public:
    virtual bool IsQuestActive() const = 0;
    virtual bool StartQuest(const std::string& questGiver) = 0;
    virtual void RejectQuest(const std::string& questGiver) = 0;
    virtual std::string GetQuestDescription(const std::string& questGiver) = 0;
    // The giver's automatic reward ("<giver>_auto"), paid at once without starting a quest.
    virtual void GiveAutoReward(const std::string& questGiver) = 0;
    // The active quest's giver, or empty.
    virtual std::string ActiveQuestGiver() const = 0;
    virtual bool ActiveQuestReached() const = 0;
    // The ingredient index the active quest counts, or -1.
    virtual int ActiveQuestIngredient() const = 0;

    static QuestView* Current() { return owner_ ? current_ : nullptr; }
    static void Register(Component& owner, QuestView& view) {
        owner_ = &owner;
        current_ = &view;
    }
    static void Unregister(const QuestView& view) {
        if (current_ == &view) {
            owner_ = nullptr;
            current_ = nullptr;
        }
    }

protected:
    ~QuestView() = default;

private:
    static inline Ref<Component> owner_;
    static inline QuestView* current_ = nullptr;
    static inline const ResetOnEngineReset resets_{owner_, current_};
};
