/*
 * Checks the loading of data tables from text and from binary, and the manager that owns tables.
 * TestRow is the common row: its text overload reads tab-separated columns through TextRowReader,
 * its binary overload reads fields through BinaryReader, and EncodeRow writes that same binary
 * layout. DataTable splits its input into rows and lets the row class parse each one; a single bad
 * row fails the load and leaves the table empty. Readers report through a DataRowError, which the
 * table turns into a message with the table's name and the position.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Framework/BinaryIO.h"
#include "Platform/Framework/DataTableManager.h"

namespace Platform {
namespace {

// A row with one column of every kind: (unused), Id, (note), Name, Count, Scale, Flag.
class TestRow : public DataRowBase {
public:
    int Id() const override { return m_Id; }
    // Columns are taken by position, so the calls must follow the file's column order, skips
    // included. After a failure the later reads leave the first error in place, which is why one
    // Ok() at the end is enough.
    bool ParseDataRow(std::string_view line, DataRowError& error) override {
        TextRowReader columns(line, error);
        columns.Skip();
        columns.Read(m_Id);
        columns.Skip();
        columns.Read(name);
        columns.Read(count);
        columns.Read(scale);
        columns.Read(flag);
        return columns.Ok();
    }
    // The binary form has no unused or note column, so nothing is skipped. The order must match
    // EncodeRow.
    bool ParseDataRow(std::span<const uint8_t> bytes, DataRowError& error) override {
        BinaryReader fields(bytes, error);
        fields.Read(m_Id);
        fields.Read(name);
        fields.Read(count);
        fields.Read(scale);
        fields.Read(flag);
        return fields.Ok();
    }

    std::string name;
    int count = 0;
    float scale = 0.f;
    bool flag = false;

private:
    int m_Id = 0;
};

// Has the same columns but is a distinct type, which lets the manager tests tell tables apart by
// row class alone.
class OtherRow : public TestRow {};

// Must write the fields in the order the binary ParseDataRow reads them, as the bytes carry no
// field names.
std::vector<uint8_t> EncodeRow(int id, std::string_view name, int count, float scale, bool flag) {
    BinaryWriter row;
    row.Write(id);
    row.Write(name);
    row.Write(count);
    row.Write(scale);
    row.Write(flag);
    return row.Bytes();
}

TEST(DataRowText, IntFloatBoolColumns) {
    struct Case {
        std::string_view text;
        bool isInt;
        int intValue;
        bool isFloat;
        float floatValue;
    };
    // The whole text must be a number: "4x0" fails although it starts with one, and spaces are not
    // trimmed. 2147483648 is one past the largest int yet fine as a float, while 1e60 is too large
    // for a float.
    const Case cases[] = {
        {"42", true, 42, true, 42.f},
        {"-7", true, -7, true, -7.f},
        {"+5", true, 5, true, 5.f},
        {"2147483647", true, 2147483647, true, 2147483647.f},
        {"-2147483648", true, std::numeric_limits<int>::min(), true, -2147483648.f},
        {"2147483648", false, 0, true, 2147483648.f},
        {"1.25", false, 0, true, 1.25f},
        {"-0.5", false, 0, true, -0.5f},
        {".5", false, 0, true, 0.5f},
        {"1,5", false, 0, false, 0.f},
        {" 5", false, 0, false, 0.f},
        {"5 ", false, 0, false, 0.f},
        {"4x0", false, 0, false, 0.f},
        {"", false, 0, false, 0.f},
        {"+", false, 0, false, 0.f},
        {"+-1", false, 0, false, 0.f},
        {"nan", false, 0, false, 0.f},
        {"inf", false, 0, false, 0.f},
        {"1e60", false, 0, false, 0.f},
    };
    for (const Case& c : cases) {
        // 99 is not the value of any case, so a parser that writes before it fails would show.
        int i = 99;
        float f = 99.f;
        EXPECT_EQ(ParseDataInt(c.text, i), c.isInt) << "'" << c.text << "'";
        EXPECT_EQ(i, c.isInt ? c.intValue : 99) << "'" << c.text << "' must leave a failed int untouched";
        EXPECT_EQ(ParseDataFloat(c.text, f), c.isFloat) << "'" << c.text << "'";
        if (c.isFloat) {
            EXPECT_FLOAT_EQ(f, c.floatValue) << "'" << c.text << "'";
        }
    }

    bool b = false;
    EXPECT_TRUE(ParseDataBool("TrUe", b) && b);
    EXPECT_TRUE(ParseDataBool("FALSE", b) && !b);
    // Letter case is ignored, but numbers, other words, a leading space and trailing text are
    // refused.
    for (std::string_view bad : {"1", "yes", " true", "truex", ""}) EXPECT_FALSE(ParseDataBool(bad, b)) << bad;
}

TEST(DataRowText, SplitsAtTabsAndTrimsOnlyQuotes) {
    // Six columns come from five tabs. Quotes are stripped in runs from both ends, so two on each
    // side of x leave x, while the spaces inside the quotes stay.
    auto columns = SplitDataRowColumns("\t\" a b \"\t\"\"x\"\"\t\"\t\t");
    const std::vector<std::string_view> expected = {"", " a b ", "x", "", "", ""};
    EXPECT_EQ(columns, expected) << "a lone quote trims to nothing; a trailing tab leaves an empty last column";
}

TEST(DataRowText, ReaderStopsAtFirstFailureAndNamesColumn) {
    DataRowError error;
    TestRow row;
    // Counting starts at 0 with the empty text before the first tab, so 'lots' is column 4.
    // Columns 5 and 6 are bad as well but must not replace the first error.
    EXPECT_FALSE(row.ParseDataRow("\t1\tnote\tname\tlots\tbad-too\tmaybe", error));
    EXPECT_EQ(error.column, 4);
    EXPECT_EQ(error.message, "'lots' is not a valid int");

    // The error is reset so that column 4 from the first parse cannot be mistaken for this one's
    // result.
    error = {};
    // This line has only columns 0 and 1. Skipping a column needs it to exist just as reading
    // does.
    EXPECT_FALSE(row.ParseDataRow("\t1", error));
    EXPECT_EQ(error.column, 2) << "the first missing column is the note";
    EXPECT_NE(error.message.find("missing column 2"), std::string::npos) << error.message;
}

class DataTableText : public ::testing::Test {
protected:
    // With an empty name the table is reported as plain 'Test.Row', as the error texts below show.
    DataTable<TestRow> table{"", "Test.Row"};
    std::string error;
};

TEST_F(DataTableText, ReadsRowsInFileOrderSkippingHeadersAndEmptyLines) {
    // Mixes the line endings \r\n, \n and \r, and leaves the last line without one. Comment lines
    // may stand between rows, and columns after the flag are ignored because the row never reads
    // them.
    const std::string text =
        "#\tId\t\tName\tCount\tScale\tFlag\r\n"
        "#\tint\t\tstring\tint\tfloat\tbool\r\n"
        "\t30\tnote\t\"Third\"\t3\t0.5\ttrue\r\n"
        "\r\n"
        "\t10\t\t Spaced \t-1\t2\tFALSE\textra\tcolumns\n"
        "# a comment between rows\n"
        "\n"
        "\t20\tanother note\tSecond\t+2\t-1.25\tFalse\r"
        "\r"
        "#\tlast comment";
    ASSERT_TRUE(table.ParseData(text, &error)) << error;
    ASSERT_EQ(table.Count(), 3);

    // Rows come back in file order, 30, 10, 20, not sorted by id.
    auto rows = table.GetAllDataRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->Id(), 30);
    EXPECT_EQ(rows[1]->Id(), 10);
    EXPECT_EQ(rows[2]->Id(), 20);

    const TestRow* row = table.GetDataRow(10);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, " Spaced ");
    EXPECT_EQ(row->count, -1);
    EXPECT_FLOAT_EQ(row->scale, 2.f);
    EXPECT_FALSE(row->flag);
    EXPECT_EQ(table[30]->name, "Third");
    EXPECT_FLOAT_EQ(table[20]->scale, -1.25f);
    EXPECT_TRUE(table.HasDataRow(20));
    EXPECT_FALSE(table.HasDataRow(40));
    EXPECT_EQ(table.GetDataRow(40), nullptr);
    // An unknown id gives null from the index operator as well, with no row added.
    EXPECT_EQ(table[0], nullptr);
}

TEST_F(DataTableText, EmptyTextAndByteOrderMarkAreFine) {
    EXPECT_TRUE(table.ParseData(std::string_view(""), &error));
    EXPECT_EQ(table.Count(), 0);
    // Without the byte order mark removed, the first line would not start with '#' and would be
    // parsed as a row, failing on 'header' as its id.
    EXPECT_TRUE(table.ParseData("\xEF\xBB\xBF#\theader\n\t1\t\ta\t1\t1\ttrue\n", &error)) << error;
    EXPECT_EQ(table.Count(), 1);
}

TEST_F(DataTableText, BadRowFailsTheWholeLoadNamingTableLineAndColumn) {
    struct Case {
        const char* badLine;
        const char* expected;
    };
    // The bad row is on line 4 whatever the line endings are: two headers and an empty line precede it.
    const Case cases[] = {
        {"\t5\t\tname\t4x0\t1\ttrue", "table 'Test.Row' line 4 column 4: '4x0' is not a valid int"},
        {"\tfive\t\tname\t4\t1\ttrue", "table 'Test.Row' line 4 column 1: 'five' is not a valid int"},
        {"\t5\t\tname\t4\t1,5\ttrue", "table 'Test.Row' line 4 column 5: '1,5' is not a valid float"},
        {"\t5\t\tname\t4\t1\tyes", "table 'Test.Row' line 4 column 6: 'yes' is not a valid bool"},
        {"\t5\t\tname\t4\t1", "table 'Test.Row' line 4 column 6: missing column 6"},
        {" ", "table 'Test.Row' line 4 column 1: missing column 1"},
    };
    for (std::string_view newline : {"\n", "\r", "\r\n"}) {
        for (const Case& c : cases) {
            std::string good = "\t1\t\tfirst\t1\t1\ttrue";
            std::string text = "#h" + std::string(newline) + good + std::string(newline) + std::string(newline) + c.badLine +
                               std::string(newline) + "\t2\t\tlast\t2\t2\tfalse";
            // The table is filled first, so the zero count below shows that a failed load drops
            // the earlier contents as well as the good row read before the error.
            ASSERT_TRUE(table.ParseData(good, &error));
            LogCapture cap;
            EXPECT_FALSE(table.ParseData(text, &error));
            // rfind with position 0 tests for a prefix, which leaves the message free to go on
            // after the expected part.
            EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
            EXPECT_EQ(table.Count(), 0) << "a failed load leaves the table empty";
            EXPECT_FALSE(table.HasDataRow(1));
            EXPECT_TRUE(cap.Contains({"Test.Row", "line 4"}));
        }
    }
}

TEST_F(DataTableText, DuplicateIdFailsNamingIdAndBothLines) {
    EXPECT_FALSE(table.ParseData("\t7\t\ta\t1\t1\ttrue\n#\n\t8\t\tb\t1\t1\ttrue\n\t7\t\tc\t1\t1\ttrue\n", &error));
    EXPECT_EQ(error, "table 'Test.Row' line 4: duplicate id 7 (first on line 1)");
    EXPECT_EQ(table.Count(), 0);
}

TEST(BinaryIO, SevenBitEncodedInts) {
    struct Case {
        int value;
        std::vector<uint8_t> bytes;
    };
    // Each byte holds seven bits, lowest group first, with the high bit set when more follow. 300
    // is 2 * 128 + 44, so it becomes 0x2C | 0x80 = 0xAC, then 0x02. -1 is written as its 32-bit
    // pattern: four full groups cover 28 bits and the last byte holds the remaining four, 0x0F.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {10001, {0x91, 0x4E}},
        {std::numeric_limits<int>::max(), {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const Case& c : cases) {
        BinaryWriter writer;
        writer.Write7BitEncodedInt(c.value);
        EXPECT_EQ(writer.Bytes(), c.bytes) << c.value;

        DataRowError error;
        BinaryReader reader(c.bytes, error);
        int value = 12345;
        reader.Read7BitEncodedInt(value);
        EXPECT_TRUE(reader.Ok()) << error.message;
        // AtEnd shows that the reader consumed exactly the bytes the writer made.
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(value, c.value);
    }
}

TEST(BinaryIO, InvalidAndTruncatedInput) {
    // A 32-bit value needs at most five groups. The fifth byte here still asks for more, so the
    // reader must give up instead of going on to the sixth.
    const std::vector<uint8_t> sixGroups = {0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
    DataRowError error;
    BinaryReader tooLong(sixGroups, error);
    int value = 0;
    tooLong.Read7BitEncodedInt(value);
    EXPECT_FALSE(tooLong.Ok());
    EXPECT_EQ(error.message, "7 bit encoded int is invalid.");

    struct Case {
        std::vector<uint8_t> bytes;
        const char* what;
    };
    // Each entry ends one field later than the one before: id, string length, string bytes, float,
    // bool. Small ints take one byte and the float four, so the last entry is complete up to its
    // missing flag.
    const Case truncated[] = {
        {{}, "7 bit encoded int"},                             // no id
        {{0x01, 0x80}, "7 bit encoded int"},                   // string length cut
        {{0x01, 0x03, 'a', 'b'}, "string"},                    // string bytes cut
        {{0x01, 0x00, 0x02, 0x00, 0x00}, "float"},             // float cut
        {{0x01, 0x00, 0x02, 0x00, 0x00, 0x80, 0x3F}, "bool"},  // bool missing
    };
    for (const Case& c : truncated) {
        TestRow row;
        error = {};
        EXPECT_FALSE(row.ParseDataRow(std::span<const uint8_t>(c.bytes), error));
        EXPECT_NE(error.message.find("data ends"), std::string::npos) << error.message;
        EXPECT_NE(error.message.find(c.what), std::string::npos) << error.message;
    }
}

TEST(BinaryIO, RowRoundTrip) {
    // The name has multi-byte characters, so its length prefix must count bytes, not characters.
    auto bytes = EncodeRow(-3, "名字 x", 300, -2.5f, true);
    TestRow row;
    DataRowError error;
    ASSERT_TRUE(row.ParseDataRow(std::span<const uint8_t>(bytes), error)) << error.message;
    EXPECT_EQ(row.Id(), -3);
    EXPECT_EQ(row.name, "名字 x");
    EXPECT_EQ(row.count, 300);
    EXPECT_EQ(row.scale, -2.5f);
    EXPECT_TRUE(row.flag);

    // Id 1, an empty name, count 0, four zero bytes of float, then the flag as 0x7E.
    const uint8_t anyNonZeroIsTrue[] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7E};
    ASSERT_TRUE(row.ParseDataRow(std::span<const uint8_t>(anyNonZeroIsTrue), error));
    EXPECT_TRUE(row.flag);
}

TEST(DataTableBinary, ReadsLengthPrefixedRowsAndFailsWholeLoad) {
    DataTable<TestRow> table("Named", "Test.Row");
    BinaryWriter file;
    // WriteBlock puts the row's length in front of its bytes, which is how the table finds where
    // the next row starts.
    file.WriteBlock(EncodeRow(2, "two", 2, 2.f, false));
    file.WriteBlock(EncodeRow(1, "one", 1, 1.f, true));
    std::string error;
    ASSERT_TRUE(table.ParseData(std::span<const uint8_t>(file.Bytes()), &error)) << error;
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.GetAllDataRows()[0]->name, "two");
    EXPECT_EQ(table[1]->name, "one");

    // Losing one byte leaves the second row shorter than its length prefix says. The first row is
    // still whole, yet it must go too.
    std::vector<uint8_t> cut = file.Bytes();
    cut.pop_back();
    EXPECT_FALSE(table.ParseData(std::span<const uint8_t>(cut), &error));
    // Binary rows are numbered from 1 and located by byte offset, since there are no lines. The
    // full name joins row class and table name with a dot.
    EXPECT_EQ(error.rfind("table 'Test.Row.Named' row 2 (byte ", 0), 0u) << error;
    EXPECT_EQ(table.Count(), 0);

    BinaryWriter duplicate;
    duplicate.WriteBlock(EncodeRow(5, "a", 1, 1.f, true));
    duplicate.WriteBlock(EncodeRow(5, "b", 1, 1.f, true));
    EXPECT_FALSE(table.ParseData(std::span<const uint8_t>(duplicate.Bytes()), &error));
    EXPECT_NE(error.find("duplicate id 5 (first in row 1)"), std::string::npos) << error;

    // Here the length prefix itself cannot be read, so the load fails before it reaches a row.
    const uint8_t badLength[] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
    EXPECT_FALSE(table.ParseData(std::span<const uint8_t>(badLength), &error));
    EXPECT_NE(error.find("7 bit encoded int is invalid."), std::string::npos) << error;
    // This prefix is a well-formed encoding of -1, so it has to be refused by a separate check on
    // the length.
    const uint8_t negativeLength[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    EXPECT_FALSE(table.ParseData(std::span<const uint8_t>(negativeLength), &error));
    EXPECT_NE(error.find("row length -1 is invalid"), std::string::npos) << error;
}

TEST(DataTableManager, TablesAreKeyedByRowClassAndName) {
    DataTableManager manager;
    LogCapture cap;
    DataTable<TestRow>* unnamed = manager.CreateDataTable<TestRow>();
    DataTable<TestRow>* named = manager.CreateDataTable<TestRow>("X");
    // Unnamed again, but for another row class, so it does not clash with the first table.
    DataTable<OtherRow>* other = manager.CreateDataTable<OtherRow>();
    ASSERT_TRUE(unnamed && named && other);
    EXPECT_NE(static_cast<DataTableBase*>(unnamed), static_cast<DataTableBase*>(named));
    EXPECT_EQ(manager.Count(), 3);
    EXPECT_EQ(manager.GetDataTable<TestRow>(), unnamed);
    EXPECT_EQ(manager.GetDataTable<TestRow>("X"), named);
    // The name "X" exists for TestRow only; a lookup must match both halves of the key.
    EXPECT_EQ(manager.GetDataTable<OtherRow>("X"), nullptr);
    EXPECT_EQ(named->Name(), "X");
    EXPECT_EQ(cap.Count(LogLevel::Warn), 0u);

    // Creating a table under a taken key returns null with one warning and keeps the existing
    // table, instead of handing that one back.
    EXPECT_EQ(manager.CreateDataTable<TestRow>("X"), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warn), 1u);
    EXPECT_EQ(manager.Count(), 3);

    // The second call finds nothing left to destroy and reports false. The unnamed table of the
    // same class is untouched.
    EXPECT_TRUE(manager.DestroyDataTable<TestRow>("X"));
    EXPECT_FALSE(manager.DestroyDataTable<TestRow>("X"));
    EXPECT_FALSE(manager.HasDataTable<TestRow>("X"));
    EXPECT_TRUE(manager.HasDataTable<TestRow>());
    EXPECT_EQ(manager.Count(), 2);
}

TEST(DataTableManager, CreatesTablesByRegisteredRowClassName) {
    // Registration is static, so it is not tied to a manager and holds for managers created later,
    // such as the one below.
    ASSERT_TRUE(DataTableManager::RegisterRowType<TestRow>("Tests.TestRow"));
    EXPECT_TRUE(DataTableManager::RegisterRowType<TestRow>("Tests.TestRow")) << "registering again is harmless";
    LogCapture cap;
    // One name stands for one row class. A second class under it is refused and logged, and the
    // first stays registered.
    EXPECT_FALSE(DataTableManager::RegisterRowType<OtherRow>("Tests.TestRow"));
    EXPECT_TRUE(cap.Contains("Tests.TestRow"));
    EXPECT_TRUE(DataTableManager::HasRowType("Tests.TestRow"));
    EXPECT_EQ(DataTableManager::RowTypeName<TestRow>(), "Tests.TestRow");

    DataTableManager manager;
    // The caller gets the base type because the row class is known only by its name at run time.
    DataTableBase* table = manager.CreateDataTable("Tests.TestRow", "Cars");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->FullName(), "Tests.TestRow.Cars");
    EXPECT_EQ(manager.GetDataTable<TestRow>("Cars"), table) << "the typed and named views agree";
    EXPECT_EQ(manager.GetDataTable("Tests.TestRow", "Cars"), table);
    EXPECT_TRUE(manager.HasDataTable("Tests.TestRow", "Cars"));
    // Passing null for the error is allowed when the caller does not want the message.
    ASSERT_TRUE(table->ParseData("\t3\t\tc\t3\t3\ttrue", nullptr));
    EXPECT_EQ(manager.GetDataTable<TestRow>("Cars")->GetDataRow(3)->name, "c");

    // Clears the earlier messages so that the check below sees just what these two failed
    // creations log.
    cap.Clear();
    EXPECT_EQ(manager.CreateDataTable("Tests.TestRow", "Cars"), nullptr);
    EXPECT_EQ(manager.CreateDataTable("Tests.NoSuchRow"), nullptr);
    EXPECT_TRUE(cap.Contains({"Tests.NoSuchRow", "no row class"}));
    EXPECT_EQ(manager.GetDataTable("Tests.NoSuchRow", ""), nullptr);
    EXPECT_EQ(manager.Count(), 1);
}

}  // namespace
}  // namespace Platform
