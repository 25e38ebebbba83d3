/*
 * Fills the component registry with the engine's own component types, binding each C++ type to the
 * string name that templates use for it. It is one straight run of registrations that keeps no
 * state of its own and returns nothing. The registry holds the result, so this has to run before a
 * template is resolved by one of these names.
 */
#include "Platform/Engine/BuiltinComponents.h"

#include "Platform/Audio/AudioListener.h"
#include "Platform/Audio/AudioSource.h"
#include "Platform/Motion/EffectMotion.h"
#include "Platform/Motion/PathManager.h"
#include "Platform/Motion/SplineMove.h"
#include "Platform/Physics/MeshCollider.h"
#include "Platform/Physics/PrimitiveColliders.h"
#include "Platform/Physics/Rigidbody.h"
#include "Platform/Physics/WheelCollider.h"
#include "Platform/Scene/Camera.h"
#include "Platform/Scene/MeshFilter.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/TextMesh.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/CanvasScaler.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/ScrollRect.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/Toggle.h"
#include "Platform/UI/VerticalLayoutGroup.h"

namespace Platform {

// Type and name are given separately, and the compiler does not check that they agree. The string
// is what templates spell, so a renamed class can keep its old string and existing templates still
// match. A new built-in component needs its header included above and a line here.
void RegisterBuiltinComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<TextMesh>("TextMesh");
    ComponentRegistry::Register<EffectMotion>("EffectMotion");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
    ComponentRegistry::Register<PathManager>("PathManager");
    ComponentRegistry::Register<SplineMove>("SplineMove");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<MeshCollider>("MeshCollider");
    ComponentRegistry::Register<WheelCollider>("WheelCollider");
    ComponentRegistry::Register<MeshFilter>("MeshFilter");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    // GraphicRaycaster, RectMask2D and RawImage have no include of their own name above. Their
    // declarations arrive through the other headers, so dropping an include that looks unneeded
    // can break these lines.
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ScrollRect>("ScrollRect");
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
}

}  // namespace Platform
