#pragma once
// The tween factories: moves, rotations, position shakes and a generic tween. Each makes a
// tween bound to the transform's object (or to `target` for To), adds it to the current
// TweenManager and returns its handle. Start values are read at the tween's first update.
// Without a running engine the tween is returned already killed, with a warning.
//
//   auto move = Tweens::DOLocalMove(camera, {0.f, 3.5f, -6.5f}, 1.5f);
//   Tweens::DORotate(camera, angles, 2.f)->OnComplete([] { GameExtension::GameOver = true; });

#include <functional>

#include "Platform/Core/Math.h"
#include "Platform/Motion/Tween.h"

namespace Platform {

class GameObject;
class Transform;

namespace Tweens {

/// Moves the world position to `worldTarget` over `duration` seconds.
TweenHandle DOMove(Transform& transform, const Vector3& worldTarget, float duration);
/// Moves the local position to `localTarget` over `duration` seconds.
TweenHandle DOLocalMove(Transform& transform, const Vector3& localTarget, float duration);

/// Turns the world rotation to the Euler angles `worldEulerTarget` (degrees) the short way.
TweenHandle DORotate(Transform& transform, const Vector3& worldEulerTarget, float duration);
/// Turns the local rotation to the Euler angles `localEulerTarget` (degrees) the short way.
TweenHandle DOLocalRotate(Transform& transform, const Vector3& localEulerTarget, float duration);

/// Shakes the local position around where it was when the shake began, and ends there.
/// About `vibrato` direction changes per second (at least two in all); each new direction
/// points away from the previous one, turned by a random angle of up to `randomness` degrees
/// (0..180), drawn from the engine's Random. Offsets are at most `strength` long, fading
/// linearly to 0 with `fadeOut`; `snapping` rounds every offset to whole units.
TweenHandle DOShakePosition(Transform& transform, float duration, float strength, int vibrato = 10, float randomness = 90.f,
                            bool snapping = false, bool fadeOut = true);

/// A generic tween: calls `apply` with the eased fraction 0..1 every update, exactly 1 at the
/// end. With a `target` it ends quietly once that object is destroyed.
TweenHandle To(std::function<void(double t)> apply, double duration, GameObject* target = nullptr);

/// Kills every tween bound to `target` (with `complete`, each jumps to its end first); answers
/// how many.
int Kill(const GameObject& target, bool complete = false);

}  // namespace Tweens
}  // namespace Platform
