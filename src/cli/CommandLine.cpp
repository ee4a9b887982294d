/*
 * Parses the arguments into a CommandLine that holds either a request or an error text, and
 * supplies the usage, help and version texts. ParseCommandLine reads from left to right, judging
 * what one option shows by itself, and then applies the rules between options in three branches: a
 * lesson, all runs, or a single run. The tables at the top decide which options are known. Named
 * files are not opened here; the file system is asked just whether two names mean one file. The
 * first problem found ends the parsing.
 */
#include "cli/CommandLine.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "model/DataSets.h"
#include "model/ParseReal.h"
#include "protocols/ResultSet.h"

namespace {

struct OutputName {
    BatchOutput output;
    const char* option;
};

// Read in both directions: OutputOf finds the output for an option's text, OutputOption the text
// for an output. A new output needs a row here, or its option is unknown and OutputOption gives an
// empty text for it.
constexpr std::array<OutputName, 7> kOutputs{{{BatchOutput::Bmp, "--bmp"},
                                              {BatchOutput::Ascii, "--ascii"},
                                              {BatchOutput::Dbf, "--dbf"},
                                              {BatchOutput::Csv, "--csv"},
                                              {BatchOutput::Pdf, "--pdf"},
                                              {BatchOutput::PlotPdf, "--plot-pdf"},
                                              {BatchOutput::Endpoints, "--endpoints"}}};

// The options that take a value, the outputs' included.
constexpr std::array<const char*, 8> kValueOptions{"--set",    "--protocol", "--schedule",
                                                   "--target", "--response", "--give-to",
                                                   "--all",    "--lesson"};
// The options without a value.
constexpr std::array<const char*, 5> kFlags{"--batch", "--help", "-h", "--version", "--log"};

std::optional<BatchOutput> OutputOf(std::string_view option) {
    for (const OutputName& o : kOutputs) {
        if (option == o.option) {
            return o.output;
        }
    }
    return std::nullopt;
}

bool TakesValue(std::string_view option) {
    // The output options are found through kOutputs and the others through kValueOptions, so a new
    // option with a value belongs in one of the two tables, not both.
    return OutputOf(option).has_value() ||
           std::find(kValueOptions.begin(), kValueOptions.end(), option) != kValueOptions.end();
}

bool IsFlag(std::string_view option) {
    return std::find(kFlags.begin(), kFlags.end(), option) != kFlags.end();
}

// The option part of an argument: "--set" of "--set=marathe".
std::string_view OptionPart(std::string_view argument) {
    // The first '=' ends the option, so "--set=a=b" has the option "--set" and the value "a=b".
    // Without one, find gives npos and substr keeps the whole argument. Short options are not
    // split: "-h=x" stays whole and is then unknown.
    if (argument.starts_with("--")) {
        return argument.substr(0, argument.find('='));
    }
    return argument;
}

bool IsOwnOption(std::string_view argument) {
    const std::string_view option = OptionPart(argument);
    return IsFlag(option) || TakesValue(option);
}

std::optional<uint8_t> ProtocolOf(std::string_view word) {
    // Relies on the protocol ids being consecutive from kSingleDose to kTargetBlock. ProtocolWords
    // walks the same range, so the words accepted here are the ones an error message lists. The
    // last id must stay below 255, or the uint8_t counter would wrap and the loop would not end.
    for (uint8_t id = kSingleDose; id <= kTargetBlock; ++id) {
        if (word == ProtocolWord(id)) {
            return id;
        }
    }
    return std::nullopt;
}

std::string ProtocolWords() {
    std::string words;
    for (uint8_t id = kSingleDose; id <= kTargetBlock; ++id) {
        words += std::string(words.empty() ? "" : "|") + ProtocolWord(id);
    }
    return words;
}

CommandLine Failed(std::string error) {
    // Starts from a fresh CommandLine, so nothing read before the error reaches the caller as a
    // half-filled request.
    CommandLine line;
    line.error = std::move(error);
    return line;
}

// A file named on the command line, as the system sees it: its device and inode when it
// exists, otherwise its absolute path with the links of the part that exists resolved.
struct FileIdentity {
    // Decides which fields count: dev and ino when true, path when false. The unused ones keep
    // their initial values.
    bool exists = false;
    bool device = false;  // a terminal, /dev/null ...: several outputs may share one
    dev_t dev = 0;
    ino_t ino = 0;
    std::filesystem::path path;
};

FileIdentity IdentityOf(const std::string& name) {
    FileIdentity identity;
    struct stat info {};
    // stat follows symbolic links, so a link and its target get the same identity, as do two hard
    // links to one file.
    if (::stat(name.c_str(), &info) == 0) {
        identity.exists = true;
        identity.device = S_ISCHR(info.st_mode);
        identity.dev = info.st_dev;
        identity.ino = info.st_ino;
        return identity;
    }
    std::error_code error;
    // For an output still to be created: from the folder /tmp, "out.csv" and "./out.csv" both
    // become /tmp/out.csv. If links cannot be resolved, the fallback below tidies "." and ".." by
    // text alone.
    identity.path =
        std::filesystem::weakly_canonical(std::filesystem::absolute(name, error), error);
    if (error) {
        identity.path = std::filesystem::absolute(name, error).lexically_normal();
    }
    return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
    // A name that exists and one that does not cannot mean the same file at this moment, and their
    // identities have no field in common to compare.
    if (a.exists != b.exists) {
        return false;
    }
    if (a.exists) {
        // Equal device and inode numbers mean one file, so testing a.device covers b as well.
        // Character devices are let through: two outputs may both go to /dev/null.
        return a.dev == b.dev && a.ino == b.ino && !a.device;
    }
    return a.path == b.path;
}

// A file of the batch under the option that names it.
struct NamedFile {
    std::string option;
    std::string name;
    // Tells who may raise the error: an output clashes with whatever stands before it, while two
    // inputs may name the same file.
    bool output;
};

// The first output that names an input or another output, as a usage error.
std::string SameFileError(const BatchRequest& batch) {
    // The inputs go in before the outputs. The loops below compare an entry with earlier ones and
    // need the later of the two to be an output, so an input placed after an output would escape
    // the comparison with it.
    std::vector<NamedFile> files;
    if (!batch.setFile.empty()) {
        files.push_back({"--set", batch.setFile, false});
    }
    if (!batch.lessonFile.empty()) {
        files.push_back({"--lesson", batch.lessonFile, false});
    }
    if (!batch.scheduleFile.empty()) {
        files.push_back({"--schedule", batch.scheduleFile, false});
    }
    for (const auto& [output, name] : batch.outputs) {
        if (name != kStandardOutput) {
            files.push_back({OutputOption(output), name, true});
        }
    }
    std::vector<FileIdentity> identities;
    // Kept parallel to files, index by index, so that the system is asked once per name and not
    // once per pair.
    identities.reserve(files.size());
    for (const NamedFile& file : files) {
        identities.push_back(IdentityOf(file.name));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t earlier = 0; earlier < i; ++earlier) {
            if (!files[i].output || !SameFile(identities[earlier], identities[i])) {
                continue;
            }
            const NamedFile& a = files[earlier];
            const NamedFile& b = files[i];
            // The same spelling is quoted once. Different spellings are both quoted, since the
            // clash is hard to see otherwise: with an existing my.ini, "--set my.ini --csv
            // ./my.ini" gives "--set 'my.ini' and --csv './my.ini' name the same file".
            if (a.name == b.name) {
                return a.option + " and " + b.option + " name the same file '" + b.name + "'";
            }
            return a.option + " '" + a.name + "' and " + b.option + " '" + b.name +
                   "' name the same file";
        }
    }
    return {};
}

