/*
 * Checks ParseCommandLine by handing it a vector of arguments and reading the CommandLine that
 * comes back: ok(), the error text, the action, and either lessonFile or the batch request. The
 * tests that cover many lines are tables whose rows are parsed one by one, so a new rule usually
 * needs a row rather than a test. Error texts are compared whole where the full sentence matters
 * and by a part elsewhere, which makes the wording part of the contract. No test creates the files
 * it names, so the expected results rest on the arguments alone. The last test checks the help,
 * usage and version texts.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DataSets.h"
#include "protocols/ResultSet.h"

namespace {

using Arguments = std::vector<std::string>;
using Action = CommandLine::Action;

// Every argument is decided before any window system starts: Qt's own options are not taken.
TEST(CommandLine, WithoutArgumentsTheWindowsOpenAndAnyOtherArgumentIsAnError) {
    // The vector holds the arguments without the program name, so an empty one is a plain start.
    const CommandLine none = ParseCommandLine({});
    EXPECT_TRUE(none.ok()) << none.error;
    EXPECT_EQ(none.action, Action::Windows);
    // Parsing ends at the first fault: '-platform' is named and its value 'offscreen' is not, and
    // of two files the first is the one called unexpected, although a single file is accepted
    // below.
    const struct {
        Arguments arguments;
        const char* says;
    } cases[] = {
        {{"-platform", "offscreen"}, "unknown option '-platform'"},
        {{"-style", "fusion"}, "unknown option '-style'"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"a.tenavex", "b.tenavex"}, "unexpected argument 'a.tenavex'"},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_FALSE(line.ok()) << c.says;
        EXPECT_EQ(line.error, c.says);
    }
    // One argument that is no option is a lesson to open in the windows.
    const CommandLine lesson = ParseCommandLine({"Lesson 3.tenavex"});
    // The space stays in the name because one element of the vector is one argument; nothing is
    // split again.
    ASSERT_TRUE(lesson.ok()) << lesson.error;
    EXPECT_EQ(lesson.action, Action::Windows);
    EXPECT_EQ(lesson.lessonFile, "Lesson 3.tenavex");
}

TEST(CommandLine, ABatchOfALessonTakesNoRunOfItsOwn) {
    // A single "-" is accepted here beside a named PDF file; only a second one is refused, as the
    // end of this test shows.
    const CommandLine line =
        ParseCommandLine({"--batch", "--lesson", "l.tenavex", "--pdf", "h.pdf", "--csv", "-"});
    ASSERT_TRUE(line.ok()) << line.error;
    EXPECT_EQ(line.action, Action::Batch);
    EXPECT_EQ(line.batch.lessonFile, "l.tenavex");
    // The values are ones their options would accept in a fitting batch (2 lies within the
    // target's 1 to 5, 10 within the response's 1 to 90), so a refusal can only come from
    // --lesson.
    const std::pair<const char*, const char*> others[] = {
        {"--set", "marathe"}, {"--protocol", "single"}, {"--schedule", "s.csv"}, {"--target", "2"},
        {"--response", "10"}, {"--give-to", "marathe"}, {"--all", "d"}};
    for (const auto& [other, value] : others) {
        // Without the extra pair this is a complete lesson batch with an output, which leaves the
        // pair as the only fault.
        const CommandLine refused =
            ParseCommandLine({"--batch", "--lesson", "l.tenavex", other, value, "--pdf", "h.pdf"});
        EXPECT_EQ(refused.error, std::string("--lesson makes its own runs: it takes no ") + other);
    }
    // --log stands outside the table because it takes no value: a value after it would be a stray
    // argument and could give another error.
    EXPECT_EQ(ParseCommandLine({"--batch", "--lesson", "l", "--log", "--pdf", "h"}).error,
              "--lesson makes its own runs: it takes no --log");
    EXPECT_NE(ParseCommandLine({"--batch", "--lesson", "l"}).error.find("--lesson needs an output"),
              std::string::npos);
    // The PDF has the name of the lesson that is read, so writing it would replace the input. The
    // check for equal names thus covers inputs against outputs, not just outputs against each
    // other.
    EXPECT_NE(
        ParseCommandLine({"--batch", "--lesson", "l", "--pdf", "l"}).error.find("name the same"),
        std::string::npos);
    EXPECT_EQ(ParseCommandLine({"--lesson", "l", "--pdf", "h"}).error, "--lesson needs --batch");
    // With two outputs to "-", the message names both options, here in the order --csv, --pdf in
    // which they were given.
    EXPECT_EQ(ParseCommandLine({"--batch", "--lesson", "l", "--csv", "-", "--pdf", "-"}).error,
              "only one output can go to standard output (--csv - and --pdf -)");
}

TEST(CommandLine, HelpAndVersionEndTheReadingWhereverTheyStand) {
    // Several rows would be errors without their last word: {"--set", "marathe"} alone gives
    // "--set needs --batch", and a batch with only a protocol lacks an output. Help and version
    // must therefore be recognised before the checks on the whole line run.
    const struct {
        Arguments arguments;
        Action action;
    } cases[] = {
        {{"--help"}, Action::Help},
        {{"-h"}, Action::Help},
        {{"--version"}, Action::Version},
        {{"--batch", "--protocol", "single", "--help"}, Action::Help},
        // Before the missing --protocol and output are noticed.
        {{"--batch", "--version"}, Action::Version},
        {{"--set", "marathe", "--help"}, Action::Help},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_TRUE(line.ok()) << line.error;
        // front() needs at least one argument in the row; an empty row would be undefined
        // behaviour here.
        EXPECT_EQ(line.action, c.action) << c.arguments.front();
    }
}

// Each usage error, with a part of what it says.
TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
    // An empty value counts as a missing one, both as "--csv=" and as "" after --set. Numbers are
    // tried just outside their limits (0.99 for 1 to 5, 0.05 for 0.1 to 5, 0.5 and 95 for 1 to
    // 90), and "1.5mg" shows that the whole word must be a number. "nan" has its own row because
    // comparisons with NaN are false, so a test of the form "below the minimum or above the
    // maximum" would let it through.
    const struct {
        Arguments arguments;
        const char* says;
    } cases[] = {
        {{"--set", "marathe"}, "--set needs --batch"},
        {{"--log"}, "--log needs --batch"},
        {{"--csv", "a.csv", "--batch", "--protocol", "bogus"}, "unknown protocol 'bogus'"},
        {{"--batch", "--protocol", "single", "--csv", "a.csv", "--frobnicate"},
         "unknown option '--frobnicate'"},
        {{"--batch", "--protocol", "single", "--csv", "a.csv", "stray"},
         "unexpected argument 'stray'"},
        {{"--batch", "--csv", "a.csv"}, "needs --protocol"},
        {{"--batch", "--protocol", "single"}, "needs an output"},
        {{"--batch", "--protocol", "single", "--csv"}, "--csv needs a value"},
        {{"--batch", "--protocol", "single", "--csv="}, "--csv needs a value"},
        {{"--batch", "--protocol", "single", "--set", "", "--csv", "a"}, "--set needs a value"},
        {{"--batch", "--protocol", "single", "--protocol", "two", "--csv", "a"},
         "--protocol is given twice"},
        {{"--batch", "--protocol", "single", "--csv", "a", "--csv", "b"}, "--csv is given twice"},
        {{"--batch=yes", "--protocol", "single", "--csv", "a"}, "--batch takes no value"},
        {{"--batch", "--protocol", "constant", "--target", "6", "--csv", "a"},
         "--target must be a concentration from 1 to 5 mg/l (not '6')"},
        {{"--batch", "--protocol", "constant", "--target", "0.99", "--csv", "a"}, "not '0.99'"},
        {{"--batch", "--protocol", "constant", "--target", "1.5mg", "--csv", "a"}, "not '1.5mg'"},
        {{"--batch", "--protocol", "constant", "--target", "nan", "--csv", "a"}, "not 'nan'"},
        {{"--batch", "--protocol", "single", "--target", "2", "--csv", "a"},
         "--target is for --protocol constant, or block on a Custom set"},
        {{"--batch", "--protocol", "block", "--target", "1", "--csv", "a"},
         "--target is for a Custom set: a built-in set's block takes --response"},
        {{"--batch", "--set", "my.ini", "--protocol", "block", "--target", "0.05", "--csv", "a"},
         "--target must be a concentration from 0.1 to 5 mg/l (not '0.05')"},
        {{"--batch", "--set", "my.ini", "--protocol", "block", "--target", "x", "--csv", "a"},
         "(not 'x')"},
        {{"--batch", "--protocol", "block", "--response", "95", "--csv", "a"},
         "--response must be a response from 1 to 90 % of control (not '95')"},
        {{"--batch", "--protocol", "block", "--response", "0.5", "--csv", "a"}, "not '0.5'"},
        {{"--batch", "--set", "my.ini", "--protocol", "block", "--response", "10", "--csv", "a"},
         "--response is for a built-in set: a Custom set's block takes --target"},
        {{"--batch", "--protocol", "constant", "--response", "10", "--csv", "a"},
         "--response is for --protocol block only"},
        {{"--batch", "--protocol", "single", "--give-to", "custom.ini", "--csv", "a"},
         "--give-to takes a built-in set: default, alternate or marathe (not 'custom.ini')"},
        {{"--batch", "--set", "marathe", "--protocol", "single", "--give-to", "marathe", "--csv",
          "a"},
         "--give-to must name another set than --set (marathe)"},
        {{"--batch", "--protocol", "single", "--give-to", "default", "--csv", "a"},
         "another set than --set"},
        {{"--batch", "--all", "d", "--response", "10"}, "it takes no --response"},
        {{"--batch", "--all", "d", "--give-to", "marathe"}, "it takes no --give-to"},
        {{"--batch", "--protocol", "two", "--schedule", "s.csv", "--csv", "a"},
         "--schedule is for --protocol custom only"},
        {{"--batch", "--set", "my.ini", "--protocol", "single", "--log", "--csv", "a"},
         "--log is not available with a Custom set (my.ini)"},
        {{"--batch", "--protocol", "single", "--csv", "-", "--pdf", "-"},
         "only one output can go to standard output (--csv - and --pdf -)"},
        {{"--batch", "--protocol", "single", "--csv", "out", "--ascii", "out"},
         "--csv and --ascii name the same file 'out'"},
        {{"--batch", "--all", "-"}, "--all needs a folder"},
        {{"--batch", "--all", "d", "--set", "marathe"}, "it takes no --set"},
        {{"--batch", "--all", "d", "--protocol", "single"}, "it takes no --protocol"},
        {{"--batch", "--all", "d", "--csv", "a.csv"}, "it takes no --csv"},
        {{"--all", "d"}, "--all needs --batch"},
        {{"--help=x"}, "--help takes no value"},
    };
    // The row with --give-to default and no --set is refused too: the comparison is with the set
    // the batch ends up with, which is the default one when none is named, not with the words
    // typed.
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_FALSE(line.ok()) << c.says;
        // Only a part is searched for, since some messages begin with text that the rows leave
        // out, such as what comes before "it takes no --set". The failure output shows both texts.
        EXPECT_NE(line.error.find(c.says), std::string::npos)
            << "said: " << line.error << "\nexpected: " << c.says;
    }
}

TEST(CommandLine, ABatchRunTakesEveryProtocolWordAndSet) {
    // Counting from the first to the last constant relies on the protocol numbers having no gap
    // between them.
    for (uint8_t protocol = kSingleDose; protocol <= kTargetBlock; ++protocol) {
        for (const char* set : {"default", "alternate", "marathe"}) {
            // ProtocolWord turns the number into its word and the parser must turn that word back
            // into the same number, so the two lists cannot drift apart unnoticed.
            const CommandLine line = ParseCommandLine(
                {"--batch", "--set", set, "--protocol", ProtocolWord(protocol), "--csv", "a"});
            ASSERT_TRUE(line.ok()) << line.error;
            EXPECT_EQ(line.action, Action::Batch);
            EXPECT_EQ(line.batch.protocol, protocol);
            // STREQ compares the characters; a plain EQ on C strings would compare their
            // addresses.
            EXPECT_STREQ(DataSetWord(line.batch.set), set);
            // setFile is filled only for a Custom set, so a built-in word must leave it empty.
            EXPECT_TRUE(line.batch.setFile.empty());
        }
    }
}

TEST(CommandLine, ABatchKeepsItsValuesAndOutputsInOrder) {
    // Both spellings are mixed on purpose, "--name=value" and "--name value", and the target 5 is
    // the upper limit, which is still allowed.
    const CommandLine line =
        ParseCommandLine({"--batch", "--protocol=constant", "--set", "./default", "--target", "5",
                          "--pdf", "-", "--bmp=a.bmp", "--ascii", "a.txt", "--dbf", "a.dbf",
                          "--csv", "a.csv", "--plot-pdf", "p.pdf", "--endpoints", "e.tsv"});
    ASSERT_TRUE(line.ok()) << line.error;
    const BatchRequest& batch = line.batch;
    EXPECT_EQ(batch.protocol, kConstantConcentration);
    // A file of a set's name is a Custom file by its path.
    EXPECT_EQ(batch.set, kCustom);
    // The path is kept as typed, with its "./"; that prefix is what tells the file from the
    // built-in set called default.
    EXPECT_EQ(batch.setFile, "./default");
    EXPECT_EQ(batch.target, 5);
    EXPECT_FALSE(batch.log);
    // Comparing vectors checks the order as well as the contents: the outputs stay in the order of
    // the command line, and "-" is passed on unchanged.
    const std::vector<std::pair<BatchOutput, std::string>> outputs{
        {BatchOutput::Pdf, "-"},          {BatchOutput::Bmp, "a.bmp"},
        {BatchOutput::Ascii, "a.txt"},    {BatchOutput::Dbf, "a.dbf"},
        {BatchOutput::Csv, "a.csv"},      {BatchOutput::PlotPdf, "p.pdf"},
        {BatchOutput::Endpoints, "e.tsv"}};
    EXPECT_EQ(batch.outputs, outputs);
    EXPECT_TRUE(batch.allDir.empty());
}

TEST(CommandLine, DefaultsOfABatch) {
    const CommandLine constant =
        ParseCommandLine({"--batch", "--protocol", "constant", "--csv", "a"});
    ASSERT_TRUE(constant.ok()) << constant.error;
    EXPECT_EQ(constant.batch.set, kDefaultHull);
    // 1.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(constant.batch.target, 1.5);
    EXPECT_TRUE(constant.batch.scheduleFile.empty());

    // --all is complete with its folder: it needs neither --protocol nor an output, and --log is
    // one of the options it allows.
    const CommandLine all = ParseCommandLine({"--batch", "--all", "out", "--log"});
    ASSERT_TRUE(all.ok()) << all.error;
    EXPECT_EQ(all.batch.allDir, "out");
    EXPECT_TRUE(all.batch.log);
    EXPECT_TRUE(all.batch.outputs.empty());

    const CommandLine custom = ParseCommandLine(
        {"--batch", "--protocol", "custom", "--schedule", "s.csv", "--target", "1", "--csv", "a"});
    EXPECT_FALSE(custom.ok());  // a target is for constant alone
    // The same line without --target is accepted, which shows that the target was the reason for
    // the refusal above.
    const CommandLine schedule =
        ParseCommandLine({"--batch", "--protocol", "custom", "--schedule", "s.csv", "--csv", "a"});
    ASSERT_TRUE(schedule.ok()) << schedule.error;
    EXPECT_EQ(schedule.batch.scheduleFile, "s.csv");
}

TEST(CommandLine, ATargetBlockTakesAResponseOrACustomSetsConcentration) {
    // giveTo is an int so that -1 can mean that no other set was named. The default target depends
    // on both set and protocol: a Custom set's block starts at 1, while the Custom set with a
    // single dose keeps kDefaultTarget. The response stays at 10 even where it has no use.
    const struct {
        Arguments arguments;
        double response, target;
        int giveTo;
    } cases[] = {
        {{"--batch", "--protocol", "block", "--csv", "a"}, 10, kDefaultTarget, -1},
        {{"--batch", "--protocol", "block", "--response", "12.5", "--csv", "a"},
         12.5,
         kDefaultTarget,
         -1},
        {{"--batch", "--set", "c.ini", "--protocol", "block", "--csv", "a"}, 10, 1, -1},
        {{"--batch", "--set", "c.ini", "--protocol", "block", "--target=0.1", "--csv", "a"},
         10,
         0.1,
         -1},
        {{"--batch", "--set", "c.ini", "--protocol", "single", "--give-to", "default", "--csv",
          "a"},
         10,
         kDefaultTarget,
         kDefaultHull},
        {{"--batch", "--protocol", "block", "--give-to", "marathe", "--csv", "a"},
         10,
         kDefaultTarget,
         kMarathe},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        ASSERT_TRUE(line.ok()) << line.error;
        EXPECT_EQ(c.response, line.batch.response);
        // Equality holds for 0.1 as well, provided the parser rounds correctly: the text "0.1" and
        // the literal then give the same double.
        EXPECT_EQ(c.target, line.batch.target);
        EXPECT_EQ(c.giveTo, line.batch.giveTo);
    }
}

TEST(CommandLine, HelpSaysWhatTheBolusProtocolsGive) {
    const std::string help = HelpText();
    // The line break and the spaces after it belong to the expected text, so a change of the
    // help's column layout fails here as well as a change of wording.
    EXPECT_NE(help.find("a bolus of 0.N mg/kg with an\n"
                        "                                infusion of 0.6 mg/kg/h"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("single      a bolus of 0.6 mg/kg alone"), std::string::npos);
    // --log changes the train-of-four scale only.
    EXPECT_NE(help.find("--log             draw the train-of-four curve on a logarithmic scale; "
                        "the\n                    concentrations stay linear"),
              std::string::npos)
        << help;
    // With "Usage:" present, equal positions mean that the help contains the whole of UsageText()
    // starting there, so the two cannot differ in wording.
    EXPECT_EQ(help.find(UsageText()), help.find("Usage:"));
    EXPECT_EQ(VersionText("1.2.3"), "tenavex 1.2.3\n");
}

}  // namespace
