/*
 * Sets up and clears the fixture's program state, and supplies the helpers with which tests
 * compare numbers, make files, read build settings and inspect PDF files. SetUp goes through
 * ResetProgram, which a test may call again; TearDown detaches the fixture's recorders, checks the
 * script and removes the temporary folder. The readers return an empty string on failure, which
 * their callers pass on: ProjectVersion builds on BuildCacheEntry, and both on ReadFile.
 */
#include "support/TestSupport.h"

#include <cmath>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/ResultSet.h"
#include "support/ScratchConfig.h"

::testing::AssertionResult NearRelative(double expected, double actual, double tolerance) {
    // The floor keeps the scale above zero: for an expected 0 practically only 0 passes. A NaN on
    // either side fails the comparison below.
    const double scale = std::max(std::fabs(expected), 1e-300);
    if (std::fabs(actual - expected) <= tolerance * scale) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream out;
    out << std::setprecision(17) << "expected " << expected << " within relative " << tolerance
        << ", got " << actual;
    return ::testing::AssertionFailure() << out.str();
}

void PrintTo(const ProgramStateSnapshot& s, std::ostream* out) {
    *out << std::setprecision(17) << "{";
    // A uint8_t as its number, a double as itself.
#define TENAVEX_PRINT(type, name) *out << #name " " << +s.name << ", ";
    TENAVEX_MODEL_VARIABLES(TENAVEX_PRINT)
#undef TENAVEX_PRINT
    *out << "result series " << (s.resultSeries ? "yes" : "none") << ", rate series "
         << (s.rateSeries ? "yes" : "none") << ", plot on view {" << int{s.plotOnView.protocol}
         << ", " << s.plotOnView.Tag << ", \"" << s.plotOnView.SaveName << "\"}, platform "
         << s.platform << ", display " << s.resultDisplay << ", wait " << s.waitIndicator;
// Windows are printed as addresses, which is enough to tell the same window from another or from
// none.
#define TENAVEX_PRINT(type, name) *out << ", " #name " " << static_cast<const void*>(s.name);
    TENAVEX_STARTUP_WINDOWS(TENAVEX_PRINT)
#undef TENAVEX_PRINT
    *out << ", help search path \"" << s.helpSearchPath.join(';').toStdString() << "\", modal hook "
         << s.modalHook << ", printer " << s.printer << ", interruption " << s.batchInterruption
         << ", file hook " << s.batchFileMade << "}";
}

void ProgramStateTest::SetUp() {
    ResetProgram();
}

// Clears neither the script's remaining expectations nor the records in display and wait, so after
// a call within a test these still hold what came before.
void ProgramStateTest::ResetProgram() {
    ResetProgramState();
    EmptyScratchConfigHome();
    // The script installed itself when the fixture was built; this installs it again in case the
    // test or the reset changed the platform.
    SetPlatform(&script);
    LoadDataSet(kDefaultHull);
    SetResultDisplay(&display);
    SetWaitIndicator(&wait);
}

// The display and the wait indicator are members of the fixture, so the program must let go of
// them before they are destroyed. The platform is put back later, by the script's destructor.
void ProgramStateTest::TearDown() {
    SetResultDisplay(nullptr);
    SetWaitIndicator(nullptr);
    EXPECT_TRUE(script.Done()) << "dialogs expected but not shown:\n" << script.Pending();
    if (!tempDir_.empty()) {
        std::error_code ignored;
        // A test may have taken rights from the folder to provoke a failed write; without them its
        // contents could not be removed. The error codes keep a failed cleanup from throwing.
        std::filesystem::permissions(tempDir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(tempDir_, ignored);
    }
}

std::filesystem::path ProgramStateTest::TempDir() {
    if (tempDir_.empty()) {
        std::random_device random;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name) {
            // Names of parameterized tests contain a slash: Case/0 becomes Case_0, one folder
            // instead of two levels.
            if (c == '/') {
                c = '_';
            }
        }
        tempDir_ = std::filesystem::temp_directory_path() /
                   ("tenavex-" + name + "-" + std::to_string(random()));
        std::filesystem::create_directories(tempDir_);
    }
    return tempDir_;
}

std::string ProgramStateTest::WriteFile(const std::string& name, const std::string& text) {
    const auto path = TempDir() / name;
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Cache lines have the form NAME:TYPE=value. For Tenavex_SOURCE_DIR:STATIC=/src the colon is at 18
// and the equals sign at 25, and /src is returned. A line whose first colon comes after the equals
// sign is no entry.
std::string BuildCacheEntry(const std::string& name) {
    // The test programs lie in the tests/ folder of the build tree.
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    std::istringstream cache(ReadFile(program.parent_path().parent_path() / "CMakeCache.txt"));
    for (std::string line; std::getline(cache, line);) {
        const auto colon = line.find(':');
        const auto equals = line.find('=');
        if (colon != std::string::npos && equals != std::string::npos && colon < equals &&
            line.compare(0, colon, name) == 0 && colon == name.size()) {
            return line.substr(equals + 1);
        }
    }
    return {};
}

std::string ProjectVersion() {
    // Held in a variable because the match refers into this string.
    const std::string top =
        ReadFile(std::filesystem::path(BuildCacheEntry("Tenavex_SOURCE_DIR")) / "CMakeLists.txt");
    std::smatch match;
    if (!std::regex_search(top, match, std::regex(R"(\nproject\(Tenavex VERSION ([^ )]+))"))) {
        return {};
    }
    return match[1];
}

// The signal is ignored before the limit drops, since by default it ends the process. Only the
// soft limit is lowered, so the destructor may raise it again. The limit holds for every file the
// process writes meanwhile.
FullDisk::FullDisk(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousSignal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousSignal_);
}

namespace {

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

// Makes a path one shell word. A single quote closes the quoting, adds an escaped quote and opens
// it again: it's becomes 'it'\''s'.
std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

std::string PdfText(const std::filesystem::path& pdf) {
    return Output("pdftotext -q " + Quoted(pdf) + " - 2>/dev/null");
}

std::string PdfInfo(const std::filesystem::path& pdf) {
    return Output("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
}
