/*
 * Makes a car something to see but not to collide with, by moving its whole tree to another layer
 * and disabling its physics components, which stay attached.
 */
#include "GameMain/Scripts/Utility/LookOnlyCopy.h"

#include "Platform/Physics/Collider.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Scene/Transform.h"

namespace Zolvex {

namespace {

// Goes depth first, each object before its children.
void SetLayerRecursively(Platform::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (const auto& child : object.transform().Children()) SetLayerRecursively(*child, layer);
}

}  // namespace

void MakeLookOnly(Platform::GameObject& car) {
    SetLayerRecursively(car, Platform::kUILayer);
    for (auto* rig : car.GetComponentsInChildren<Platform::Rigidbody>(true)) rig->SetEnabled(false);
    for (auto* collider : car.GetComponentsInChildren<Platform::Collider>(true)) collider->SetEnabled(false);
}

}  // namespace Zolvex
