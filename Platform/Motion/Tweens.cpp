/*
 * Builds transform tweens from two callbacks: one records the pose when the tween first runs, the
 * other computes a new pose from that record and the eased fraction. They share the record through
 * a shared_ptr, as each lambda is copied into its own std::function. The public move and rotate
 * calls only choose world or local space, and every factory ends in Schedule, which hands the
 * tween to the running engine's manager. A shake draws all its offsets at its start and afterwards
 * only interpolates between them.
 */
#include "Platform/Motion/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Motion/TweenManager.h"
#include "Platform/Scene/GameObject.h"

namespace Platform::Tweens {

namespace {

// The running engine's tweens, or null when no engine runs.
TweenManager* Manager() {
    Engine* engine = Engine::Current();
    return engine ? &engine->Tweens() : nullptr;
}

// Without an engine the tween is killed before it is returned, so callers get a non-null handle
// they can chain on, and IsActive answers false.
TweenHandle Schedule(TweenHandle tween, const char* kind) {
    if (TweenManager* manager = Manager()) return manager->Add(std::move(tween));
    Log::Warn(std::string("Tween ") + kind + ": no engine is running; the tween does nothing");
    tween->Kill();
    return tween;
}

TweenHandle Move(Transform& transform, const Vector3& target, float duration, bool world) {
    auto start = std::make_shared<Vector3>(0.f);
    Transform* t = &transform;  // alive while the tween runs: the tween ends with its object
    auto onStart = [t, start, world](Tween&) { *start = world ? t->position() : t->localPosition(); };
    auto apply = [t, start, target, world](double f) {
        // At the end the target itself is used, because start + (target - start) can miss it by a
        // rounding error.
        Vector3 p = f >= 1.0 ? target : *start + (target - *start) * static_cast<float>(f);
        if (world) {
            t->SetPosition(p);
        } else {
            t->SetLocalPosition(p);
        }
    };
    return Schedule(std::make_shared<Tween>(apply, duration, &transform.gameObject(), onStart), "move");
}

TweenHandle Rotate(Transform& transform, const Vector3& eulerTarget, float duration, bool world) {
    auto start = std::make_shared<Quaternion>(Math::Identity());
    Quaternion target = Math::Euler(eulerTarget);
    Transform* t = &transform;
    auto onStart = [t, start, world](Tween&) { *start = world ? t->rotation() : t->localRotation(); };
    auto apply = [t, start, target, world](double f) {
        Quaternion q = f >= 1.0 ? target : Math::Slerp(*start, target, static_cast<float>(f));
        if (world) {
            t->SetRotation(q);
        } else {
            t->SetLocalRotation(q);
        }
    };
    return Schedule(std::make_shared<Tween>(apply, duration, &transform.gameObject(), onStart), "rotate");
}

Random& ShakeRandom() {
    // The engine's generator is preferred; the fallback has a fixed seed, so its sequence repeats
    // from run to run.
    if (Engine* engine = Engine::Current()) return engine->Random();
    static Random fallback(1);
    return fallback;
}

// A uniform height z and a uniform angle give directions spread evenly over the unit sphere. The
// circle at height z has radius sqrt(1 - z * z), so z = 0.6 gives 0.8; the max keeps rounding from
// putting a negative number under the root.
Vector3 RandomDirection(Random& random) {
    float z = random.Range(-1.f, 1.f);
    float phi = random.Range(0.f, 2.f * std::numbers::pi_v<float>);
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return Vector3(r * std::cos(phi), r * std::sin(phi), z);
}

// The next shake direction: the reverse of the previous one, turned about a random
// perpendicular axis by up to `randomness` degrees.
Vector3 NextDirection(Random& random, const Vector3& previous, float randomness) {
    Vector3 axis = glm::cross(previous, RandomDirection(random));
    // A random direction nearly parallel to the previous one leaves no usable axis. Up replaces
    // it, or right when the previous direction is itself close to vertical, so the second cross
    // product cannot vanish.
    if (glm::length(axis) < 1e-4f) axis = glm::cross(previous, std::fabs(previous.y) < 0.9f ? Math::kUp : Math::kRight);
    // The axis is perpendicular to the previous direction, so the angle is the full deviation from
    // straight back: with 90 degrees of randomness the new direction lies 90 to 180 degrees from
    // the old one.
    float angle = random.Range(-randomness, randomness);
    return glm::normalize(Math::AngleAxis(angle, axis) * -previous);
}

struct Shake {
    Vector3 start{0.f};
    std::vector<Vector3> offsets;  // knots: the first and the last are zero
};

}  // namespace

TweenHandle DOMove(Transform& transform, const Vector3& worldTarget, float duration) {
    return Move(transform, worldTarget, duration, true);
}

TweenHandle DOLocalMove(Transform& transform, const Vector3& localTarget, float duration) {
    return Move(transform, localTarget, duration, false);
}

TweenHandle DORotate(Transform& transform, const Vector3& worldEulerTarget, float duration) {
    return Rotate(transform, worldEulerTarget, duration, true);
}

TweenHandle DOLocalRotate(Transform& transform, const Vector3& localEulerTarget, float duration) {
    return Rotate(transform, localEulerTarget, duration, false);
}

TweenHandle DOShakePosition(Transform& transform, float duration, float strength, int vibrato, float randomness, bool snapping,
                            bool fadeOut) {
    auto shake = std::make_shared<Shake>();
    Transform* t = &transform;
    float magnitude = std::fabs(strength);
    float spread = std::clamp(randomness, 0.f, 180.f);
    // A vibrato of 10 over 1.5 seconds gives 15 segments. The minimum of two leaves one inner knot
    // to move to, and keeps the fade's divisor, segments - 1, above zero.
    int segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * std::max(duration, 0.f)));

    auto onStart = [t, shake, magnitude, spread, segments, snapping, fadeOut](Tween&) {
        shake->start = t->localPosition();
        Random& random = ShakeRandom();
        shake->offsets.assign(static_cast<size_t>(segments) + 1, Vector3(0.f));
        Vector3 direction = RandomDirection(random);
        // Only inner knots are filled, so the shake leaves from and returns to the start position.
        // With 5 segments and fading, knots 1 to 4 get 1, 0.75, 0.5 and 0.25 of the magnitude.
        for (int i = 1; i < segments; ++i) {
            if (i > 1) direction = NextDirection(random, direction, spread);
            // Full strength at the first knot, falling linearly to zero at the last one.
            float size = fadeOut ? magnitude * static_cast<float>(segments - i) / static_cast<float>(segments - 1) : magnitude;
            Vector3 offset = direction * size;
            if (snapping) offset = glm::round(offset);
            shake->offsets[static_cast<size_t>(i)] = offset;
        }
    };
    auto apply = [t, shake, segments, snapping](double f) {
        if (f >= 1.0 || shake->offsets.empty()) {
            t->SetLocalPosition(shake->start);
            return;
        }
        // The whole part of x picks the segment and the rest is the position in it: f = 0.5 with
        // 15 segments gives x = 7.5, halfway between knots 7 and 8.
        double x = f * segments;
        int seg = std::min(static_cast<int>(x), segments - 1);
        float u = static_cast<float>(x - seg);
        Vector3 offset = glm::mix(shake->offsets[static_cast<size_t>(seg)], shake->offsets[static_cast<size_t>(seg) + 1], u);
        // Rounded again, since blending two whole-unit knots gives fractions in between.
        if (snapping) offset = glm::round(offset);
        t->SetLocalPosition(shake->start + offset);
    };
    return Schedule(std::make_shared<Tween>(apply, duration, &transform.gameObject(), onStart), "shake");
}

TweenHandle To(std::function<void(double t)> apply, double duration, GameObject* target) {
    return Schedule(std::make_shared<Tween>(std::move(apply), duration, target), "to");
}

int Kill(const GameObject& target, bool complete) {
    TweenManager* manager = Manager();
    return manager ? manager->Kill(target, complete) : 0;
}

}  // namespace Platform::Tweens
