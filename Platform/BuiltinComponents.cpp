#include "Platform/BuiltinComponents.h"

#include "Platform/AudioListener.h"
#include "Platform/AudioSource.h"
#include "Platform/Camera.h"
#include "Platform/MeshCollider.h"
#include "Platform/MeshFilter.h"
#include "Platform/MeshRenderer.h"
#include "Platform/PathManager.h"
#include "Platform/Prefab.h"
#include "Platform/PrimitiveColliders.h"
#include "Platform/Rigidbody.h"
#include "Platform/TextMesh.h"
#include "Platform/SplineMove.h"
#include "Platform/WheelCollider.h"

namespace Platform {

void RegisterBuiltinComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<TextMesh>("TextMesh");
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
}

}  // namespace Platform
