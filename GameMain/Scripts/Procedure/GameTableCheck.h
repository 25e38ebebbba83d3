#pragma once
// What the game needs of its data tables before it can start, beyond rows that parse: every
// table has rows, every track, car, camera rig and screen the game shows has its row, and
// every car's speeds are positive.

#include <string>

namespace Platform {
class DataTableManager;
}

namespace Zolvex {

/// Checks the loaded tables; empty when the game can start on them, else what is wrong,
/// naming the table and the row or column.
std::string CheckGameTables(const Platform::DataTableManager& tables);

}  // namespace Zolvex
