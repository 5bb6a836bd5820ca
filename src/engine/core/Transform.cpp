/*
 * Computes world placement from parent-relative values and edits the object tree. Nothing is
 * cached: world matrices, rotations and scales are rebuilt by walking the parent chain on each
 * call, so a changed local field takes effect at once, at a cost that grows with depth. The
 * setters work backwards, dividing or subtracting the parent's contribution to get local values.
 * Each object is owned by its parent's child list, or by its scene's root list when it has no
 * parent, and reordering or reparenting moves that ownership.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

Affine2D Affine2D::Inverse() const {
    float det = a * d - b * c;
    // A matrix that flattens the plane, such as one with an axis scaled to 0, has no inverse; the
    // identity is returned instead.
    if (std::fabs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is undone after the linear part. With a = 2, d = 4, tx = 6 and no shear, ia
    // is 0.5 and the new tx is -3, so x = 8 maps back to 1.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Transform::~Transform() = default;

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &children_[static_cast<size_t>(index)]->transform;
}

Transform* Transform::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& c : children_) {
        if (c->name != head) continue;
        if (slash == std::string::npos) return &c->transform;
        // When siblings share a name, a failed search below one moves on to the next, so "a/b"
        // finds b under the second a if the first has none.
        if (Transform* t = c->transform.Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

// A transform counts as its own child here, which also makes SetParent refuse to attach an object
// to itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Affine2D Transform::LocalMatrix() const {
    float rz = localEulerAngles.z * Mathf::Deg2Rad;
    // A tilt about x or y reads as a squash of that axis, as a flat sprite turned in 3D would.
    float sx = localScale.x * std::cos(localEulerAngles.y * Mathf::Deg2Rad);
    float sy = localScale.y * std::cos(localEulerAngles.x * Mathf::Deg2Rad);
    float cs = std::cos(rz), sn = std::sin(rz);
    // Scale applies first, then rotation, then translation. With z = 90 degrees and scale (2, 1),
    // the local point (1, 0) lands at (0, 2) plus localPosition.
    return {cs * sx, sn * sx, -sn * sy, cs * sy, localPosition.x, localPosition.y};
}

Affine2D Transform::WorldMatrix() const {
    Affine2D m = LocalMatrix();
    // Each ancestor multiplies from the left, so the point passes through the nearest parent first
    // and the root last.
    for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

Vector3 Transform::position() const {
    // An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
    // Depth is a plain sum of local z values, untouched by scale or tilt.
    Vector2 p = parent_ ? parent_->WorldMatrix().Apply(localPosition.xy()) : localPosition.xy();
    float z = localPosition.z;
    for (const Transform* t = parent_; t; t = t->parent_) z += t->localPosition.z;
    return {p.x, p.y, z};
}

void Transform::SetPosition(Vector3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    Vector2 p = parent_->WorldMatrix().Inverse().Apply(world.xy());
    localPosition = {p.x, p.y, world.z - parent_->position().z};
}

float Transform::worldZRotation() const {
    float r = 0;
    for (const Transform* t = this; t; t = t->parent_) r += t->localEulerAngles.z;
    return r;
}

void Transform::SetEulerAngles(Vector3 world) {
    float parentZ = parent_ ? parent_->worldZRotation() : 0;
    // Only z is inherited down the tree, so x and y are stored as given. For a world z of 90 under
    // a parent at 30, the local z becomes 60.
    localEulerAngles = {world.x, world.y, world.z - parentZ};
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    // A product per axis that ignores rotation: under a parent turned 90 degrees with scale (2,
    // 1), the factor 2 still counts towards x.
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector2 p = WorldMatrix().Apply(local.xy());
    return {p.x, p.y, position().z + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector2 p = WorldMatrix().Inverse().Apply(world.xy());
    return {p.x, p.y, world.z - position().z};
}

void Transform::GetWorldCorners(Vector2 out[4]) const {
    Rect r = LocalRect();
    Affine2D m = WorldMatrix();
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.height});
    out[2] = m.Apply({r.x + r.width, r.y + r.height});
    out[3] = m.Apply({r.x + r.width, r.y});
}

void Transform::SetAnchored(Vector2 anchorMin, Vector2 anchorMax, Vector2 newPivot, Vector2 offset, Vector2 sizeDelta) {
    Vector2 psize = parent_ ? parent_->size : Vector2{0, 0};
    Vector2 ppivot = parent_ ? parent_->pivot : Vector2{0.5f, 0.5f};
    // Local coordinates start at the parent's pivot, so anchor shares are measured from there. For
    // a 200 by 100 parent with a centred pivot, anchors 0 to 1 give boxMin (-100, -50) and boxSize
    // (200, 100); a sizeDelta of (-20, -20) makes the size 180 by 80. Without a parent the box is
    // empty, so size equals sizeDelta and the position equals offset.
    Vector2 boxMin{(anchorMin.x - ppivot.x) * psize.x, (anchorMin.y - ppivot.y) * psize.y};
    Vector2 boxSize{(anchorMax.x - anchorMin.x) * psize.x, (anchorMax.y - anchorMin.y) * psize.y};
    pivot = newPivot;
    size = boxSize + sizeDelta;
    Vector2 reference{boxMin.x + boxSize.x * newPivot.x, boxMin.y + boxSize.y * newPivot.y};
    localPosition = {reference.x + offset.x, reference.y + offset.y, localPosition.z};
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : gameObject.scene()->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &gameObject) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : gameObject.scene()->mutableRoots();
    int from = GetSiblingIndex();
    auto item = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    // The index refers to the list after removal: moving A to 1 in A, B, C gives B, A, C. Values
    // outside the list are clamped to its ends.
    index = std::max(0, std::min(index, static_cast<int>(list.size())));
    list.insert(list.begin() + index, std::move(item));
}

void Transform::SetAsLastSibling() {
    const auto& list = parent_ ? parent_->children_ : gameObject.scene()->roots();
    SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a loop
    // World values must be read before the parent changes, since they are computed through the
    // parent chain.
    Vector3 worldPos = position();
    float worldRot = worldZRotation();
    Vector3 worldScale = lossyScale();

    // This pointer owns the object during the move; it must end up in a list, or the object would
    // be freed on return.
    std::unique_ptr<GameObject> self = gameObject.DetachFromParent();
    parent_ = newParent;
    if (newParent) {
        self->scene_ = newParent->gameObject.scene_;
        newParent->children_.push_back(std::move(self));
    } else {
        gameObject.scene()->mutableRoots().push_back(std::move(self));
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        localEulerAngles.z = worldRot - (parent_ ? parent_->worldZRotation() : 0);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // A parent scale near zero is replaced by 1 to avoid dividing by it. Otherwise a world
        // scale of 2 under a parent scale of 0.5 gives a local scale of 4.
        auto safe = [](float v) { return std::fabs(v) < 1e-6f ? 1.f : v; };
        localScale = {worldScale.x / safe(ps.x), worldScale.y / safe(ps.y), worldScale.z / safe(ps.z)};
    }
    gameObject.OnHierarchyChanged();
}
