#pragma once
// Runs every tween of the engine, once a frame in the tween phase, by scaled game time.
// The tween factories add to the running engine's (Engine::Current()->Tweens()).

#include <cstddef>
#include <vector>

#include "Platform/Motion/Tween.h"

namespace Platform {

class GameObject;

class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Adopts a tween; its first update is the manager's next Update (a tween added from a
    /// callback during an update waits for the next one). Null is ignored.
    TweenHandle Add(TweenHandle tween);
    /// Advances every running tween by `deltaTime` scaled seconds, in the order they were added,
    /// then forgets the ones that are over.
    void Update(float deltaTime);

    /// Kills every tween (with `complete`, each jumps to its end first).
    void KillAll(bool complete = false);
    /// Kills the tweens bound to `target`; answers how many.
    int Kill(const GameObject& target, bool complete = false);
    /// Tweens still running.
    size_t Count() const;

private:
    void Compact();

    std::vector<TweenHandle> m_Tweens;
    int m_UpdateDepth = 0;
};

}  // namespace Platform
