/*
 * Fills a table from text or binary data in two stages. Both ParseData forms build rows through
 * CreateRow into a PendingRows object, checking each parse and each id, and touch the table itself
 * at the end: Adopt swaps the finished rows in, or Fail empties the table and reports why. The
 * rows from before a load therefore stay in place while the new ones are parsed. After a load,
 * m_Rows owns the rows in file order and m_ById points into them for FindRow.
 */
#include "Platform/Framework/DataTable.h"

#include "Platform/Core/Log.h"
#include "Platform/Framework/BinaryIO.h"

namespace Platform {

namespace {

// The rows of one load, collected apart from the table so that a failed load leaves nothing.
struct PendingRows {
    std::vector<std::unique_ptr<DataRowBase>> rows;
    std::unordered_map<int, int> placeOfId;  // id -> line (text) or row number (binary)
};

}  // namespace

DataTableBase::DataTableBase(std::string name, std::string rowTypeName)
    : m_Name(std::move(name)), m_RowTypeName(std::move(rowTypeName)) {}

std::string DataTableBase::FullName() const { return m_Name.empty() ? m_RowTypeName : m_RowTypeName + "." + m_Name; }

void DataTableBase::RemoveAllDataRows() {
    m_Rows.clear();
    m_ById.clear();
}

const DataRowBase* DataTableBase::FindRow(int id) const {
    auto it = m_ById.find(id);
    return it == m_ById.end() ? nullptr : it->second;
}

// The index holds raw pointers to rows owned by m_Rows. Moving the vector of unique_ptr leaves the
// row objects at their addresses, so both containers must be replaced together but no row is
// copied.
void DataTableBase::Adopt(std::vector<std::unique_ptr<DataRowBase>> rows) {
    RemoveAllDataRows();
    m_Rows = std::move(rows);
    m_ById.reserve(m_Rows.size());
    for (const auto& row : m_Rows) m_ById.emplace(row->Id(), row.get());
}

bool DataTableBase::Fail(const std::string& message, std::string* error) {
    RemoveAllDataRows();
    Log::Error(message);
    if (error) *error = message;
    return false;
}

bool DataTableBase::ParseData(std::string_view text, std::string* error) {
    const std::string where = "table '" + FullName() + "' line ";
    PendingRows pending;
    std::string failure;
    // The lambda writes `failure` before it returns false, so the Fail call below has the complete
    // message to report.
    bool ok = ForEachTableLine(text, [&](std::string_view line, int lineNumber) {
        std::unique_ptr<DataRowBase> row = CreateRow();
        DataRowError rowError;
        if (!row->ParseDataRow(line, rowError)) {
            failure = where + std::to_string(lineNumber);
            // A negative column means the row parse named no column, so the message then gives the
            // line alone.
            if (rowError.column >= 0) failure += " column " + std::to_string(rowError.column);
            failure += ": " + (rowError.message.empty() ? std::string("row does not parse") : rowError.message);
            return false;
        }
        row->GeneratePropertyArray();
        // On a duplicate, emplace keeps the earlier entry, so it->second is still the line where
        // the id first appeared.
        auto [it, added] = pending.placeOfId.emplace(row->Id(), lineNumber);
        if (!added) {
            failure = where + std::to_string(lineNumber) + ": duplicate id " + std::to_string(row->Id()) + " (first on line " +
                      std::to_string(it->second) + ")";
            return false;
        }
        pending.rows.push_back(std::move(row));
        return true;
    });
    if (!ok) return Fail(failure, error);
    Adopt(std::move(pending.rows));
    return true;
}

bool DataTableBase::ParseData(std::span<const uint8_t> bytes, std::string* error) {
    const std::string where = "table '" + FullName() + "' row ";
    PendingRows pending;
    DataRowError readError;
    BinaryReader reader(bytes, readError);
    int rowNumber = 0;
    // Each pass reads one length and that many bytes. With a first row of 3 bytes, its length
    // takes byte 0 and its data bytes 1 to 3, so row 2 is reported at byte 4.
    while (!reader.AtEnd()) {
        ++rowNumber;
        const size_t offset = reader.Position();
        const std::string place = where + std::to_string(rowNumber) + " (byte " + std::to_string(offset) + ")";
        int length = 0;
        reader.Read7BitEncodedInt(length);
        // Checked before the cast to size_t below, which would turn -1 into a huge count.
        if (reader.Ok() && length < 0) return Fail(place + ": row length " + std::to_string(length) + " is invalid", error);
        std::span<const uint8_t> rowBytes;
        if (reader.Ok()) reader.ReadBytes(static_cast<size_t>(length), rowBytes);
        // One test covers both reads: the body is skipped once the length has failed, and the
        // reader was built on readError, which supplies the reason.
        if (!reader.Ok()) return Fail(place + ": " + readError.message, error);

        std::unique_ptr<DataRowBase> row = CreateRow();
        DataRowError rowError;
        if (!row->ParseDataRow(rowBytes, rowError)) {
            return Fail(place + ": " + (rowError.message.empty() ? std::string("row does not parse") : rowError.message), error);
        }
        row->GeneratePropertyArray();
        auto [it, added] = pending.placeOfId.emplace(row->Id(), rowNumber);
        if (!added) {
            return Fail(
                place + ": duplicate id " + std::to_string(row->Id()) + " (first in row " + std::to_string(it->second) + ")",
                error);
        }
        pending.rows.push_back(std::move(row));
    }

    Adopt(std::move(pending.rows));
    return true;
}

}  // namespace Platform
