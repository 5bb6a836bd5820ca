// Shapes of routine the routine checker must report (each marked `expect: NAME` on the line it reports)
// and shapes it must let pass (unmarked). Read by tools/routine-check/routine_check.py --self-test;
// never built.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class Image : public Component {};
class Tile : public Component {
public:
    bool opened = false;
    void Open();
};
class TutorItem : public Component {
public:
    Component* GetItemType() const;
};

class Shapes : public Component {
    Ref<GameObject> hand;
    std::vector<Ref<TutorItem>> targetItems;
    bool busy = false;

    Routine Glide();
    Routine TileTarget(Ref<Tile> tile);

    // The tutorial hand's walk as it crashed: the target's component kept raw across the glide and the
    // settle, then read (a tile cleared meanwhile was freed memory).
    Routine WalkRaw() {
        for (size_t i = 0; i < targetItems.size(); ++i) {
            TutorItem* item = targetItems[i];
            if (!item) co_return;
            Component* what = item->GetItemType();
            co_await Glide();
            co_await Wait::Seconds(0.5);
            if (auto* tile = dynamic_cast<Tile*>(what)) {  // expect: what
                co_await TileTarget(tile);
            }
        }
    }

    // The same walk as it is now: a checked handle, tested after the waits.
    Routine WalkChecked() {
        for (size_t i = 0; i < targetItems.size(); ++i) {
            TutorItem* item = targetItems[i];
            if (!item) co_return;
            Ref<Component> what = item->GetItemType();
            co_await Glide();
            co_await Wait::Seconds(0.5);
            if (!what) co_return;
            if (auto* tile = dynamic_cast<Tile*>(what.get())) co_await TileTarget(tile);
        }
    }

    Routine ComponentsAndTransforms() {
        auto* image = hand->GetComponent<Image>();
        auto found = hand->GetComponent<Tile>();
        Transform& child = *hand->transform.GetChild(0);
        Transform& own = transform;
        GameObject* self = &gameObject;
        co_await Wait::Frame();
        if (!hand) co_return;
        image->SetEnabled(false);  // expect: image
        found->Open();             // expect: found
        child.localScale = {};     // expect: child
        own.localScale = {};
        self->SetActive(true);
    }

    Routine ReadAgainAfterTheWait() {
        GameObject* g = hand.get();
        co_await Wait::Frame();
        g = hand.get();
        if (g) g->SetActive(false);
    }

    Routine RoundALoop() {
        GameObject* g = hand.get();
        while (busy) {
            if (g) g->SetActive(true);  // expect: g
            co_await Wait::Frame();
        }
    }

    Routine DeclaredInTheLoop() {
        while (busy) {
            GameObject* g = hand.get();
            if (g) g->SetActive(true);
            co_await Wait::Frame();
        }
    }

    Routine Branches(bool fast) {
        GameObject* g = hand.get();
        if (fast) {
            co_await Wait::Frame();
            co_return;
        } else {
            g->SetActive(true);
        }
        g->SetActive(false);
    }

    Routine BranchThatWaits(bool slow) {
        GameObject* g = hand.get();
        if (slow) co_await Wait::Frame();
        g->SetActive(false);  // expect: g
    }

    Routine LambdasAndPredicates() {
        GameObject* g = hand.get();
        Tile* tile = hand->GetComponent<Tile>();
        auto show = [g] { g->SetActive(true); };
        auto gone = [&] { return !hand; };
        co_await Wait::Until([tile] { return tile->opened; });  // expect: tile
        show();                                                 // expect: g
        if (gone()) co_return;
    }

    Routine Containers() {
        std::vector<Transform*> rows;
        for (int r = 0; r < hand->transform.childCount(); ++r) rows.push_back(hand->transform.GetChild(r));
        std::vector<Ref<TutorItem>> copy = targetItems;
        for (auto& item : targetItems) {  // expect: targetItems
            co_await Wait::Frame();
        }
        for (auto& item : copy) {
            co_await Wait::Frame();
            if (item) item->SetEnabled(false);
        }
        rows[0]->localScale = {};  // expect: rows
    }

    Routine Parameters(Tile& tile, const Ref<Tile>& held, Ref<Tile> copied, int count) {
        tile.Open();
        co_await Wait::Frame();
        tile.Open();             // expect: tile
        if (held) held->Open();  // expect: held
        if (copied) copied->Open();
        if (count > 0) co_return;
    }

    Routine RefsAreTestedAfterEachWait() {
        Ref<GameObject> g = hand;
        g->SetActive(true);
        co_await Wait::Frame();
        hand->SetActive(false);  // expect: hand
        g->SetActive(false);     // expect: g
        co_await Wait::Frame();
        if (!g || !hand) co_return;
        g->SetActive(true);
        hand->SetActive(true);
    }

    Routine OperandsRunBeforeTheWait() {
        Tile* tile = hand->GetComponent<Tile>();
        co_await TileTarget(tile);
    }

    Routine KeptOnPurpose() {
        GameObject* g = hand.get();  // routine-check: keep a fixture of the mark itself
        co_await Wait::Frame();
        g->SetActive(false);
    }

    void Start() {
        StartRoutine([this]() -> Routine {  // expect: capture
            co_await Wait::Frame();
            busy = false;
        }());
    }
};
