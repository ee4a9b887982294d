/*
 * Checks the dBase file of a result byte by byte: header, field descriptors, records and end
 * marker, then the handling of values too wide for their field and of writes that fail. As with
 * the ASCII file, the shared state (ResultSeries, plotOnView, effect_on) decides which fields
 * exist and must be set before Written() is called. The helpers find a record through the lengths
 * stored in the file's own header, so they work for any list of fields. WriteDbfBlocks takes the
 * writing function as an argument, which lets a test cut a write short without a real disk. The
 * last test reads the file with a Python library and compares it with the ASCII text.
 */
#include "display/DbfFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "display/AsciiFile.h"
#include "model/DataSets.h"
#include "model/FixedText.h"
#include "model/ModelState.h"
#include "platform/Platform.h"
#include "protocols/BolusInfusion.h"
#include "protocols/PlotOnView.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

namespace {

// A fixed date makes the header predictable, and its year, month and day bytes (4, 3, 5) all
// differ, so swapped ones would show.
const QDate kFifthOfMarch2004(2004, 3, 5);

unsigned Byte(const std::string& bytes, size_t at) {
    // The cast matters where char is signed: a byte such as 0xA1 would otherwise become a huge
    // unsigned number. at() throws when the file is too short instead of reading past its end.
    return static_cast<unsigned char>(bytes.at(at));
}

unsigned LittleEndian(const std::string& bytes, size_t at, int size) {
    unsigned value = 0;
    // Starts with the highest byte, which is stored last: A1 00 gives 0, then 0 * 256 + 161 = 161.
    for (int i = size - 1; i >= 0; --i) {
        value = value * 256 + Byte(bytes, at + i);
    }
    return value;
}

class DbfFileTest : public ProgramStateTest {
  protected:
    std::string Written(QDate today = kFifthOfMarch2004) {
        const auto path = (TempDir() / "RUN.DBF").string();
        WriteDbfFile(*ResultSeries, path, today);
        return ReadFile(path);
    }
    // The field texts of record m (after its deletion flag).
    static std::string RecordTexts(const std::string& bytes, unsigned m) {
        const unsigned headerLength = LittleEndian(bytes, 8, 2);
        const unsigned recordLength = LittleEndian(bytes, 10, 2);
        // The deletion flag is a space for a record in use. It counts in the record length, hence
        // the + 1 and - 1 below to get at the texts alone.
        EXPECT_EQ(0x20u, Byte(bytes, headerLength + m * recordLength)) << "flag of record " << m;
        return bytes.substr(headerLength + m * recordLength + 1, recordLength - 1);
    }
    // The descriptor of field i: its name, type, length and decimal count.
    static std::string Descriptor(const std::string& bytes, int i) {
        // The general header takes the first 32 bytes and each descriptor another 32, so field 3
        // starts at 128.
        return bytes.substr(32 + 32 * i, 32);
    }
};

std::string ExpectedDescriptor(const std::string& name, int length) {
    std::string d(32, '\0');
    // replace overwrites the first characters and keeps the length at 32, so the rest of the name
    // stays zero; insert would shift the bytes set below.
    d.replace(0, name.size(), name);
    d[11] = 'N';
    d[16] = static_cast<char>(length);
    // Six decimals are declared for every field, even for TIME, which is written as a whole
    // number, and for the rate, which has four.
    d[17] = 6;
    return d;
}

TEST_F(DbfFileTest, SingleDoseWithTheDefaultSet) {
    RunPreset(kSingleDosePreset);
    plotOnView = {kSingleDose, 0, ""};
    const std::string bytes = Written();
    // 161 is the header (32, four descriptors of 32 and an end byte), 39 a record (flag, 8 for the
    // minute, three fields of 10), and the last 1 the end-of-file marker.
    EXPECT_EQ(161u + 121u * 39u + 1u, bytes.size());
    EXPECT_EQ(0x03u, Byte(bytes, 0));
    EXPECT_EQ(4u, Byte(bytes, 1));
    EXPECT_EQ(3u, Byte(bytes, 2));
    EXPECT_EQ(5u, Byte(bytes, 3));
    EXPECT_EQ(121u, LittleEndian(bytes, 4, 4));
    EXPECT_EQ(161u, LittleEndian(bytes, 8, 2));
    EXPECT_EQ(39u, LittleEndian(bytes, 10, 2));
    EXPECT_EQ(std::string(20, '\0'), bytes.substr(12, 20));
    EXPECT_EQ(ExpectedDescriptor("TIME", 8), Descriptor(bytes, 0));
    EXPECT_EQ(ExpectedDescriptor("CONC_1", 10), Descriptor(bytes, 1));
    EXPECT_EQ(ExpectedDescriptor("CONC_2", 10), Descriptor(bytes, 2));
    EXPECT_EQ(ExpectedDescriptor("To4", 10), Descriptor(bytes, 3));
    // Byte 160 is the last of the header; the first record's flag follows it directly.
    EXPECT_EQ(0x0Du, Byte(bytes, 160));
    EXPECT_EQ(0x20u, Byte(bytes, 161));
    // Fields stand side by side with no separator. 100.000000 fills its 10 characters and so
    // touches the zero before it; only the widths tell where a field begins.
    EXPECT_EQ("       0 15.000000  0.000000100.000000", RecordTexts(bytes, 0));
    EXPECT_EQ("     120", RecordTexts(bytes, 120).substr(0, 8));
    for (unsigned m = 0; m <= 120; ++m) {
        RecordTexts(bytes, m);  // checks every deletion flag
    }
    // The last record is followed directly by the end-of-file marker.
    EXPECT_EQ(RecordTexts(bytes, 120) + "\x1A", bytes.substr(bytes.size() - 39));
}

TEST_F(DbfFileTest, ConstantConcentrationWithTheMaratheSet) {
    TResultSeries& s = NewResultSeries();
    s.last_index = 120;
    s.plasma[1] = 2.5;
    s.deep[1] = 1.0;
    s.effect[1] = 0.5;
    NewRateSeries()[1] = 105;  // 1.5 mg/kg per hour
    effect_on = 1;
    plotOnView = {kConstantConcentration, 3, ""};
    const std::string bytes = Written();
    // Six fields: 32 + 6 * 32 + 1 = 225 for the header, and 1 + 8 + 5 * 10 = 59 for a record.
    EXPECT_EQ(225u, LittleEndian(bytes, 8, 2));
    EXPECT_EQ(59u, LittleEndian(bytes, 10, 2));
    EXPECT_EQ(225u + 121u * 59u + 1u, bytes.size());
    EXPECT_EQ(ExpectedDescriptor("EFFECT", 10), Descriptor(bytes, 3));
    EXPECT_EQ(ExpectedDescriptor("To4", 10), Descriptor(bytes, 4));
    EXPECT_EQ(ExpectedDescriptor("INF_RATE", 10), Descriptor(bytes, 5));
    EXPECT_EQ(0x0Du, Byte(bytes, 224));
    // The response follows the effect site; the rate has 4 decimals though its descriptor
    // says 6.
    EXPECT_EQ("       1  2.500000  1.000000  0.500000 79.101371    1.5000", RecordTexts(bytes, 1));
}

struct FieldsCase {
    const char* what;
    int32_t tag;
    uint8_t effect;
    uint8_t protocol;
    std::vector<std::string> names;
};
void PrintTo(const FieldsCase& c, std::ostream* os) {
    *os << c.what;
}

class DbfFieldsTest : public DbfFileTest, public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(DbfFieldsTest, FieldListAndSizes) {
    const FieldsCase& c = GetParam();
    // A last index of 9 gives ten records, minutes 0 to 9.
    NewResultSeries().last_index = 9;
    // Made for every row, although only the constant concentration rows have a field for it; the
    // others must leave it out.
    NewRateSeries();
    effect_on = c.effect;
    plotOnView = {c.protocol, c.tag, ""};
    const std::string bytes = Written();
    const unsigned n = c.names.size();
    // With five names the header is 32 * 6 + 1 = 193 bytes, a record 1 + 8 + 40 = 49, and the file
    // 193 + 490 + 1 = 684. These are ASSERTs because the checks after them rely on the layout.
    ASSERT_EQ(32u * (n + 1) + 1, LittleEndian(bytes, 8, 2));
    ASSERT_EQ(1u + 8u + 10u * (n - 1), LittleEndian(bytes, 10, 2));
    EXPECT_EQ(10u, LittleEndian(bytes, 4, 4));
    EXPECT_EQ(32u * (n + 1) + 1 + 10 * (1 + 8 + 10 * (n - 1)) + 1, bytes.size());
    for (unsigned i = 0; i < n; ++i) {
        EXPECT_EQ(ExpectedDescriptor(c.names[i], i == 0 ? 8 : 10), Descriptor(bytes, i));
    }
    EXPECT_EQ(0x0Du, Byte(bytes, 32 + 32 * n));
    EXPECT_EQ(0x1Au, Byte(bytes, bytes.size() - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DbfFieldsTest,
    ::testing::Values(
        FieldsCase{"Hull", 0, 0, kSingleDose, {"TIME", "CONC_1", "CONC_2", "To4"}},
        FieldsCase{"HullRequestId", 1, 0, kTwoDoses, {"TIME", "CONC_1", "CONC_2", "To4"}},
        FieldsCase{"AlternateHullCustomProtocol",
                   2,
                   0,
                   kCustomProtocol,
                   {"TIME", "CONC_1", "CONC_2", "To4"}},
        FieldsCase{"HullConstantConcentration",
                   0,
                   0,
                   kConstantConcentration,
                   {"TIME", "CONC_1", "CONC_2", "To4", "INF_RATE"}},
        FieldsCase{"Marathe", 3, 1, kSingleDose, {"TIME", "CONC_1", "CONC_2", "EFFECT", "To4"}},
        FieldsCase{"CustomWithoutEffect", 4, 0, kSingleDose, {"TIME", "CONC_1", "CONC_2"}},
        FieldsCase{
            "CustomWithEffect", 4, 1, kCustomProtocol, {"TIME", "CONC_1", "CONC_2", "EFFECT"}},
        FieldsCase{"CustomWithoutEffectConstantConcentration",
                   4,
                   0,
                   kConstantConcentration,
                   {"TIME", "CONC_1", "CONC_2", "INF_RATE"}},
        FieldsCase{"CustomWithEffectConstantConcentration",
                   4,
                   1,
                   kConstantConcentration,
                   {"TIME", "CONC_1", "CONC_2", "EFFECT", "INF_RATE"}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.what); });

TEST_F(DbfFileTest, DateBytesComeFromTheDate) {
    NewResultSeries();
    // The length 4 is given so that a zero byte inside the literal, as for the year 2000, does not
    // end the string.
    EXPECT_EQ(std::string("\x03\x04\x03\x05", 4), Written(kFifthOfMarch2004).substr(0, 4));
    // The year is stored as its last two digits: 1999 gives 99 (0x63), while 2000 gives 0.
    EXPECT_EQ(std::string("\x03\x63\x0C\x1F", 4), Written(QDate(1999, 12, 31)).substr(0, 4));
    EXPECT_EQ(std::string("\x03\x00\x01\x01", 4), Written(QDate(2000, 1, 1)).substr(0, 4));
}

TEST_F(DbfFileTest, TodayIsTheDefaultDate) {
    NewResultSeries();
    const auto path = (TempDir() / "RUN.DBF").string();
    // Taken before the file is written and compared again afterwards, so a run that passes
    // midnight does not fail.
    const QDate before = QDate::currentDate();
    WriteDbfFile(*ResultSeries, path);
    const std::string bytes = ReadFile(path);
    // Adding 2000 restores the full year, as the byte holds only two of its digits.
    const QDate written(static_cast<int>(2000 + Byte(bytes, 1)), static_cast<int>(Byte(bytes, 2)),
                        static_cast<int>(Byte(bytes, 3)));
    EXPECT_TRUE(written == before || written == QDate::currentDate());
}

// A value whose text is wider than its field is written as dBase writes an overflow, the
// whole field of '*', never cut to another number; a text that just fits stays as it is, and
// negatives keep their sign.
TEST_F(DbfFileTest, TooWideValuesFillTheirFieldWithStars) {
    struct Case {
        double value;
        const char* text;
    };
    // The width counts after rounding: 999.9999994 becomes 999.999999 and fits in 10 characters,
    // but 999.9999996 becomes 1000.000000, which has 11. A minus sign takes a place too, so
    // -99.999999 just fits and -100.000000 does not.
    const Case cases[] = {
        {12345.678, "**********"},  {999.9999994, "999.999999"}, {999.9999996, "**********"},
        {-99.999999, "-99.999999"}, {-100, "**********"},        {-0.25, " -0.250000"},
        {4.2e301, "**********"},
    };
    TResultSeries& s = NewResultSeries();
    s.last_index = std::size(cases) - 1;
    for (size_t m = 0; m < std::size(cases); ++m) {
        s.plasma[m] = cases[m].value;
        // The same value beside each case shows that an overflow leaves the next field in its
        // place.
        s.deep[m] = 0.5;
    }
    plotOnView.Tag = 4;
    const std::string bytes = Written();
    // Three fields, with neither effect site nor response: 32 + 3 * 32 + 1 = 129 and 1 + 8 + 20 =
    // 29.
    EXPECT_EQ(129u + std::size(cases) * 29u + 1u, bytes.size());
    for (size_t m = 0; m < std::size(cases); ++m) {
        EXPECT_EQ(IntegerText(m, 8) + cases[m].text + "  0.500000", RecordTexts(bytes, m))
            << cases[m].value;
    }
}

// The rate has 4 decimals, so its field holds up to 99999.9999 mg/kg per hour.
TEST_F(DbfFileTest, TooWideRateFillsItsFieldWithStars) {
    NewResultSeries().last_index = 1;
    TRateSeries& rates = NewRateSeries();
    // The series holds mg per hour and the file mg/kg per hour for 70 kg, so this is written as
    // 99999.9999, exactly 10 characters. The next one, 100000.0000, needs 11.
    rates[0] = 99999.9999 * 70;
    rates[1] = 100000.0 * 70;
    plotOnView = {kConstantConcentration, 4, ""};
    const std::string bytes = Written();
    // The rate follows the minute (8) and two concentrations (10 each), so it starts at 28.
    EXPECT_EQ("99999.9999", RecordTexts(bytes, 0).substr(28, 10));
    EXPECT_EQ("**********", RecordTexts(bytes, 1).substr(28, 10));
}

// A single dose with a tiny central volume: the plasma level is far too large for its field;
// the ASCII file keeps the full number.
TEST_F(DbfFileTest, SingleDoseWithATinyVolumeOverflowsThePlasmaField) {
    // Must be set before the run, which works out the plasma level from it.
    v1 = 1e-300;
    RunPreset(kSingleDosePreset);
    plotOnView = {kSingleDose, 0, ""};
    ASSERT_NEAR(4.2e301, ResultSeries->plasma[0], 1e287);
    const std::string bytes = Written();
    EXPECT_EQ(161u + 121u * 39u + 1u, bytes.size());
    EXPECT_EQ("       0**********", RecordTexts(bytes, 0).substr(0, 18));
    const std::string full = FixedText(ResultSeries->plasma[0], 10, 6);
    // A number of the size 4.2e301 has 302 digits before the point; the point and six decimals
    // make 309.
    EXPECT_EQ(309u, full.size());
    EXPECT_NE(std::string::npos, AsciiFileText(*ResultSeries).find("  " + full + "  "));
}

TEST_F(DbfFileTest, ShortWriteIsReportedAndWritingGoesOn) {
    RunPreset(kSingleDosePreset);
    plotOnView = {kSingleDose, 0, ""};
    std::vector<size_t> requested;
    std::string bytes;
    // Stands in for the disk: it returns how many bytes it took, and on the second call takes 10
    // of the 32 offered.
    auto shortSecondBlock = [&](std::string_view block) -> long long {
        requested.push_back(block.size());
        const size_t count = requested.size() == 2 ? 10 : block.size();
        bytes.append(block.substr(0, count));
        return static_cast<long long>(count);
    };
    script.ExpectMessage("Error blockwriting, count = 10");
    // The result is false because of the one short block, yet the blocks after it are still
    // offered, as the count below shows.
    EXPECT_FALSE(WriteDbfBlocks(shortSecondBlock, *ResultSeries, kFifthOfMarch2004));
    // header, 4 descriptors, header end, 121 records and the end marker
    ASSERT_EQ(1u + 4u + 1u + 121u + 1u, requested.size());
    EXPECT_EQ(32u, requested[1]);
    EXPECT_EQ(1u, requested.back());
    // The whole file less the 22 bytes refused from the first descriptor.
    EXPECT_EQ(161u + 121u * 39u + 1u - 22u, bytes.size());
}

TEST_F(DbfFileTest, CompleteWriteShowsNoMessage) {
    NewResultSeries();
    EXPECT_TRUE(
        WriteDbfBlocks([](std::string_view block) { return static_cast<long long>(block.size()); },
                       *ResultSeries, kFifthOfMarch2004));
}

TEST_F(DbfFileTest, FileThatCannotBeCreatedThrowsNamingIt) {
    NewResultSeries();
    const auto name = WriteFile("plain", "x") + "/RUN.DBF";
    try {
        WriteDbfFile(*ResultSeries, name, kFifthOfMarch2004);
        // Reached only if nothing was thrown. FAIL leaves the test, which is fine here as nothing
        // follows.
        FAIL() << "no failure";
    } catch (const PlatformError& failure) {
        EXPECT_NE(std::string::npos, std::string(failure.what()).find(name)) << failure.what();
    }
}

// A disk that fills while the records are written: one message for the block written short,
// then a report of the bytes written out of the whole file's, and the old file is kept.
TEST_F(DbfFileTest, FullDiskReportCountsTheWholeFile) {
    RunPreset(kSingleDosePreset);
    plotOnView = {kSingleDose, 0, ""};
    const std::string name = WriteFile("RUN.DBF", "old");
    // The 162 is the header's 161 bytes and the flag of the first record. The 238 bytes left hold
    // six blocks of 39, which is 234, so the seventh gets 4.
    script.ExpectMessage("Error blockwriting, count = 4");  // 400 - 162 = 6 records of 39 + 4
    try {
        // Lives inside the try block, so it is destroyed before the handler runs and before the
        // old file is read back.
        FullDisk full(400);
        WriteDbfFile(*ResultSeries, name, kFifthOfMarch2004);
        // ADD_FAILURE lets the test go on to check the old file, where FAIL would return.
        ADD_FAILURE() << "no failure";
    } catch (const PlatformError& failure) {
        // The total is the full 4881 bytes, not just what had been offered when the space ran out.
        EXPECT_EQ("Cannot write " + name + ": 400 of " + std::to_string(161 + 121 * 39 + 1) +
                      " bytes written (" + std::strerror(EFBIG) + ").",
                  failure.what());
    }
    EXPECT_EQ("old", ReadFile(name));
}

// A Python interpreter that has dbfread, or empty.
std::string PythonWithDbfread() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        // Importing the module is the real test, as an interpreter may be there without it. Its
        // output is dropped, since only the exit status counts.
        const std::string probe = std::string(python) + " -c \"import dbfread\" >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) {
            return python;
        }
    }
    return {};
}

