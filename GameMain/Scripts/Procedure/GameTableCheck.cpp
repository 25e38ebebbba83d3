/*
 * Checks the data tables in two passes and reports the first problem as text, with an empty string
 * meaning a pass. The first pass makes sure that the tables are loaded and have rows; the second
 * looks for particular rows by id and tests the car speeds. The order matters, since the second
 * pass dereferences the tables without a null check.
 */
#include "GameMain/Scripts/Procedure/GameTableCheck.h"

#include <charconv>
#include <cmath>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/DataTable/DRAudioClip.h"
#include "GameMain/Scripts/DataTable/DRCarDate.h"
#include "GameMain/Scripts/DataTable/DREntity.h"
#include "GameMain/Scripts/DataTable/DRScene.h"
#include "GameMain/Scripts/DataTable/DRUIPanel.h"
#include "GameMain/Scripts/Entity/EntityData/CameraDate.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIFormId.h"
#include "Platform/Framework/DataTableManager.h"

namespace Zolvex {

namespace {

// Taken from the size of the PlayerCar array, so a longer array also widens the Entity and CarDate
// checks.
constexpr int kCarCount = static_cast<int>(std::tuple_size_v<decltype(GameData::PlayerCar)>);
// Kept by hand: a new screen is checked only once it is added here.
constexpr UIFormId kScreens[] = {UIFormId::LoadingUIPanel,  UIFormId::MainUIPanel,   UIFormId::SettingUIPanel,
                                 UIFormId::GameUIPanel,     UIFormId::SigninUIPanel, UIFormId::GarageUIPanel,
                                 UIFormId::GameOverUIPanel, UIFormId::AddGetUIPanel};

template <class T>
std::string CheckHasRows(const Platform::DataTableManager& tables, const char* name) {
    const Platform::DataTable<T>* table = tables.GetDataTable<T>();
    if (!table) return std::string("data table '") + name + "' is not loaded";
    if (table->Count() == 0) return std::string("data table '") + name + "' has no rows";
    return "";
}

// The shortest text that reads back as `value` ("-360", "0.5", "inf").
std::string FloatText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// For example, "Entity", 10003 and "car 3" give: data table 'Entity' has no row 10003 (car 3).
std::string MissingRow(const char* table, int id, const std::string& what) {
    return std::string("data table '") + table + "' has no row " + std::to_string(id) + " (" + what + ")";
}

std::string CheckEntityRows(const Platform::DataTable<DREntity>& table) {
    for (int level = 1; level <= kTrackCount; ++level) {
        int type = MapTypeForLevel(level);
        if (!table.HasDataRow(type)) return MissingRow("Entity", type, "the track of level " + std::to_string(level));
    }
    for (int car = 0; car < kCarCount; ++car) {
        // Car rows run without gaps from 10001, while messages count from 1: index 0 is row 10001
        // and "car 1". CheckCarRows uses the same ids.
        if (!table.HasDataRow(10001 + car)) return MissingRow("Entity", 10001 + car, "car " + std::to_string(car + 1));
    }
    if (!table.HasDataRow(kCameraRootTypeId)) return MissingRow("Entity", kCameraRootTypeId, "the camera rig");
    return "";
}

std::string CheckCarRows(const Platform::DataTable<DRCarDate>& table) {
    for (int car = 0; car < kCarCount; ++car) {
        const DRCarDate* row = table.GetDataRow(10001 + car);
        if (!row) return MissingRow("CarDate", 10001 + car, "car " + std::to_string(car + 1));
        const std::pair<const char*, float> speeds[] = {{"MaxSpeed", row->MaxSpeed()},
                                                        {"AcceleratedSpeed", row->AcceleratedSpeed()},
                                                        {"NsitrogenMaxSpeed", row->NsitrogenMaxSpeed()}};
        for (const auto& [column, value] : speeds) {
            // The isfinite test is needed for NaN, which compares false with <= 0 and would
            // otherwise pass; it also rejects infinity.
            if (!std::isfinite(value) || value <= 0.f) {
                return "data table 'CarDate' row " + std::to_string(row->Id()) + ": " + column + " " + FloatText(value) +
                       " is not a positive speed";
            }
        }
    }
    return "";
}

std::string CheckScreenRows(const Platform::DataTable<DRUIPanel>& table) {
    for (UIFormId screen : kScreens) {
        int id = static_cast<int>(screen);
        if (!table.HasDataRow(id)) return MissingRow("UIPanel", id, "a screen");
    }
    return "";
}

}  // namespace

std::string CheckGameTables(const Platform::DataTableManager& tables) {
    // The list is built before the loop starts, so all five checks run even if the first fails.
    // The reason returned is the first in list order, which makes the result the same on each run.
    for (std::string reason : {CheckHasRows<DRAudioClip>(tables, "AudioClip"), CheckHasRows<DRCarDate>(tables, "CarDate"),
                               CheckHasRows<DREntity>(tables, "Entity"), CheckHasRows<DRScene>(tables, "Scene"),
                               CheckHasRows<DRUIPanel>(tables, "UIPanel")}) {
        if (!reason.empty()) return reason;
    }
    // The loop above has returned if a table was null, so these dereferences rely on it staying
    // first.
    if (std::string reason = CheckEntityRows(*tables.GetDataTable<DREntity>()); !reason.empty()) return reason;
    if (std::string reason = CheckCarRows(*tables.GetDataTable<DRCarDate>()); !reason.empty()) return reason;
    return CheckScreenRows(*tables.GetDataTable<DRUIPanel>());
}

}  // namespace Zolvex
