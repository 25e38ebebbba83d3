#pragma once
// Data rows: one record of a data table, keyed by an integer id, parsed either from a text line
// (tab-separated columns) or from the bytes of a binary row. Row classes read their columns through
// TextRowReader and BinaryReader (BinaryIO.h), which stop at the first bad value and say why.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Core/Object.h"

namespace Platform {

/// Why a row failed to parse: the 0-based column of the text line (-1 when not tied to a column)
/// and a message such as "'abc' is not a valid int".
struct DataRowError {
    int column = -1;
    std::string message;
};

/// Base of every data row class. A row is filled once by one of its parse operations and never
/// changed afterwards; the table owning it answers lookups by Id().
class DataRowBase : public Object {
public:
    /// The row's id, unique within its table.
    virtual int Id() const = 0;
    /// Fills the row from one text line; false with `error` set when a column is missing or bad.
    virtual bool ParseDataRow(std::string_view line, DataRowError& error) = 0;
    /// Fills the row from the bytes of one binary row; false with `error` set when they are bad.
    virtual bool ParseDataRow(std::span<const uint8_t> bytes, DataRowError& error) = 0;
    /// Hook for rows that derive extra properties after parsing; does nothing by default.
    virtual void GeneratePropertyArray() {}
};

/// Splits a text line at tabs into the column texts, each with the double quotes at both ends
/// removed (nothing else is trimmed).
std::vector<std::string_view> SplitDataRowColumns(std::string_view line);

/// Walks the row lines of a table text: lines end at CR, LF or CRLF; a leading byte-order mark,
/// empty lines and lines starting with '#' are skipped. Calls `row(line, lineNumber)` (1-based
/// in the file) for each other line; a call answering false stops the walk, and so the answer.
bool ForEachTableLine(std::string_view text, const std::function<bool(std::string_view line, int lineNumber)>& row);

/// Parses a whole column as an optionally signed decimal 32-bit int; false on anything else.
bool ParseDataInt(std::string_view text, int& value);
/// The same for a 64-bit int.
bool ParseDataInt(std::string_view text, int64_t& value);
/// Parses a whole column as a finite decimal float with '.' as the point, independent of locale.
bool ParseDataFloat(std::string_view text, float& value);
/// Parses "true" or "false" in any letter case.
bool ParseDataBool(std::string_view text, bool& value);

/// Reads the columns of one text line in order. The first failure (a missing column or a value
/// that does not parse) is written to the error and every later read is ignored, so a row class
/// can read all its columns and test Ok() once.
class TextRowReader {
public:
    /// Splits `line`; failures go to `error`, which must outlive the reader.
    TextRowReader(std::string_view line, DataRowError& error);

    /// Passes over the next column (which must exist).
    void Skip();
    /// Reads the next column as an int, a float, a bool or a string.
    void Read(int& value);
    void Read(float& value);
    void Read(bool& value);
    void Read(std::string& value);

    /// True while no read has failed.
    bool Ok() const { return m_Ok; }
    /// Ends the row: fails, naming the first column left over, when the line has more columns than
    /// were read. Answers Ok().
    bool End();
    /// Number of columns of the line.
    int ColumnCount() const { return static_cast<int>(m_Columns.size()); }
    /// Index of the column the next read takes.
    int NextColumn() const { return m_Next; }

private:
    /// The next column's text, or nullptr (and the error set) when it is missing or a read failed.
    const std::string_view* Next();
    void Fail(int column, std::string message);

    std::vector<std::string_view> m_Columns;
    DataRowError& m_Error;
    int m_Next = 0;
    bool m_Ok = true;
};

}  // namespace Platform
