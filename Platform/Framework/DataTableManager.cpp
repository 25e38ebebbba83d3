/*
 * Keeps two process-wide maps that tie row class names to types and factories, and a per-manager
 * map that owns the tables. Operations by name first resolve the text to a type through
 * FindRowType and then use the same Find and Add as the typed templates in the header. A row class
 * must therefore be registered before it can be used by name, while the typed calls work without
 * registration.
 */
#include "Platform/Framework/DataTableManager.h"

#include <unordered_map>

#include "Platform/Core/Log.h"

namespace Platform {

namespace {

struct RowTypeEntry {
    std::type_index type;
    DataTableManager::TableFactory factory;
};

// Process-wide: row classes are types, known for the whole run.
std::map<std::string, RowTypeEntry, std::less<>>& RowTypesByName() {
    // A function-local static is built on first use, so a registration made during static
    // initialisation finds the map ready. std::less<> lets FindRowType search with a string_view
    // without building a string.
    static std::map<std::string, RowTypeEntry, std::less<>> byName;
    return byName;
}

std::unordered_map<std::type_index, std::string>& NamesByRowType() {
    static std::unordered_map<std::type_index, std::string> byType;
    return byType;
}

const RowTypeEntry* FindRowType(std::string_view typeName) {
    auto it = RowTypesByName().find(typeName);
    return it == RowTypesByName().end() ? nullptr : &it->second;
}

std::string TableLabel(std::string_view rowTypeName, std::string_view name) {
    std::string label(rowTypeName);
    if (!name.empty()) {
        label += '.';
        label += name;
    }
    return label;
}

}  // namespace

bool DataTableManager::RegisterRowType(std::string typeName, std::type_index type, TableFactory factory) {
    if (const RowTypeEntry* entry = FindRowType(typeName)) {
        // Repeating a known pair succeeds and keeps the first factory.
        if (entry->type == type) return true;
        Log::Warn("data row class name '" + typeName + "' is already registered for another class; kept the first");
        return false;
    }
    // A class registered under a second name reports the newer one from here on, while both names
    // still resolve to it. This step copies typeName and must precede the next, which moves it
    // away.
    NamesByRowType().insert_or_assign(type, typeName);
    RowTypesByName().emplace(std::move(typeName), RowTypeEntry{type, std::move(factory)});
    return true;
}

bool DataTableManager::HasRowType(std::string_view typeName) { return FindRowType(typeName) != nullptr; }

std::string DataTableManager::RowTypeName(std::type_index type) {
    auto it = NamesByRowType().find(type);
    return it == NamesByRowType().end() ? std::string(type.name()) : it->second;
}

void DataTableManager::ReportExisting(const std::string& rowTypeName, std::string_view name) {
    Log::Warn("data table '" + TableLabel(rowTypeName, name) + "' already exists; not created again");
}

DataTableBase* DataTableManager::CreateDataTable(std::string_view rowTypeName, std::string name) {
    const RowTypeEntry* entry = FindRowType(rowTypeName);
    if (!entry) {
        Log::Warn("data table '" + TableLabel(rowTypeName, name) + "' not created: no row class is registered as '" +
                  std::string(rowTypeName) + "'");
        return nullptr;
    }
    // Tables are keyed by type, not by registered name, so two names for one class lead to the
    // same table.
    if (Find(entry->type, name)) {
        ReportExisting(std::string(rowTypeName), name);
        return nullptr;
    }
    return Add(entry->factory(std::move(name)));
}

DataTableBase* DataTableManager::GetDataTable(std::string_view rowTypeName, std::string_view name) const {
    const RowTypeEntry* entry = FindRowType(rowTypeName);
    return entry ? Find(entry->type, name) : nullptr;
}

DataTableBase* DataTableManager::Add(std::unique_ptr<DataTableBase> table) {
    // The key is taken from the table before the table is moved into the map.
    Key key{table->RowType(), table->Name()};
    // emplace would keep an existing table and return that one, so both CreateDataTable forms rule
    // out a taken key with Find first.
    return m_Tables.emplace(std::move(key), std::move(table)).first->second.get();
}

DataTableBase* DataTableManager::Find(std::type_index type, std::string_view name) const {
    auto it = m_Tables.find(Key{type, std::string(name)});
    return it == m_Tables.end() ? nullptr : it->second.get();
}

bool DataTableManager::Destroy(std::type_index type, std::string_view name) {
    // Erasing the entry destroys the table, as the map is its sole owner.
    return m_Tables.erase(Key{type, std::string(name)}) > 0;
}

}  // namespace Platform