// What is wrong with the outputs: more than one on standard output, or one that names an input
// or another output; empty when nothing is.
std::string OutputsError(const BatchRequest& batch) {
    const auto& outputs = batch.outputs;
    // Standard output is compared here by its name, because SameFileError leaves it out of its
    // list. Taking the earlier output first makes the message follow the order on the command
    // line.
    for (auto o = outputs.begin(); o != outputs.end(); ++o) {
        for (auto earlier = outputs.begin(); earlier != o; ++earlier) {
            if (earlier->second == kStandardOutput && o->second == kStandardOutput) {
                return std::string("only one output can go to standard output (") +
                       OutputOption(earlier->first) + " - and " + OutputOption(o->first) + " -)";
            }
        }
    }
    return SameFileError(batch);
}

}  // namespace

const char* OutputOption(BatchOutput output) {
    for (const OutputName& o : kOutputs) {
        if (o.output == output) {
            return o.option;
        }
    }
    return "";
}

// Returns at the first error, so the order of the checks decides which message a user with several
// mistakes sees. Range checks that depend on the protocol or the set wait until the loop has
// ended, which lets options come in whatever order the user likes.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty()) {
        return line;  // the windows
    }

    // One argument that is no option: a lesson to open in the windows.
    if (arguments.size() == 1 && !arguments[0].empty() && !arguments[0].starts_with("-")) {
        // The name is taken as it is, without a look at its ending or whether it exists. Two such
        // names do not get here; the loop below refuses the first as an unexpected argument, as it
        // does a single empty argument.
        line.lessonFile = arguments[0];
        return line;
    }

    BatchRequest& batch = line.batch;
    bool batchMode = false;
    std::vector<std::string> given;  // the value options seen, for "given twice"
    std::string firstBatchOption;    // one that needs --batch
    std::string setWord;
    bool protocolGiven = false;
    // The value in batch cannot tell a target the user gave from a preset one, so its presence is
    // kept apart. targetText keeps the user's spelling for the range messages.
    bool targetGiven = false;
    bool responseGiven = false;
    std::string targetText;
    std::string giveToWord;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string option(OptionPart(argument));
        // Values do not pass this test, because an option takes its value along further down. A
        // stray "-" is called an unexpected argument and not an unknown option, as it is the name
        // for standard output.
        if (!IsOwnOption(argument)) {
            return Failed(argument.starts_with("-") && argument != kStandardOutput
                              ? "unknown option '" + argument + "'"
                              : "unexpected argument '" + argument + "'");
        }
        // Answers at once, so what follows is not read and no --batch is needed. In "--bmp
        // --help", however, "--help" has already been taken as the file name for --bmp.
        if (option == "--help" || option == "-h" || option == "--version") {
            if (argument != option) {
                return Failed(option + " takes no value");
            }
            line.action =
                option == "--version" ? CommandLine::Action::Version : CommandLine::Action::Help;
            return line;
        }
        // Flags are not entered in given, so repeating --batch or --log is allowed and changes
        // nothing.
        if (IsFlag(option)) {
            if (argument != option) {
                return Failed(option + " takes no value");
            }
            if (option == "--batch") {
                batchMode = true;
            } else {
                batch.log = true;
                firstBatchOption = firstBatchOption.empty() ? option : firstBatchOption;
            }
            continue;
        }

        // An option with its value, "--set marathe" or "--set=marathe".
        std::string value;
        // The argument is longer than its option just when it has an '='. "--set=marathe" has 13
        // characters and its option 5, so the value starts at index 6; "--set=" leaves an empty
        // value, refused below.
        if (argument.size() > option.size()) {
            value = argument.substr(option.size() + 1);
        } else if (i + 1 < arguments.size()) {
            // Takes the next argument whatever it begins with, which "--csv -" depends on, and
            // moves i past it so that the loop does not read it as an option.
            value = arguments[++i];
        } else {
            return Failed(option + " needs a value");
        }
        if (value.empty()) {
            return Failed(option + " needs a value");
        }
        // Compares the option part, so "--set a --set=b" is caught too. It also means that an
        // output option occurs at most once in batch.outputs.
        if (std::find(given.begin(), given.end(), option) != given.end()) {
            return Failed(option + " is given twice");
        }
        given.push_back(option);
        firstBatchOption = firstBatchOption.empty() ? option : firstBatchOption;

        if (const std::optional<BatchOutput> output = OutputOf(option)) {
            batch.outputs.emplace_back(*output, value);
        } else if (option == "--set") {
            setWord = value;
            // Custom until a built-in word matches. Whatever else is given counts as a file name,
            // so a misspelt set word is not noticed here; "./default" differs from the word
            // "default" and therefore names a file.
            batch.set = kCustom;
            for (uint8_t id : kBuiltInSets) {
                if (value == DataSetWord(id)) {
                    batch.set = id;
                }
            }
            if (batch.set == kCustom) {
                batch.setFile = value;
            }
        } else if (option == "--protocol") {
            const std::optional<uint8_t> protocol = ProtocolOf(value);
            if (!protocol) {
                return Failed("unknown protocol '" + value + "' (one of " + ProtocolWords() + ")");
            }
            batch.protocol = *protocol;
            protocolGiven = true;
        } else if (option == "--schedule") {
            batch.scheduleFile = value;
        } else if (option == "--target") {
            // Its range is the protocol's, checked once every option is read.
            if (!ParseReal(value, batch.target)) {
                // A text that is no number becomes -1, which lies below both target ranges, so the
                // later range check refuses it and quotes targetText. A --target that does not
                // suit the protocol is reported as such first.
                batch.target = -1;
            }
            targetText = value;
            targetGiven = true;
        } else if (option == "--response") {
            double response = 0;
            // This range is the same for every protocol, so it is checked at once. The negated
            // form also refuses a NaN, for which both comparisons are false.
            if (!ParseReal(value, response) ||
                !(response >= kMinResponse && response <= kMaxResponse)) {
                return Failed("--response must be a response from 1 to 90 % of control (not '" +
                              value + "')");
            }
            batch.response = response;
            responseGiven = true;
        } else if (option == "--give-to") {
            giveToWord = value;
            for (uint8_t id : kBuiltInSets) {
                if (value == DataSetWord(id)) {
                    batch.giveTo = id;
                }
            }
            // Still negative means that no built-in word matched. Unlike --set, this option has no
            // fallback to a file, and the test for it near the end likewise takes a value of 0 or
            // more as given.
            if (batch.giveTo < 0) {
                return Failed(
                    "--give-to takes a built-in set: default, alternate or marathe (not '" + value +
                    "')");
            }
        } else if (option == "--lesson") {
            batch.lessonFile = value;
        } else if (option == "--all") {
            if (value == kStandardOutput) {
                return Failed("--all needs a folder, not standard output");
            }
            batch.allDir = value;
        }
    }

    if (!batchMode) {
        // firstBatchOption cannot be empty here: an argument that neither returned nor was --batch
        // has set it. "--csv out.csv --log" is thus answered with "--csv needs --batch".
        return Failed(firstBatchOption + " needs --batch");
    }
    line.action = CommandLine::Action::Batch;

    // Handled before --all and the single run, and returns before the test for a protocol, which a
    // lesson must not be given. --all is in the list, so a lesson combined with it is refused
    // here. --log needs its own test because given holds value options alone.
    if (!batch.lessonFile.empty()) {
        for (const char* other : {"--set", "--protocol", "--schedule", "--target", "--response",
                                  "--give-to", "--all"}) {
            if (std::find(given.begin(), given.end(), other) != given.end()) {
                return Failed(std::string("--lesson makes its own runs: it takes no ") + other);
            }
        }
        if (batch.log) {
            return Failed("--lesson makes its own runs: it takes no --log");
        }
        if (batch.outputs.empty()) {
            return Failed(
                "--lesson needs an output (--bmp, --ascii, --dbf, --csv, --pdf, --plot-pdf or "
                "--endpoints)");
        }
        if (std::string error = OutputsError(batch); !error.empty()) {
            return Failed(std::move(error));
        }
        return line;
    }

    // No comparison of output names follows in this branch, since a single output option is
    // already an error. --log is not refused and stays set in batch.
    if (!batch.allDir.empty()) {
        for (const char* other :
             {"--set", "--protocol", "--schedule", "--target", "--response", "--give-to"}) {
            if (std::find(given.begin(), given.end(), other) != given.end()) {
                return Failed(std::string("--all makes every run: it takes no ") + other);
            }
        }
        if (!batch.outputs.empty()) {
            return Failed(std::string("--all writes its own files: it takes no ") +
                          OutputOption(batch.outputs.front().first));
        }
        return line;
    }

    if (!protocolGiven) {
        return Failed("--batch needs --protocol (or --all)");
    }
    if (batch.outputs.empty()) {
        return Failed(
            "--batch needs an output (--bmp, --ascii, --dbf, --csv, --pdf, "
            "--plot-pdf or --endpoints) or --all");
    }
    // The schedule's name is known to be needed or not once the protocol is settled; the file
    // itself may still turn out unreadable when the batch runs.
    if (!batch.scheduleFile.empty() && batch.protocol != kCustomProtocol) {
        return Failed("--schedule is for --protocol custom only");
    }
    // A block aims at a response on a built-in set and at a concentration on a Custom one. These
    // two values decide which of --response and --target fits, and which message points the user
    // to the other.
    const bool block = batch.protocol == kTargetBlock;
    const bool builtIn = batch.set != kCustom;
    // Whether a target fits at all comes before its range: "--protocol block --set marathe
    // --target 9" is told to use --response, not that 9 is too high.
    if (targetGiven && !(batch.protocol == kConstantConcentration || (block && !builtIn))) {
        return Failed(block ? "--target is for a Custom set: a built-in set's block takes "
                              "--response"
                            : "--target is for --protocol constant, or block on a Custom set");
    }
    // The two target ranges share the upper limit but not the lower one: 0.5 is refused for
    // constant and accepted for block on a Custom set.
    if (targetGiven && batch.protocol == kConstantConcentration &&
        !(batch.target >= kMinTarget && batch.target <= kMaxTarget)) {
        return Failed("--target must be a concentration from 1 to 5 mg/l (not '" + targetText +
                      "')");
    }
    if (targetGiven && block && !(batch.target >= kMinSiteTarget && batch.target <= kMaxTarget)) {
        return Failed("--target must be a concentration from 0.1 to 5 mg/l (not '" + targetText +
                      "')");
    }
    if (block && !builtIn && !targetGiven) {
        // A Custom set's block has its own default, so the value that batch started with is
        // replaced. The constant protocol keeps that starting value when no target is given.
        batch.target = kDefaultSiteTarget;
    }
    if (responseGiven && !(block && builtIn)) {
        return Failed(block ? "--response is for a built-in set: a Custom set's block takes "
                              "--target"
                            : "--response is for --protocol block only");
    }
    // Compares with batch.set and not with the text of --set, so the rule also holds when --set
    // was left out.
    if (batch.giveTo >= 0 && batch.giveTo == batch.set) {
        return Failed("--give-to must name another set than --set (" + giveToWord + ")");
    }
    if (batch.log && !HasLogScale(batch.set)) {
        return Failed("--log is not available with a Custom set (" + setWord + ")");
    }
    // Last, because it asks the file system about the named files, which a request already refused
    // does not need.
    if (std::string error = OutputsError(batch); !error.empty()) {
        return Failed(std::move(error));
    }
    return line;
}

