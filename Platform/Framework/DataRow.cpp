/*
 * Turns table text into lines, lines into columns and columns into typed values. The line walker
 * hands each row line to a callback, which can split it directly or read it through the row
 * reader. The parse functions accept a column only as a whole and leave the target untouched on
 * failure. The row reader adds a position and a lasting failure state on top of them. Columns are
 * views into the caller's text, which must stay alive while they are used.
 */
#include "Platform/Framework/DataRow.h"

#include <charconv>
#include <cmath>

namespace Platform {

namespace {

constexpr char kColumnSeparator = '\t';
constexpr char kQuote = '"';

// Removes whole runs of quotes at either end, paired or not, and keeps those inside: ""a"b"
// becomes a"b. Text made only of quotes becomes empty.
std::string_view TrimQuotes(std::string_view text) {
    size_t first = text.find_first_not_of(kQuote);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kQuote);
    return text.substr(first, last - first + 1);
}

// from_chars takes a leading '-' but not a '+': drop the '+' only when a digit or point follows,
// so "+-1" stays invalid.
std::string_view StripPlus(std::string_view text) {
    // A lone "+" is left as it is and then rejected by from_chars.
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-' && text[1] != '+') return text.substr(1);
    return text;
}

// Only the first argument is folded to lower case, so the word must be passed in lower case.
// Folding covers just A to Z and does not depend on the locale.
bool EqualsNoCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

}  // namespace

// Yields one column more than there are tabs, so empty columns keep their place: a, tab, tab, b
// gives three columns, and an empty line gives one empty column.
std::vector<std::string_view> SplitDataRowColumns(std::string_view line) {
    std::vector<std::string_view> columns;
    size_t start = 0;
    while (true) {
        size_t tab = line.find(kColumnSeparator, start);
        if (tab == std::string_view::npos) {
            columns.push_back(TrimQuotes(line.substr(start)));
            return columns;
        }
        columns.push_back(TrimQuotes(line.substr(start, tab - start)));
        start = tab + 1;
    }
}

namespace {
template <class T>
bool ParseDecimal(std::string_view text, T& value) {
    text = StripPlus(text);
    if (text.empty()) return false;
    T parsed = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
    // The end test refuses trailing characters such as the "x" in "12x", and the error code
    // refuses values out of range, such as 2147483648 for a 32-bit int.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}
}  // namespace

bool ParseDataInt(std::string_view text, int& value) { return ParseDecimal(text, value); }
bool ParseDataInt(std::string_view text, int64_t& value) { return ParseDecimal(text, value); }

bool ParseDataFloat(std::string_view text, float& value) {
    text = StripPlus(text);
    if (text.empty()) return false;
    float parsed = 0.f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", so the finite test is what keeps them out of the
    // tables. Exponents are allowed: "1e3" gives 1000.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool ParseDataBool(std::string_view text, bool& value) {
    if (EqualsNoCase(text, "true")) {
        value = true;
        return true;
    }
    if (EqualsNoCase(text, "false")) {
        value = false;
        return true;
    }
    return false;
}

TextRowReader::TextRowReader(std::string_view line, DataRowError& error) : m_Columns(SplitDataRowColumns(line)), m_Error(error) {}

void TextRowReader::Fail(int column, std::string message) {
    m_Ok = false;
    m_Error.column = column;
    m_Error.message = std::move(message);
}

// The pointer goes into the column list, which is never changed after construction. The index
// moves on before the text is parsed, which is why the readers report a bad value at the index
// minus one.
const std::string_view* TextRowReader::Next() {
    if (!m_Ok) return nullptr;
    // With three columns the valid indexes are 0 to 2, so a fourth read reports column 3 as
    // missing.
    if (m_Next >= ColumnCount()) {
        Fail(m_Next,
             "missing column " + std::to_string(m_Next) + " (the line has " + std::to_string(ColumnCount()) + " columns)");
        return nullptr;
    }
    return &m_Columns[m_Next++];
}

void TextRowReader::Skip() { Next(); }

bool TextRowReader::End() {
    // Checked only while no read has failed, so an earlier error is kept. A row that reads three
    // of five columns reports extra column 3.
    if (m_Ok && m_Next < ColumnCount()) {
        Fail(m_Next, "extra column " + std::to_string(m_Next) + " (the line has " + std::to_string(ColumnCount()) +
                         " columns, the row reads " + std::to_string(m_Next) + ")");
    }
    return m_Ok;
}

void TextRowReader::Read(int& value) {
    const std::string_view* text = Next();
    if (text && !ParseDataInt(*text, value)) Fail(m_Next - 1, Quoted(*text) + " is not a valid int");
}

void TextRowReader::Read(float& value) {
    const std::string_view* text = Next();
    if (text && !ParseDataFloat(*text, value)) Fail(m_Next - 1, Quoted(*text) + " is not a valid float");
}

void TextRowReader::Read(bool& value) {
    const std::string_view* text = Next();
    if (text && !ParseDataBool(*text, value)) Fail(m_Next - 1, Quoted(*text) + " is not a valid bool");
}

// Any text is a valid string, an empty one included, so only a missing column can fail here.
void TextRowReader::Read(std::string& value) {
    const std::string_view* text = Next();
    if (text) value.assign(*text);
}

bool ForEachTableLine(std::string_view text, const std::function<bool(std::string_view line, int lineNumber)>& row) {
    // Text assets may be saved with a byte-order mark; it is encoding, not content.
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Steps over the second half of a CRLF pair, which would otherwise count as an empty line
        // and push later line numbers up.
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
        // Counted before the skip test, so comments and blank lines still count and the number
        // matches what an editor shows.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        if (!row(line, lineNumber)) return false;
    }
    return true;
}

}  // namespace Platform
