#include "Platform/Motion/TweenManager.h"

#include <algorithm>

namespace Platform {

TweenHandle TweenManager::Add(TweenHandle tween) {
    if (tween) m_Tweens.push_back(tween);
    return tween;
}

void TweenManager::Update(float deltaTime) {
    ++m_UpdateDepth;
    // Tweens added by callbacks during this pass sit beyond `count` and wait for the next one.
    size_t count = m_Tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenHandle tween = m_Tweens[i];  // a copy: callbacks may drop every other handle
        tween->Step(deltaTime);
    }
    --m_UpdateDepth;
    if (m_UpdateDepth == 0) Compact();
}

void TweenManager::Compact() {
    m_Tweens.erase(std::remove_if(m_Tweens.begin(), m_Tweens.end(), [](const TweenHandle& t) { return !t->IsActive(); }),
                   m_Tweens.end());
}

void TweenManager::KillAll(bool complete) {
    // By index over the list as it stands: completion callbacks may add tweens, which live on.
    size_t count = m_Tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenHandle tween = m_Tweens[i];
        tween->Kill(complete);
    }
    if (m_UpdateDepth == 0) Compact();
}

int TweenManager::Kill(const GameObject& target, bool complete) {
    int killed = 0;
    size_t count = m_Tweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenHandle tween = m_Tweens[i];
        if (tween->IsActive() && tween->Target() == &target) {
            tween->Kill(complete);
            ++killed;
        }
    }
    if (m_UpdateDepth == 0) Compact();
    return killed;
}

size_t TweenManager::Count() const {
    return static_cast<size_t>(
        std::count_if(m_Tweens.begin(), m_Tweens.end(), [](const TweenHandle& t) { return t->IsActive(); }));
}

}  // namespace Platform
