// A thousand runs of one protocol in a row must not make the program grow: every table,
// series and rate series a run makes is released by the run that replaces it.
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "model/DataSets.h"
#include "model/ModelState.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Handover.h"
#include "protocols/Intermittent.h"
#include "protocols/ResultSet.h"
#include "support/TestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define TENAVEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TENAVEX_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// Releases each table as the Display window does once it has drawn it.
class DiscardingDisplay : public ResultDisplay {
  public:
    void Init() override {}
    void graph(uint8_t, std::unique_ptr<TResultTable> table) override {
        table.reset();
        ++handed;
    }
    void ShowDisplay() override {}
    int handed = 0;
};

// The resident set of this process in bytes, from /proc/self/statm (its second field).
std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct Protocol {
    const char* name;
    uint8_t set;
    std::function<void()> run;
};

void PrintTo(const Protocol& protocol, std::ostream* out) {
    *out << protocol.name;
}

TProtocolSchedule Schedule() {
    TProtocolSchedule schedule{};
    schedule[0] = {true, 42, 42};
    schedule[30] = {true, 10.5, 0};
    schedule[90] = {true, 0, 70};
    return schedule;
}

class ResidentMemoryTest : public ProgramStateTest,
                           public ::testing::WithParamInterface<Protocol> {};

TEST_P(ResidentMemoryTest, ThousandRunsDoNotGrowTheProcess) {
#ifdef TENAVEX_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer keeps freed blocks in quarantine; its leak checker "
                    "covers this build";
#endif
    DiscardingDisplay discard;
    SetResultDisplay(&discard);
    LoadDataSet(GetParam().set);

    // The warm-up brings the allocator and the result set to their steady state.
    constexpr int kWarmUp = 50;
    constexpr int kRuns = 1000;
    for (int i = 0; i < kWarmUp; ++i) {
        GetParam().run();
    }
    const std::size_t before = ResidentBytes();
    for (int i = 0; i < kRuns; ++i) {
        GetParam().run();
    }
    const std::size_t after = ResidentBytes();
    ASSERT_GT(before, 0u) << "/proc/self/statm cannot be read";
    EXPECT_EQ(kWarmUp + kRuns, discard.handed);

    // One leaked series (2.9 KB) or table (38 KB) a run would add megabytes; a few pages of
    // the allocator's own book-keeping are allowed.
    constexpr std::size_t kAllowed = 256 * 1024;
    EXPECT_LE(after, before + kAllowed)
        << "resident memory grew from " << before / 1024 << " KiB to " << after / 1024
        << " KiB over " << kRuns << " runs";
    EXPECT_TRUE(ResultSeries);
}

const Protocol kProtocols[] = {
    {"SingleDose", kDefaultHull, [] { RunPreset(kSingleDosePreset); }},
    {"SingleDoseEffectSite", kMarathe, [] { RunPreset(kSingleDosePreset); }},
    {"TwoDoses", kDefaultHull, [] { RunTwoDoses(); }},
    {"MultipleDoses", kMarathe, [] { RunMultipleDoses(); }},
    {"Bolus02Infusion", kDefaultHull, [] { RunPreset(kInfusionPresets[0]); }},
    {"Bolus03Infusion", kAlternateHull, [] { RunPreset(kInfusionPresets[1]); }},
    {"Bolus04Infusion", kDefaultHull, [] { RunPreset(kInfusionPresets[2]); }},
    {"Bolus05Infusion", kAlternateHull, [] { RunPreset(kInfusionPresets[3]); }},
    {"Bolus06Infusion", kMarathe, [] { RunPreset(kInfusionPresets[4]); }},
    {"CustomProtocol", kDefaultHull,
     [] {
         NewRateSeries();
         RunCustomProtocol(Schedule());
     }},
    {"ConstantConcentration", kMarathe, [] { RunConstantConcentration(2.5); }},
};

INSTANTIATE_TEST_SUITE_P(EveryProtocol, ResidentMemoryTest, ::testing::ValuesIn(kProtocols),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
