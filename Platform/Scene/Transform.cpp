/*
 * Converts between local and world poses and moves objects within the tree. Setters store local
 * values and call LocalChanged, which marks cached world data stale down the tree; const getters
 * rebuild it on demand. SetParent combines the two: it records the world pose, changes the owner,
 * then restores the pose through the world setters. Because getters write the mutable caches, even
 * plain reads need a lock if threads share a tree.
 */
#include "Platform/Scene/Transform.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"

namespace Platform {

void Transform::SetLocalRotation(const Quaternion& q) {
    float len = glm::length(q);
    // A near-zero quaternion has no usable direction, and dividing zero by its length would give
    // NaN.
    m_LocalRotation = len < 1e-9f ? Math::Identity() : q / len;
    LocalChanged();
}

Vector3 Transform::localEulerAngles() const { return Math::EulerAngles(m_LocalRotation); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    m_LocalRotation = Math::Euler(degrees);
    LocalChanged();
}

void Transform::Changed() {
    // Ten setter calls between two reads of the matrix raise m_ChangeCount once: the first marks
    // it stale and the other nine stop here.
    if (m_WorldStale) return;
    m_WorldStale = true;
    m_InverseStale = true;
    m_RotationStale = true;
    ++m_ChangeCount;
    // A fresh matrix has fresh ancestors, so every change above a watched transform reaches it here.
    if (m_Watch & kWatchWorld) ++s_WatchedChanges;
    for (auto& child : m_Children) child->m_Transform.Changed();
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (!m_WorldStale) return m_World;
    // Translation * rotation * scale, written out: the rotation's columns scaled, the position last.
    glm::mat4 local = glm::mat4_cast(m_LocalRotation);
    local[0] *= m_LocalScale.x;
    local[1] *= m_LocalScale.y;
    local[2] *= m_LocalScale.z;
    local[3] = glm::vec4(m_LocalPosition, 1.f);
    // The recursion refreshes ancestors first, which keeps the rule Changed relies on: no fresh
    // matrix below a stale one.
    m_World = m_Parent ? m_Parent->localToWorldMatrix() * local : local;
    m_WorldStale = false;
    return m_World;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
    // Rebuilding the matrix clears only m_WorldStale, so the inverse needs its own flag to know it
    // is behind.
    if (m_InverseStale || m_WorldStale) {
        m_WorldInverse = glm::inverse(localToWorldMatrix());
        m_InverseStale = false;
    }
    return m_WorldInverse;
}

Vector3 Transform::position() const {
    if (!m_Parent) return m_LocalPosition;
    return m_Parent->TransformPoint(m_LocalPosition);
}

Quaternion Transform::rotation() const {
    if (!m_RotationStale && !m_WorldStale) return m_WorldRotation;
    Quaternion q = m_LocalRotation;
    // Parents multiply from the left: with parent P and grandparent G the result is G * P * local.
    for (const Transform* p = m_Parent; p; p = p->m_Parent) q = p->m_LocalRotation * q;
    m_WorldRotation = q;
    // Kept only while the matrix is, whose staleness is what changes mark.
    localToWorldMatrix();
    m_RotationStale = false;
    return q;
}

Vector3 Transform::eulerAngles() const { return Math::EulerAngles(rotation()); }

Vector3 Transform::lossyScale() const {
    Vector3 s = m_LocalScale;
    for (const Transform* p = m_Parent; p; p = p->m_Parent) s *= p->m_LocalScale;
    return s;
}

void Transform::SetPosition(const Vector3& world) {
    m_LocalPosition = m_Parent ? m_Parent->InverseTransformPoint(world) : world;
    LocalChanged();
}

void Transform::SetRotation(const Quaternion& world) {
    Quaternion w = glm::normalize(world);
    // Solves parent * local = world for local.
    m_LocalRotation = m_Parent ? glm::normalize(glm::inverse(m_Parent->rotation()) * w) : w;
    LocalChanged();
}

void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Math::Euler(degrees)); }

Vector3 Transform::forward() const { return rotation() * Math::kForward; }
Vector3 Transform::up() const { return rotation() * Math::kUp; }
Vector3 Transform::right() const { return rotation() * Math::kRight; }

Vector3 Transform::TransformPoint(const Vector3& local) const { return Vector3(localToWorldMatrix() * glm::vec4(local, 1.f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * glm::vec4(world, 1.f));
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_Parent) t = t->m_Parent;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_Parent) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) return;
    // IsChildOf counts the transform itself, so a transform cannot become its own parent either.
    if (parent && parent->IsChildOf(*this)) return;  // would make a loop
    if (parent && &parent->m_GameObject.scene() != &m_GameObject.scene()) return;

    // Read before the links change, because these getters follow m_Parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    // Keeps the object alive during the move, when the old list has dropped it and the new one
    // does not hold it yet.
    std::shared_ptr<GameObject> self;
    if (m_Parent) {
        auto& siblings = m_Parent->m_Children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return &c->m_Transform == this; });
        assert(it != siblings.end() && "a child must be listed by its parent");
        self = *it;
        siblings.erase(it);
    } else {
        self = m_GameObject.scene().DetachRoot(&m_GameObject);
    }
    if (!self) return;
    m_Parent = parent;
    ++s_ParentChanges;
    LocalChanged();
    if (parent) {
        parent->m_Children.push_back(self);
        self->m_DontDestroyOnLoad = false;
    } else {
        m_GameObject.scene().AddRoot(self);
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1.f);
        // A world scale of 6 under a parent scale of 2 becomes a local 3; an axis where the
        // parent's scale is 0 cannot be divided and takes the world value.
        for (int i = 0; i < 3; ++i) m_LocalScale[i] = parentScale[i] != 0.f ? worldScale[i] / parentScale[i] : worldScale[i];
        LocalChanged();
    }
    // Comes last, once parent and pose are final; a top-level object has nothing above it to make
    // it inactive, hence true.
    m_GameObject.UpdateActiveInHierarchy(parent ? parent->m_GameObject.activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &m_Children[index]->m_Transform;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty names are skipped, so "/A//B/" finds the same object as "A/B", and an empty path
        // returns this transform.
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (auto& child : current->m_Children) {
            if (!child->IsDestroyed() && child->name() == name) {
                next = &child->m_Transform;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    const auto& list = m_Parent ? m_Parent->m_Children : m_GameObject.scene().Roots();
    for (size_t i = 0; i < list.size(); ++i) {
        if (&list[i]->m_Transform == this) return static_cast<int>(i);
    }
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    // Only children are reordered; a top-level object keeps its place in the scene's list.
    if (!m_Parent) return;
    auto& list = m_Parent->m_Children;
    int current = GetSiblingIndex();
    if (current < 0) return;
    auto self = list[current];
    list.erase(list.begin() + current);
    // Clamped against the list without this child: moving the first of four to index 9 leaves
    // three, clamps to 3 and inserts at the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, self);
}

std::string Transform::PathFrom(const Transform* ancestor) const {
    std::string path;
    // Built from the bottom up: for C under A/B the path grows from "C" to "B/C" to "A/B/C". With
    // a null ancestor, or one that is not above, it runs from the top of the tree.
    for (const Transform* t = this; t && t != ancestor; t = t->m_Parent) {
        path = path.empty() ? t->m_GameObject.name() : t->m_GameObject.name() + "/" + path;
    }
    return path;
}

}  // namespace Platform
