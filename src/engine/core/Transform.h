#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class GameObject;

// 2D affine matrix with a z offset carried alongside (z orders nothing; it is kept for the
// game's own use).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2D Inverse() const;
};

// Position, rotation and scale of an object relative to its parent. UI objects also carry a
// rectangle (size and pivot) in the same local units.
class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject(owner) {}
    ~Transform();
    GameObject& gameObject;

    Vector3 localPosition;
    Vector3 localEulerAngles;  // degrees; z turns in the plane, x and y tilt (drawn as a squash)
    Vector3 localScale{1, 1, 1};
    // Rectangle of a UI element in local units around its pivot.
    Vector2 size{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    Transform* parent() const { return parent_; }
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    Transform* Find(const std::string& name) const;  // direct child by name, or a/b/c path
    bool IsChildOf(const Transform* other) const;

    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    Affine2D LocalMatrix() const;
    Affine2D WorldMatrix() const;
    Vector3 position() const;
    void SetPosition(Vector3 world);
    float worldZRotation() const;
    Vector3 eulerAngles() const { return {localEulerAngles.x, localEulerAngles.y, worldZRotation()}; }
    void SetEulerAngles(Vector3 world);
    Vector3 lossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // World-space corners of the rectangle: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector2 out[4]) const;
    Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

    // Places a UI element as anchors would: the anchor box is a share of the parent's rectangle,
    // `offset` moves the pivot from the anchor reference point, and `sizeDelta` adds to the box.
    void SetAnchored(Vector2 anchorMin, Vector2 anchorMax, Vector2 newPivot, Vector2 offset, Vector2 sizeDelta);
    // Fills the parent's rectangle, inset by `inset` pixels on every side.
    void Stretch(float inset = 0) { SetAnchored({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}); }

private:
    friend class GameObject;
    friend class Scene;
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
};
