#pragma once
// Registers the engine's own component types with the template registry, under the names
// templates use ("Camera", "AudioSource", ...). Safe to call more than once.

namespace Platform {

void RegisterBuiltinComponents();

}  // namespace Platform
