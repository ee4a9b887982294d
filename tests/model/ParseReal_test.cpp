/*
 * Checks the two directions between numbers and text: ParseReal reads a decimal number and reports
 * success, FixedText and IntegerText write one into a field of a given width. The cases are tables
 * of literal texts, needing no program state. Together they fix the accepted grammar and the
 * rounding.
 */
#include <cmath>

#include "model/FixedText.h"
#include "model/ParseReal.h"
#include "support/TestSupport.h"

namespace {

struct Valid {
    const char* text;
    double value;
};

TEST(ParseReal, ReadsPlainDecimalNumbers) {
    const Valid cases[] = {
        {"2.8", 2.8},  {"  2.8", 2.8},           {"\t6", 6},        {"-0.5", -0.5}, {"+42.0", 42},
        {"1e3", 1000}, {"1.5E-2", 0.015},        {"7e+1", 70},      {"0", 0},       {"000.10", 0.1},
        {"1e-400", 0}, {"0.1336666", 0.1336666}, {"179e-3", 0.179},
    };
    for (const auto& c : cases) {
        // Differs from every expected value, so a parse that returns true without storing a result
        // fails.
        double value = -1;
        EXPECT_TRUE(ParseReal(c.text, value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
}

TEST(ParseReal, RefusesAnythingElseAndKeepsTheValue) {
    // Blanks may lead but not trail, and a point needs digits on both sides. Infinity, NaN and
    // hexadecimal, which strtod would take, are refused.
    const char* const cases[] = {
        "",   " ",   "-",   "2.8x", "2.8 ", "2,8",   "x2.8", ".5",    "5.",    "1e",    "1e+",
        "e5", "--1", "+-1", "nan",  "inf",  "1e999", "0x10", "1.2.3", "1 000", "1e3.5", "\"2.8\""};
    for (const char* text : cases) {
        double value = 12.5;
        EXPECT_FALSE(ParseReal(text, value)) << '"' << text << '"';
        EXPECT_EQ(12.5, value) << text;
    }
}

TEST(ParseReal, OverflowIsRefusedWhateverTheExponentSign) {
    double value = 1;
    // About 1e390, still beyond the largest double of about 1.8e308 despite the negative exponent.
    EXPECT_FALSE(ParseReal(std::string(400, '9') + "e-10", value));
    EXPECT_FALSE(ParseReal("1e99999999999999999999", value));
    // The exponent does not fit in 64 bits, yet a number too small for a double counts as 0, not
    // as an error.
    EXPECT_TRUE(ParseReal("1e-99999999999999999999", value));
    EXPECT_EQ(0, value);
    EXPECT_TRUE(ParseReal("-1e-400", value));
    // Also holds for -0.0, which compares equal to 0.
    EXPECT_EQ(0, value);
}

TEST(FixedText, RightAlignsRoundsAndWritesLongNumbersInFull) {
    EXPECT_EQ("  2.800000", FixedText(2.8, 10, 6));
    EXPECT_EQ("0.13366660", FixedText(0.1336666, 10, 8));
    EXPECT_EQ("0.00000000", FixedText(0, 10, 8));
    EXPECT_EQ("  1.00", FixedText(1.0, 6, 2));
    // The width is a minimum: 13 characters come out of a field of 10, with no digit cut.
    EXPECT_EQ("123456.500000", FixedText(123456.5, 10, 6));
    EXPECT_EQ(" -0.50", FixedText(-0.5, 6, 2));
    EXPECT_EQ("0.0500", FixedText(0.05, 6, 4));
    EXPECT_EQ("1.0", FixedText(1.0, 0, 1));
    // The exact binary value is rounded: 0.125 is a tie, 2.675 lies just below one.
    EXPECT_EQ("0.12", FixedText(0.125, 1, 2));
    EXPECT_EQ("2.67", FixedText(2.675, 1, 2));
}

TEST(FixedText, IntegersRightAligned) {
    EXPECT_EQ("     0", IntegerText(0, 6));
    EXPECT_EQ(" 100", IntegerText(100, 4));
    EXPECT_EQ("1234567", IntegerText(1234567, 4));
}

}  // namespace
