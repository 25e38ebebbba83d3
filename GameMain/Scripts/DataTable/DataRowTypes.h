#pragma once
// The game's row classes by name. A table name "CarDate" maps to the row class registered as
// "Zolvex.DRCarDate"; the table loader creates its tables through those names.

#include <string>
#include <string_view>

namespace Zolvex {

/// Prefix that turns a table name into the registered name of its row class.
inline constexpr std::string_view kDataRowTypePrefix = "Zolvex.DR";

/// The registered row class name for a table name: "CarDate" -> "Zolvex.DRCarDate".
std::string DataRowTypeName(std::string_view tableName);

/// Registers DRCarDate, DRUIPanel, DRAudioClip, DREntity and DRScene with the table manager's
/// row class registry; safe to call more than once. Start-up calls it before any table loads.
void RegisterDataRowTypes();

}  // namespace Zolvex
