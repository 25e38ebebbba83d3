#pragma once
// Sets the framework up for the game and enters the first procedure.

namespace Platform {
class Engine;
}

namespace Zolvex {

class GameLauncher {
public:
    /// Binds the game to `engine`, registers the game's row classes and components, creates
    /// the entity, screen and sound groups, places the scene's own objects (the services'
    /// holder "VxUtilsPar"), and starts the procedure state machine in the launch procedure. The engine must outlive the game
    /// (call Shutdown before destroying it).
    static void Boot(Platform::Engine& engine);
    /// Leaves the current procedure and unbinds the game from the engine.
    static void Shutdown(Platform::Engine& engine);
    /// Registers the component types the game's templates name (safe to call again).
    static void RegisterComponents();
    /// Puts every process-wide value of the game back to its first-launch state: the managers
    /// unbound, the saved progress not read yet, entity ids from -1, no music, no race, no main
    /// font, no toast object, the services down on the editor host. Call it with no game booted (before Boot or after Shutdown),
    /// so the next Boot is a fresh launch in the same process.
    static void ResetStatics();
};

}  // namespace Zolvex
