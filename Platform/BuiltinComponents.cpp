#include "Platform/BuiltinComponents.h"

#include "Platform/AudioListener.h"
#include "Platform/AudioSource.h"
#include "Platform/Camera.h"
#include "Platform/PathManager.h"
#include "Platform/Prefab.h"
#include "Platform/TextMesh.h"
#include "Platform/SplineMove.h"

namespace Platform {

void RegisterBuiltinComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<TextMesh>("TextMesh");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
    ComponentRegistry::Register<PathManager>("PathManager");
    ComponentRegistry::Register<SplineMove>("SplineMove");
}

}  // namespace Platform
