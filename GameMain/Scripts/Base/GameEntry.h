#pragma once
// The game's way to the framework's managers: one pointer per manager, bound to the running
// engine at start-up (and by tests to whatever they build).

namespace Platform {
class Engine;
class SettingStore;
class DataTableManager;
class EntityManager;
class EventPool;
class ProcedureManager;
class ResourceManager;
class SoundManager;
class UIManager;
}  // namespace Platform

namespace Zolvex {

struct GameEntry {
    static inline Platform::Engine* Base = nullptr;
    static inline Platform::SettingStore* Setting = nullptr;
    static inline Platform::DataTableManager* DataTable = nullptr;
    static inline Platform::EntityManager* Entity = nullptr;
    static inline Platform::EventPool* Event = nullptr;
    static inline Platform::ProcedureManager* Procedure = nullptr;
    static inline Platform::ResourceManager* Resource = nullptr;
    static inline Platform::SoundManager* Sound = nullptr;
    static inline Platform::UIManager* UI = nullptr;

    /// Points every manager at the given engine's; null unbinds them all.
    static void Bind(Platform::Engine* engine);
};

}  // namespace Zolvex
