#pragma once
// A copy of a car that is only looked at (the garage's turning car, the garage's thumbnails).

#include "Platform/Scene/GameObject.h"

namespace Zolvex {

/// Puts `car` and everything below it on the UI layer, so the UI pass draws it, and switches off
/// its bodies and colliders, so it takes no part in the physics of the race world.
void MakeLookOnly(Platform::GameObject& car);

}  // namespace Zolvex
