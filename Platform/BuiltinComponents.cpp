#include "Platform/BuiltinComponents.h"

#include "Platform/AudioListener.h"
#include "Platform/AudioSource.h"
#include "Platform/Camera.h"
#include "Platform/Prefab.h"

namespace Platform {

void RegisterBuiltinComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
}

}  // namespace Platform
