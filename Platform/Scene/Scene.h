#pragma once
// The one scene: its top-level objects, the per-frame update of components, the start queue
// and the destroy queue. Changes made while the tree is walked are safe: destroys wait for
// FlushDestroyed, walks go over copies. The running engine's scene is Engine::Current()->Scene().

#include <memory>
#include <string_view>
#include <vector>

#include "Platform/Scene/GameObject.h"

namespace Platform {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Top-level objects, in order.
    const std::vector<std::shared_ptr<GameObject>>& Roots() const { return m_Roots; }

    /// Runs Start for components added since the last call, then Update for every active
    /// and enabled component that wants it (the frame loop's update phase).
    void UpdateComponents();
    /// Runs the pending Start calls only.
    void RunPendingStarts();
    /// Carries out the destroys requested so far.
    void FlushDestroyed();
    /// Destroys every top-level object not kept across scene changes.
    void Clear(bool includeKept = false);

    /// Objects alive in the scene (for tests and statistics).
    size_t ObjectCount() const;

    /// The components the 3D pass draws (mesh renderers, cameras, 3D text labels) that are
    /// enabled on objects active in the hierarchy, in the order they became so: the pass reads
    /// this list instead of walking the whole tree. They add and remove themselves in OnEnable
    /// and OnDisable.
    const std::vector<Component*>& DrawnComponents() const { return m_Drawn; }
    void AddDrawn(Component& component);
    void RemoveDrawn(Component& component);

private:
    friend class GameObject;
    friend class Transform;
    void AddRoot(std::shared_ptr<GameObject> object);
    std::shared_ptr<GameObject> DetachRoot(GameObject* object);
    void QueueStart(Component& c);
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);

    std::vector<Component*> m_Drawn;  // before the roots: emptied by their destruction
    std::vector<std::shared_ptr<GameObject>> m_Roots;
    std::vector<std::weak_ptr<Component>> m_Updatable;
    std::vector<std::weak_ptr<Component>> m_PendingStart;
    std::vector<std::weak_ptr<GameObject>> m_DestroyObjects;
    std::vector<std::weak_ptr<Component>> m_DestroyComponents;
};

}  // namespace Platform
