#include "support/TestSupport.h"

#include <cmath>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <random>
#include <sstream>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/ResultSet.h"

::testing::AssertionResult NearRelative(double expected, double actual, double tolerance) {
    const double scale = std::max(std::fabs(expected), 1e-300);
    if (std::fabs(actual - expected) <= tolerance * scale) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream out;
    out << std::setprecision(17) << "expected " << expected << " within relative " << tolerance
        << ", got " << actual;
    return ::testing::AssertionFailure() << out.str();
}

void ProgramStateTest::SetUp() {
    ClearModelState();
    ResultSeries.reset();
    RateSeries.reset();
    LoadDataSet(kDefaultHull);
    SetResultDisplay(&display);
    SetWaitIndicator(&wait);
}

void ProgramStateTest::TearDown() {
    SetResultDisplay(nullptr);
    SetWaitIndicator(nullptr);
    EXPECT_TRUE(script.Done()) << "dialogs expected but not shown:\n" << script.Pending();
    if (!tempDir_.empty()) {
        std::error_code ignored;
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
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
