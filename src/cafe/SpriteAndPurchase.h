#pragma once

struct Sprite;

// A catalogue entry of the cafe: its picture, whether it may be ordered now, and its meal kind.
struct SpriteAndPurchase {
    const Sprite* itemSprite = nullptr;
    bool isPurchased = true;
    int mealType = 0;

    SpriteAndPurchase() = default;
    SpriteAndPurchase(const Sprite* sprite, bool purchased, int type)
        : itemSprite(sprite), isPurchased(purchased), mealType(type) {}
    void SetSprite(const Sprite* sprite) { itemSprite = sprite; }
};
