/*
 * Takes each manager's address from the engine without owning it, or nulls every pointer when
 * given no engine, so none is left naming a manager of an unbound engine.
 */
#include "GameMain/Scripts/Base/GameEntry.h"

#include "Platform/Core/Engine.h"

namespace Zolvex {

void GameEntry::Bind(Platform::Engine* engine) {
    Base = engine;
    Setting = engine ? &engine->Setting() : nullptr;
    DataTable = engine ? &engine->DataTable() : nullptr;
    Entity = engine ? &engine->Entity() : nullptr;
    Event = engine ? &engine->Event() : nullptr;
    Procedure = engine ? &engine->Procedure() : nullptr;
    Resource = engine ? &engine->Resource() : nullptr;
    Sound = engine ? &engine->Sound() : nullptr;
    UI = engine ? &engine->UI() : nullptr;
}

}  // namespace Zolvex