// Makes a text fit for a terminal: ASCII control characters other than newline and tab, and bytes
// that are not well-formed UTF-8, appear as \x and two hex digits. The escape byte 0x1b, for
// instance, comes out as \x1b. Other text, accented letters included, is copied unchanged.
std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    const auto escape = [&shown](unsigned char byte) {
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xf];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The length of a well-formed UTF-8 sequence that starts here, 0 when none does.
        std::size_t length = 0;
        // The gaps in these ranges are deliberate and leave length at 0: 0x80 to 0xbf only
        // continue a sequence, 0xc0 and 0xc1 could only start overlong forms, and from 0xf5 on the
        // code point would be too large.
        if (byte < 0x80) {
            length = 1;
        } else if (byte >= 0xc2 && byte <= 0xdf) {
            length = 2;
        } else if (byte >= 0xe0 && byte <= 0xef) {
            length = 3;
        } else if (byte >= 0xf0 && byte <= 0xf4) {
            length = 4;
        }
        // The bound must hold before the following bytes are read. A sequence cut off by the end
        // of the text goes to the branch below and counts as malformed.
        if (length > 1 && i + length <= text.size()) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // No overlong form, no surrogate, nothing beyond U+10FFFF.
            const unsigned char low = byte == 0xe0 ? 0xa0 : byte == 0xf0 ? 0x90 : 0x80;
            // Only the second byte needs these narrower limits: 0xe0 0x80 is overlong as 0x80 is
            // below 0xa0, and 0xed 0xa0 would begin a surrogate as 0xa0 is above 0x9f. The later
            // bytes need just 0x80 to 0xbf.
            const unsigned char high = byte == 0xed ? 0x9f : byte == 0xf4 ? 0x8f : 0xbf;
            bool wellFormed = second >= low && second <= high;
            for (std::size_t k = 2; k < length && wellFormed; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                wellFormed = next >= 0x80 && next <= 0xbf;
            }
            length = wellFormed ? length : 0;
        } else if (length > 1) {
            length = 0;
        }
        if (length == 1 && (byte < 0x20 || byte == 0x7f) && byte != '\n' && byte != '\t') {
            escape(byte);
        } else if (length == 0) {
            escape(byte);
            // Just the first byte of a malformed sequence is consumed, and reading resumes at the
            // next one, so 0xc3 followed by 'A' shows \xc3A and the letter is kept. With length
            // left at 0 the loop would stand still.
            length = 1;
        } else {
            shown.append(text.substr(i, length));
        }
        i += length;
    }
    return shown;
}

