#pragma once
// The position, rotation and scale of a scene object, and its place in the object tree.
// Every object has exactly one; children are owned through their parent's transform.
//
// The world matrix, its inverse and the world rotation are kept and rebuilt only after a change: any change of a
// transform's local pose or parent marks it and every descendant stale. A stale transform's
// descendants are all stale (a matrix is rebuilt from its parent's, which is rebuilt first), so
// marking stops at the first one already stale.

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/Core/Math.h"

namespace Platform {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_GameObject(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_GameObject; }

    const Vector3& localPosition() const { return m_LocalPosition; }
    const Quaternion& localRotation() const { return m_LocalRotation; }
    const Vector3& localScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3& p) {
        m_LocalPosition = p;
        LocalChanged();
    }
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s) {
        m_LocalScale = s;
        if (m_Watch & kWatchScale) ++s_WatchedChanges;
        LocalChanged();
    }
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    /// World position, rotation and Euler angles.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const;
    void SetPosition(const Vector3& world);
    void SetRotation(const Quaternion& world);
    void SetEulerAngles(const Vector3& degrees);
    /// World scale, ignoring rotation and skew.
    Vector3 lossyScale() const;

    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;

    /// Local-to-world matrix (translation, rotation, scale up the parent chain).
    const glm::mat4& localToWorldMatrix() const;
    /// The inverse of localToWorldMatrix.
    const glm::mat4& worldToLocalMatrix() const;
    /// Counts the changes of this transform's world matrix (its own or an ancestor's); equal
    /// counts mean the same world pose.
    unsigned long long ChangeCount() const {
        localToWorldMatrix();  // a change is counted when it finds the matrix fresh
        return m_ChangeCount;
    }
    /// Counts the changes of this transform's own local pose and parent (not its ancestors'); equal
    /// counts mean the same local position, rotation, scale and parent.
    unsigned long long LocalChangeCount() const { return m_LocalChangeCount; }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;

    /// Counts the moves of any transform to another parent, process-wide.
    static unsigned long long ParentChanges() { return s_ParentChanges; }

    /// What a watcher of this transform wants counted in WatchedChanges.
    enum Watch : unsigned char {
        kWatchWorld = 1,  // each change of its world matrix (its own or an ancestor's)
        kWatchLocal = 2,  // each change of its own local pose or parent
        kWatchScale = 4,  // each change of its own local scale
    };
    /// Adds `what` to the changes of this transform counted in WatchedChanges; never removed.
    void WatchChanges(Watch what) const { m_Watch |= what; }
    /// Counts the watched changes of every watched transform, process-wide: while it holds, no
    /// transform changed in a way a watcher asked for.
    static unsigned long long WatchedChanges() { return s_WatchedChanges; }

    Transform* parent() const { return m_Parent; }
    /// The top of this transform's tree.
    Transform* root();
    /// Moves this object under `parent` (null: to the scene's top level). With
    /// `worldPositionStays` the world pose is kept, otherwise the local pose. Refuses to make an
    /// object its own ancestor.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    int childCount() const { return static_cast<int>(m_Children.size()); }
    /// The child at `index`, or null when out of range.
    Transform* GetChild(int index) const;
    /// The descendant at a slash-separated path of names ("CarOrigin/PlayerCar"), inactive
    /// objects included; the first match at each level; null when any step is missing.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// Whether this transform is `other` or lies below it.
    bool IsChildOf(const Transform& other) const;
    /// The path of names from `ancestor` down to this transform ("" for the ancestor itself).
    std::string PathFrom(const Transform* ancestor) const;

    /// Owned children, in order (the engine's tree walks use this).
    const std::vector<std::shared_ptr<GameObject>>& Children() const { return m_Children; }

private:
    friend class GameObject;
    friend class Scene;
    /// Marks the world matrices of this transform and its descendants stale.
    void Changed();
    /// Counts a change of the local pose or parent, then marks the world matrices stale.
    void LocalChanged() {
        ++m_LocalChangeCount;
        if (m_Watch & kWatchLocal) ++s_WatchedChanges;
        Changed();
    }
    GameObject& m_GameObject;
    Transform* m_Parent = nullptr;
    std::vector<std::shared_ptr<GameObject>> m_Children;
    Vector3 m_LocalPosition{0.f};
    Quaternion m_LocalRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 m_LocalScale{1.f};
    mutable glm::mat4 m_World{1.f};
    mutable glm::mat4 m_WorldInverse{1.f};
    mutable bool m_WorldStale = true;
    mutable Quaternion m_WorldRotation{1.f, 0.f, 0.f, 0.f};
    mutable bool m_InverseStale = true;
    mutable bool m_RotationStale = true;
    unsigned long long m_ChangeCount = 0;
    unsigned long long m_LocalChangeCount = 0;
    mutable unsigned char m_Watch = 0;
    static inline unsigned long long s_ParentChanges = 0;
    static inline unsigned long long s_WatchedChanges = 0;
};

}  // namespace Platform