std::string Output(const std::string& command) {
    // unique_ptr calls pclose when the function returns, and does not call it on a null pointer.
    // If popen fails, the loop below ends at once and the output is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    size_t count;
    while (pipe && (count = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        out.append(buffer, count);
    }
    return out;
}

std::vector<std::vector<std::string>> Words(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline removes only the LF, so the CR of the ASCII file's line ends has to go here;
        // Python's output has none on Linux.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream words(line);
        // The row is added before its words, so an empty line still gives a row and row numbers
        // match line numbers.
        rows.emplace_back();
        for (std::string word; words >> word;) {
            rows.back().push_back(word);
        }
    }
    return rows;
}

class DbfReaderTest : public DbfFileTest, public ::testing::WithParamInterface<uint8_t> {};

// A standard dBase reader opens the file and finds the numbers of the ASCII file.
TEST_P(DbfReaderTest, DbfreadReadsTheValuesOfTheAsciiFile) {
    const std::string python = PythonWithDbfread();
    if (python.empty()) {
        // Skips rather than fails, as the reader is an optional tool on the machine.
        GTEST_SKIP() << "python3 with dbfread is not installed";
    }
    LoadDataSet(GetParam());
    RunPreset(kSingleDosePreset);
    // The data set's number serves as the Tag as well, so this works only for sets where the two
    // are the same.
    plotOnView = {kSingleDose, GetParam(), ""};
    const auto dbf = (TempDir() / "RUN.DBF").string();
    WriteDbfFile(*ResultSeries, dbf, kFifthOfMarch2004);
    const auto ascii = Words(AsciiFileText(*ResultSeries));

    // Prints the field names, then one line for each record. Error output is joined in, so a
    // Python failure appears in the messages of the checks below.
    const std::string read =
        Output(python +
               " -c \"import sys, dbfread\n"
               "t = dbfread.DBF(sys.argv[1], load=True)\n"
               "print(' '.join(t.field_names))\n"
               "for r in t.records: print(' '.join(repr(v) for v in r.values()))\" " +
               dbf + " 2>&1");
    const auto rows = Words(read);
    ASSERT_EQ(122u, rows.size()) << read;
    ASSERT_EQ(ascii.size(), rows.size());
    for (size_t i = 1; i < rows.size(); ++i) {
        // Comparing the number of words first keeps the index f valid in both rows.
        ASSERT_EQ(ascii[i].size(), rows[i].size()) << read;
        // Compared as text: dbfread returns a number without a decimal point as an int, so the
        // minute prints as 0 and not as 0.0.
        EXPECT_EQ(ascii[i][0], rows[i][0]);  // the minute
        for (size_t f = 1; f < rows[i].size(); ++f) {
            // The response has 2 decimals in the text and 6 in the dBase file.
            const double tolerance = f + 1 == rows[i].size() ? 0.005 : 5e-7;
            // For the response, 79.10 in the text against 79.101371 in the dBase file differs by
            // 0.0014, within half a unit of the second decimal.
            EXPECT_NEAR(std::stod(ascii[i][f]), std::stod(rows[i][f]), tolerance)
                << "minute " << i - 1 << " field " << f;
        }
    }
    EXPECT_EQ(GetParam() == kMarathe ? "TIME CONC_1 CONC_2 EFFECT To4" : "TIME CONC_1 CONC_2 To4",
              read.substr(0, read.find('\n')));
}

// One set without the effect site and one with it, so both record layouts with a response go
// through the reader.
INSTANTIATE_TEST_SUITE_P(DataSets, DbfReaderTest, ::testing::Values(kDefaultHull, kMarathe));

}  // namespace
