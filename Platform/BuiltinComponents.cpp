/*
 * Registers the engine's component classes with ComponentRegistry, pairing each class with a text
 * name. Nothing here runs by itself: the names are registered only once RegisterBuiltinComponents
 * is called, so that call has to come before anything that relies on them. A new built-in
 * component needs its header included above and its own line in the function.
 */
#include "Platform/BuiltinComponents.h"

#include "Platform/AudioListener.h"
#include "Platform/AudioSource.h"
#include "Platform/Button.h"
#include "Platform/Camera.h"
#include "Platform/Canvas.h"
#include "Platform/CanvasGroup.h"
#include "Platform/CanvasScaler.h"
#include "Platform/Image.h"
#include "Platform/MeshCollider.h"
#include "Platform/MeshFilter.h"
#include "Platform/MeshRenderer.h"
#include "Platform/PathManager.h"
#include "Platform/Prefab.h"
#include "Platform/PrimitiveColliders.h"
#include "Platform/RectTransform.h"
#include "Platform/Rigidbody.h"
#include "Platform/ScrollRect.h"
#include "Platform/EffectMotion.h"
#include "Platform/Slider.h"
#include "Platform/Text.h"
#include "Platform/TextMesh.h"
#include "Platform/SplineMove.h"
#include "Platform/Toggle.h"
#include "Platform/WheelCollider.h"

namespace Platform {

// The compiler checks the class in angle brackets but not the string, so a misspelt name still
// builds. Renaming a class likewise leaves its registered name as it was until the string is
// edited too.
void RegisterBuiltinComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<TextMesh>("TextMesh");
    ComponentRegistry::Register<EffectMotion>("EffectMotion");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
    ComponentRegistry::Register<PathManager>("PathManager");
    ComponentRegistry::Register<SplineMove>("SplineMove");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    // BoxCollider, SphereCollider, GraphicRaycaster, RectMask2D and RawImage have no include under
    // their own names; their declarations arrive through the other headers, so an include that
    // looks unneeded may not be.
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
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ScrollRect>("ScrollRect");
}

}  // namespace Platform
