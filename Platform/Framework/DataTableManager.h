#pragma once
// The table manager: owns every data table, keyed by row class and table name (the unnamed
// table of a row class has the name ""). Row classes can be registered under a text name, so
// that a table can be created from a name read at run time ("Zolvex.DRCarDate").

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "Platform/Framework/DataTable.h"

namespace Platform {

class DataTableManager {
public:
    /// Makes an empty table of one row class with the given table name.
    using TableFactory = std::function<std::unique_ptr<DataTableBase>(std::string name)>;

    DataTableManager() = default;
    DataTableManager(const DataTableManager&) = delete;
    DataTableManager& operator=(const DataTableManager&) = delete;

    /// Registers row class T under `typeName` for the name-based operations (process-wide). The
    /// same pair again is harmless; a name already taken by another class is refused with a log line.
    template <class T>
    static bool RegisterRowType(std::string typeName) {
        return RegisterRowType(std::move(typeName), typeid(T), [](std::string name) -> std::unique_ptr<DataTableBase> {
            return std::make_unique<DataTable<T>>(std::move(name), RowTypeName<T>());
        });
    }
    /// True when a row class is registered under that name.
    static bool HasRowType(std::string_view typeName);
    /// The name T is registered under, or the compiler's name of T when it is not registered.
    template <class T>
    static std::string RowTypeName() {
        return RowTypeName(typeid(T));
    }

    /// Creates the table of row class T with that name; nullptr (and a log line) when it exists.
    template <class T>
    DataTable<T>* CreateDataTable(std::string name = "") {
        if (Find(typeid(T), name)) {
            ReportExisting(RowTypeName<T>(), name);
            return nullptr;
        }
        return static_cast<DataTable<T>*>(Add(std::make_unique<DataTable<T>>(std::move(name), RowTypeName<T>())));
    }
    /// Creates a table of the row class registered as `rowTypeName`; nullptr (and a log line) when
    /// no class has that name or the table exists.
    DataTableBase* CreateDataTable(std::string_view rowTypeName, std::string name = "");

    /// The table of row class T with that name, or nullptr.
    template <class T>
    DataTable<T>* GetDataTable(std::string_view name = "") const {
        return static_cast<DataTable<T>*>(Find(typeid(T), name));
    }
    /// The table of the row class registered as `rowTypeName` with that name, or nullptr.
    DataTableBase* GetDataTable(std::string_view rowTypeName, std::string_view name) const;

    /// True when the table of row class T with that name exists.
    template <class T>
    bool HasDataTable(std::string_view name = "") const {
        return Find(typeid(T), name) != nullptr;
    }
    /// True when the table of the row class registered as `rowTypeName` with that name exists.
    bool HasDataTable(std::string_view rowTypeName, std::string_view name) const {
        return GetDataTable(rowTypeName, name) != nullptr;
    }

    /// Destroys the table of row class T with that name; false when there was none. Pointers to
    /// the table and its rows die with it.
    template <class T>
    bool DestroyDataTable(std::string_view name = "") {
        return Destroy(typeid(T), name);
    }

    /// Number of tables.
    int Count() const { return static_cast<int>(m_Tables.size()); }

private:
    using Key = std::pair<std::type_index, std::string>;

    static bool RegisterRowType(std::string typeName, std::type_index type, TableFactory factory);
    static std::string RowTypeName(std::type_index type);
    static void ReportExisting(const std::string& rowTypeName, std::string_view name);

    DataTableBase* Add(std::unique_ptr<DataTableBase> table);
    DataTableBase* Find(std::type_index type, std::string_view name) const;
    bool Destroy(std::type_index type, std::string_view name);

    std::map<Key, std::unique_ptr<DataTableBase>> m_Tables;
};

}  // namespace Platform
