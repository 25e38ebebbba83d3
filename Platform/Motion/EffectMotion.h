#pragma once
// Simple particle motion for effect groups that scripts switch on and off (sparks, blasts,
// flames). Each child of the object is one particle; its pose and colour when the group first
// wakes are its rest state. While the group is active its children move, in game time:
//   "flame"   flicker in length (local z scale) and strength around the rest state;
//   "burst"   drift outward from the group's origin and upward, swell and fade over `duration`;
//   "sparks"  fly outward along their rest offset at `speed`, fall, shrink and fade over `duration`.
// Each time the group is switched on its motion starts again from the rest state. The motion
// takes nothing from the engine's random numbers, so races stay the same for a seed.

#include <vector>

#include "Platform/Core/Math.h"
#include "Platform/Scene/Component.h"

namespace Platform {

class GameObject;
class MeshRenderer;

class EffectMotion : public Component {
public:
    enum class Mode { Flame, Burst, Sparks };

    Mode mode() const { return m_Mode; }
    /// Seconds a burst or a spray of sparks takes to fade out.
    float duration() const { return m_Duration; }

    bool WantsUpdate() const override { return true; }
    void OnEnable() override;
    void Update() override;

    /// Reads "mode" ("flame", "burst", "sparks"), "duration" (above 0) and "speed" (0 or more).
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    struct Particle {
        Vector3 position;
        Vector3 scale;
        Vector4 color;
        bool hasColor;
        // The particle's renderer as found on `object` at `components` (GameObject::ComponentListChanges).
        const GameObject* object = nullptr;
        MeshRenderer* renderer = nullptr;
        unsigned long long components = 0;
    };
    void CaptureRest();
    void Apply();

    Mode m_Mode = Mode::Flame;
    float m_Duration = 1.f;
    float m_Speed = 4.f;
    float m_Age = 0.f;
    std::vector<Particle> m_Rest;
};

}  // namespace Platform