std::string UsageText() {
    // The options are written out by hand and must be kept in step with the tables above; the
    // protocol words come from ProtocolWords and follow by themselves.
    return "Usage: tenavex\n"
           "       tenavex --help | --version\n"
           "       tenavex --batch --protocol PROTOCOL [--set SET] [--schedule FILE]\n"
           "               [--target T] [--response R] [--give-to SET] [--log] [--bmp F]\n"
           "               [--ascii F] [--dbf F] [--csv F] [--pdf F] [--plot-pdf F]\n"
           "               [--endpoints F]\n"
           "       tenavex --batch --lesson FILE [OUTPUT ...]\n"
           "       tenavex --batch --all DIR [--log]\n"
           "       tenavex FILE.tenavex\n"
           "SET is default, alternate, marathe or a Custom INI file, PROTOCOL one of\n"
           "  " +
           ProtocolWords() +
           "\n"
           "and F a file name, or - for standard output.\n";
}

std::string HelpText() {
    // The ranges and defaults in this text are plain words, so a change to a limit such as
    // kMinTarget or kMaxResponse has to be made here and in the error messages too.
    return "Tenavex, a teaching simulator of the pharmacokinetics of atracurium.\n"
           "Without arguments it opens the main screen.\n"
           "\n" +
           UsageText() +
           "\n"
           "  --help            print this text and exit\n"
           "  --version         print the program's version and exit\n"
           "  --batch           run without any window and write the run's files; no\n"
           "                    question is asked, messages go to standard error\n"
           "  --set SET         the parameter set: default, alternate, marathe, or the name\n"
           "                    of a Custom INI file (write ./default for a file of that\n"
           "                    name); default when not given\n"
           "  --protocol P      single      a bolus of 0.6 mg/kg alone\n"
           "                    two         two doses: the bolus and half of it at 60 min\n"
           "                    multiple    the bolus and a quarter of it every 15 min\n"
           "                    bolus0.N    (N = 2 to 6) a bolus of 0.N mg/kg with an\n"
           "                                infusion of 0.6 mg/kg/h\n"
           "                    custom      a schedule; without --schedule 0.6 mg/kg and\n"
           "                                0.6 mg/kg/h from minute 0, no change\n"
           "                    constant    the infusion that holds the plasma at --target\n"
           "                    block       the infusion, computed minute by minute, that\n"
           "                                holds the response at --response (the deep\n"
           "                                compartment or effect site at its level)\n"
           "  --schedule FILE   the schedule CSV of the schedule editor, for custom\n"
           "  --target T        the target of constant, 1 to 5 mg/l (1.5 when not given);\n"
           "                    of block on a Custom set, 0.1 to 5 mg/l at the deep\n"
           "                    compartment or effect site (1 when not given)\n"
           "  --response R      the response block holds on a built-in set, 1 to 90 %\n"
           "                    of control (10 when not given)\n"
           "  --give-to SET     give the run's doses, unchanged, to another built-in set\n"
           "                    and write the files of that run instead\n"
           "  --log             draw the train-of-four curve on a logarithmic scale; the\n"
           "                    concentrations stay linear (not for a Custom set)\n"
           "  --bmp F           the plot's picture (Windows bitmap, 600 x 400)\n"
           "  --ascii F         the ASCII data table\n"
           "  --dbf F           the dBase III data file\n"
           "  --csv F           the run's minutes as CSV\n"
           "  --pdf F           the handout (PDF, A4; further pages for what does not fit)\n"
           "  --plot-pdf F      the plot with its strip of doses and rates, a one-page PDF\n"
           "  --endpoints F     the endpoints table, tab-separated, run field 'current'\n"
           "  --lesson FILE     the files of a lesson's run on view (its held runs in the\n"
           "                    handout and the plot's PDF), made again from the lesson\n"
           "  --all DIR         every protocol but custom (constant at 1.5 mg/l, block at\n"
           "                    10 %) on each built-in set, a class's material:\n"
           "                    DIR/<set>/<protocol>.bmp .txt .dbf .csv .pdf and a .png\n"
           "                    slide, DIR/compare-<protocol>.pdf of the three sets,\n"
           "                    DIR/index.html linking them all and DIR/endpoints.tsv\n"
           "                    with a row per run; with --log every name ends -log\n"
           "\n"
           "At most one output may be -, and none may name an input or another output.\n"
           "The files are replaced only once every output succeeded; a new DIR of --all\n"
           "appears whole or not at all. Exit status: 0 on success, 2 for a usage error,\n"
           "1 when an input file cannot be read or is invalid, or a run or an output fails;\n"
           "no file is replaced then. Stopped by a signal (Ctrl+C), a batch removes what it\n"
           "made. The clinical warning is printed on standard error.\n";
}

std::string VersionText(const std::string& version) {
    // Ends with its own newline, as the help text does, so the caller can write either one
    // unchanged.
    return "tenavex " + version + "\n";
}
