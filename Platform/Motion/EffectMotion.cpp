/*
 * Animates an object's children as particles, working out each pose from a stored rest state and
 * the time since enabling. OnEnable captures the rest state if needed, resets the age and applies
 * it; Update advances the age and applies again. Since no pose builds on the previous frame's,
 * errors do not pile up and a restart begins cleanly.
 */
#include "Platform/Motion/EffectMotion.h"

#include <cmath>

#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Transform.h"

namespace Platform {

namespace {
constexpr float kGravity = 9.8f;
}

void EffectMotion::CaptureRest() {
    m_Rest.clear();
    for (int i = 0; i < transform().childCount(); ++i) {
        Transform& child = *transform().GetChild(i);
        auto* renderer = child.gameObject().GetComponent<MeshRenderer>();
        m_Rest.push_back(
            {child.localPosition(), child.localScale(), renderer ? renderer->color() : Vector4(1.f), renderer != nullptr});
    }
}

void EffectMotion::OnEnable() {
    // Captures again only when the child count has changed. Doing so on every enable would take
    // the displaced, faded poses of the last run as the new rest state.
    if (static_cast<int>(m_Rest.size()) != transform().childCount()) CaptureRest();
    m_Age = 0.f;
    Apply();
}

void EffectMotion::Update() {
    Engine* engine = Engine::Current();
    m_Age += engine ? engine->Time().DeltaTime() : 0.f;
    Apply();
}

void EffectMotion::Apply() {
    // Children may have come or gone since the capture; the smaller count keeps both lookups in
    // range.
    const int count = std::min(static_cast<int>(m_Rest.size()), transform().childCount());
    // Progress stops at 1 once the duration is over, which holds bursts and sparks at their end
    // state. Flame uses m_Age directly and keeps going.
    const float k = std::clamp(m_Age / m_Duration, 0.f, 1.f);
    for (int i = 0; i < count; ++i) {
        Particle& rest = m_Rest[i];
        Transform& child = *transform().GetChild(i);
        Vector3 position = rest.position, scale = rest.scale;
        float alpha = rest.color.a;
        switch (m_Mode) {
            case Mode::Flame: {
                const float phase = static_cast<float>(i) * 1.7f;
                // The weights sum to 1, so `wave` stays within -1 and 1: length varies from 0.55
                // to 1.05 of rest and alpha from 0.7 to 1. The phase keeps neighbours out of step.
                const float wave = 0.6f * std::sin(m_Age * 23.f + phase) + 0.4f * std::sin(m_Age * 37.f + phase * 2.3f);
                scale.z *= 0.8f + 0.25f * wave;
                alpha *= 0.85f + 0.15f * wave;
                break;
            }
            case Mode::Burst:
                // Halfway through (k = 0.5) the offset is 1.6 times rest plus 0.4 upward, the
                // scale equals rest and alpha is a quarter.
                position = rest.position * (1.f + 1.2f * k) + Vector3(0.f, 0.8f * k, 0.f);
                scale = rest.scale * (0.5f + k);
                alpha *= (1.f - k) * (1.f - k);
                break;
            case Mode::Sparks: {
                const float t = k * m_Duration;
                // A particle at the group's origin has no direction to normalise, so it flies
                // straight up.
                Vector3 outward = glm::length(rest.position) > 1e-4f ? glm::normalize(rest.position) : Vector3(0.f, 1.f, 0.f);
                // At speed 4 after 0.5 s, a spark is 2 units out and has fallen 1.225.
                position = rest.position + outward * (m_Speed * t) - Vector3(0.f, 0.5f * kGravity * t * t, 0.f);
                scale = rest.scale * (1.f - 0.7f * k);
                alpha *= 1.f - k;
                break;
            }
        }
        child.SetLocalPosition(position);
        child.SetLocalScale(scale);
        if (rest.hasColor) {
            // Looks the renderer up again only if another object now holds this index or component
            // lists have changed, so the cached pointer is not used past such a change.
            if (rest.object != &child.gameObject() || rest.components != GameObject::ComponentListChanges()) {
                rest.object = &child.gameObject();
                rest.components = GameObject::ComponentListChanges();
                rest.renderer = child.gameObject().GetComponent<MeshRenderer>();
            }
            if (rest.renderer) rest.renderer->SetColor(Vector4(rest.color.r, rest.color.g, rest.color.b, alpha));
        }
    }
}

bool EffectMotion::Deserialize(const Json& properties, PrefabContext& context, std::string& error) {
    std::string mode = "flame";
    if (!PrefabJson::Read(properties, "mode", mode, error) || !PrefabJson::Read(properties, "duration", m_Duration, error) ||
        !PrefabJson::Read(properties, "speed", m_Speed, error)) {
        return false;
    }
    if (mode == "flame")
        m_Mode = Mode::Flame;
    else if (mode == "burst")
        m_Mode = Mode::Burst;
    else if (mode == "sparks")
        m_Mode = Mode::Sparks;
    else {
        error = "property 'mode' must be 'flame', 'burst' or 'sparks', not '" + mode + "'";
        return false;
    }
    // Written as a negation so that NaN fails too. Apply divides by this value.
    if (!(m_Duration > 0.f)) {
        error = "property 'duration' must be above 0";
        return false;
    }
    if (!(m_Speed >= 0.f)) {
        error = "property 'speed' must be 0 or more";
        return false;
    }
    return true;
}

}  // namespace Platform
