/*
 * Starts an asynchronous asset load and turns its outcome into table rows and one event. The
 * success callback finds the table again by its names, picks the binary or text ParseData by the
 * asset's name, and fires success or failure; the failure callback logs and fires failure. Both
 * callbacks share the `fail` helper, and the user data handed in travels through the load to the
 * event.
 */
#include "Platform/Framework/DataTableLoad.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Framework/DataTable.h"
#include "Platform/Framework/DataTableManager.h"

namespace Platform {

void ReadDataTable(ResourceManager& resources, EventPool& events, DataTableManager& tables, const DataTableBase& table,
                   const std::string& assetName, int priority, UserData userData) {
    // The table is looked up again on completion, in case it was destroyed meanwhile.
    std::string rowType = table.RowTypeName();
    // The names are copied because the callbacks must not touch `table`, which may be gone by the
    // time they run.
    std::string tableName = table.Name();
    auto fail = [&events](const std::string& name, const std::string& error, const UserData& data) {
        auto e = std::make_shared<LoadDataTableFailureEventArgs>();
        e->DataTableAssetName = name;
        e->ErrorMessage = error;
        e->UserData = data;
        events.Fire(nullptr, std::move(e));
    };
    LoadAssetCallbacks callbacks;
    // `events` and `tables` are captured by reference, so both must outlive the load.
    callbacks.success = [&events, &tables, rowType, tableName, fail](const std::string& name, const std::shared_ptr<Asset>& asset,
                                                                     float duration, const UserData& data) {
        // A table destroyed and created again under the same names is found here and receives the
        // rows.
        DataTableBase* target = tables.GetDataTable(rowType, tableName);
        auto text = std::dynamic_pointer_cast<TextAsset>(asset);
        std::string error;
        bool ok = false;
        if (!target) {
            error = "the table was destroyed while its asset loaded";
        } else if (!text) {
            error = "the asset is not a table file";
        } else if (name.size() >= 6 && name.compare(name.size() - 6, 6, ".bytes") == 0) {
            // The suffix test above is case-sensitive and needs at least 6 characters: "car.bytes"
            // has 9, so the comparison starts at index 3.
            const std::string& b = text->bytes();
            ok = target->ParseData(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.data()), b.size()), &error);
        } else {
            ok = target->ParseData(std::string_view(text->text()), &error);
        }
        if (!ok) {
            // ParseData logs its own failures, so only the two cases that never reach it are
            // logged here.
            if (!target || !text) Log::Error("cannot load data table '" + name + "': " + error);
            fail(name, error, data);
            return;
        }
        auto e = std::make_shared<LoadDataTableSuccessEventArgs>();
        e->DataTableAssetName = name;
        e->Duration = duration;
        e->UserData = data;
        events.Fire(nullptr, std::move(e));
    };
    callbacks.failure = [fail](const std::string& name, const std::string& error, const UserData& data) {
        Log::Error("cannot load data table '" + name + "': " + error);
        fail(name, error, data);
    };
    resources.LoadAsset(assetName, priority, std::move(callbacks), std::move(userData));
}

}  // namespace Platform
