#pragma once
// Data tables: the rows of one row class, in file order, looked up by id. A table is filled from
// the text of a table file or from a binary table; either load is all or nothing.
//
// Text tables: lines end at CR, LF or CRLF; empty lines and lines whose first character is '#'
// are skipped; every other line is one row, handed to the row class's text parse.
// Binary tables: a sequence of rows, each a 7-bit encoded byte count and that many bytes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Platform/Framework/DataRow.h"

namespace Platform {

/// The row-class-independent part of a table: its names, its rows and the two parse operations.
/// The asset loader reads a table's file and hands the contents to ParseData.
class DataTableBase {
public:
    DataTableBase(std::string name, std::string rowTypeName);
    virtual ~DataTableBase() = default;
    DataTableBase(const DataTableBase&) = delete;
    DataTableBase& operator=(const DataTableBase&) = delete;

    /// The table's own name; empty for the unnamed table of a row class.
    const std::string& Name() const { return m_Name; }
    /// The name of the row class (the name it was registered under).
    const std::string& RowTypeName() const { return m_RowTypeName; }
    /// The row class name, followed by "." and the table name when the table has one; used in messages.
    std::string FullName() const;
    /// The row class the table holds.
    virtual std::type_index RowType() const = 0;
    /// A new, empty row of the table's row class.
    virtual std::unique_ptr<DataRowBase> CreateRow() const = 0;

    /// Number of rows.
    int Count() const { return static_cast<int>(m_Rows.size()); }

    /// Replaces the rows with those of a text table. On a bad row or a duplicate id the table is
    /// left empty, the reason (table, 1-based line, column) goes to `error` (when given) and to
    /// the log, and the answer is false.
    bool ParseData(std::string_view text, std::string* error);
    /// Replaces the rows with those of a binary table; failures as for the text form, naming the
    /// 1-based row and its byte offset.
    bool ParseData(std::span<const uint8_t> bytes, std::string* error);

    /// Removes every row.
    void RemoveAllDataRows();

protected:
    /// The row with that id, or nullptr.
    const DataRowBase* FindRow(int id) const;
    /// The rows in file order.
    const std::vector<std::unique_ptr<DataRowBase>>& Rows() const { return m_Rows; }

private:
    /// Makes `rows` (already checked for duplicate ids) the table's rows.
    void Adopt(std::vector<std::unique_ptr<DataRowBase>> rows);
    /// Empties the table, reports `message` and answers false.
    bool Fail(const std::string& message, std::string* error);

    std::string m_Name;
    std::string m_RowTypeName;
    std::vector<std::unique_ptr<DataRowBase>> m_Rows;
    std::unordered_map<int, const DataRowBase*> m_ById;
};

/// A table of rows of class T (a DataRowBase with a default constructor).
template <class T>
class DataTable final : public DataTableBase {
    static_assert(std::is_base_of_v<DataRowBase, T>, "a data table holds data rows");
    static_assert(std::is_default_constructible_v<T>, "a data row class needs a default constructor");

public:
    using DataTableBase::DataTableBase;

    std::type_index RowType() const override { return typeid(T); }
    std::unique_ptr<DataRowBase> CreateRow() const override { return std::make_unique<T>(); }

    /// The row with that id, or nullptr when there is none.
    const T* GetDataRow(int id) const { return static_cast<const T*>(FindRow(id)); }
    /// True when a row has that id.
    bool HasDataRow(int id) const { return FindRow(id) != nullptr; }
    /// Every row, in file order.
    std::vector<const T*> GetAllDataRows() const {
        std::vector<const T*> rows;
        rows.reserve(Rows().size());
        for (const auto& row : Rows()) rows.push_back(static_cast<const T*>(row.get()));
        return rows;
    }
    /// The row with that id, or nullptr.
    const T* operator[](int id) const { return GetDataRow(id); }
};

}  // namespace Platform
