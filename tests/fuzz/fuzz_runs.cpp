// Arbitrary parameter values through the Custom set and every dosing run. The input is a
// Custom parameter file, optionally followed by a line "----" and the answers to the run
// dialogues, one a line (input box texts; "y" or "n" to "Modify Protocol?"). The file is
// loaded with LoadDataSet(4) through the open dialog; a set the equations cannot use must be
// refused by ParametersUsable with one message; a usable one goes through every run the
// main screen starts, as its handlers do. No run may end the program, hang or touch memory
// it does not own; each hands over one table under its protocol id with a new result
// series, or (its concentrations overflow, no rate holds the target) says why in one
// message and keeps the current result.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzPlatform.h"
#include "model/DataSets.h"
#include "model/ModelState.h"
#include "model/ParameterCheck.h"
#include "protocols/BolusInfusion.h"
#include "protocols/ConstantConcentration.h"
#include "protocols/CustomProtocol.h"
#include "protocols/Handover.h"
#include "protocols/Intermittent.h"
#include "protocols/ResultSet.h"
#include "protocols/RunRequest.h"

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "fuzz_runs: %s\n", what);
    std::abort();
}

// Keeps nothing; checks that a run hands over Init, graph, Show with one table.
class CheckingDisplay : public ResultDisplay {
  public:
    uint8_t expected = 0;
    int handed = 0;
    int step = 0;

    void Init() override {
        if (step != 0) {
            Finding("Init out of order");
        }
        step = 1;
    }
    void graph(uint8_t protocol, std::unique_ptr<TResultTable> table) override {
        if (step != 1 || !table || protocol != expected) {
            Finding("graph out of order, without a table or under the wrong protocol");
        }
        step = 2;
    }
    void ShowDisplay() override {
        if (step != 2) {
            Finding("Show out of order");
        }
        step = 0;
        ++handed;
    }
};

struct Fixture {
    FuzzPlatform platform;
    CheckingDisplay display;
    std::string folder;
    std::string file;

    Fixture() {
        const std::filesystem::path pattern =
            std::filesystem::temp_directory_path() / "tenavex-fuzz-runs-XXXXXX";
        std::string name = pattern.string();
        if (!mkdtemp(name.data())) {
            Finding("no temporary folder");
        }
        folder = name;
        file = folder + "/CUSTOM.INI";
        platform.openFile = file;
        SetPlatform(&platform);
        SetResultDisplay(&display);
        SetWaitIndicator(nullptr);
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

bool AllFinite() {
    for (double value : {v1, v2, v3, k10, k12, k21, k20, k1e, ke0, dose, inf_rate}) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

// What the equations can use: finite values, volumes above 0 (v3 only while the effect site
// is modelled).
bool Usable() {
    return AllFinite() && v1 > 0 && v2 > 0 && (effect_on != 1 || v3 > 0);
}

// One handler of the main screen: refuses unusable parameters, else runs and hands over.
template <typename Run>
void Handler(Fixture& f, uint8_t protocol, Run run) {
    const int messages = f.platform.messages;
    const bool expected = Usable();
    if (ParametersUsable() != expected) {
        Finding("ParametersUsable disagrees with the rule");
    }
    if (!expected) {
        if (f.platform.messages != messages + 1) {
            Finding("a refusal without exactly one message");
        }
        return;
    }
    const int handed = f.display.handed;
    const TResultSeries* current = ResultSeries.get();
    f.display.expected = protocol;
    run();
    if (f.display.handed == handed + 1) {
        if (!ResultSeries || ResultSeries.get() == current || ResultSeries->last_index != 120) {
            Finding("a run handed over without a complete new result series");
        }
        return;
    }
    // A run whose concentrations overflow, or a constant concentration no rate can hold,
    // says so once, hands nothing over and keeps the current result.
    if (f.display.handed != handed || f.platform.messages != messages + 1 ||
        ResultSeries.get() != current) {
        Finding("a run neither handed over one table nor refused with one message");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static Fixture f;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n----");
    {
        std::ofstream out(f.file, std::ios::binary | std::ios::trunc);
        out << input.substr(0, split);
        if (!out) {
            Finding("cannot write the parameter file");
        }
    }
    f.platform.answers.clear();
    f.platform.nextAnswer = 0;
    if (split != std::string_view::npos) {
        std::size_t at = input.find('\n', split + 1);
        while (at != std::string_view::npos) {
            const std::size_t end = input.find('\n', at + 1);
            f.platform.answers.emplace_back(input.substr(at + 1, end - at - 1));
            at = end;
        }
    }

    ClearModelState();
    LoadDataSet(kDefaultHull);
    LoadDataSet(kCustom);
    if (dataset != kCustom || !AllFinite()) {
        Finding("the Custom set holds a value that is not finite");
    }
    if (effect_on != ((ke0 > 0 && k1e > 0 && v3 > 0) ? 1 : 0)) {
        Finding("effect_on does not follow ke0, k1e and v3");
    }

    // The dose of the file first: two doses repeats the dose the set holds.
    Handler(f, kTwoDoses, [] { RunTwoDoses(); });
    Handler(f, kSingleDose, [] { RunPreset(kSingleDosePreset); });
    for (const BolusInfusionPreset& preset : kInfusionPresets) {
        Handler(f, preset.protocol, [&] { RunPreset(preset); });
    }
    Handler(f, kMultipleDoses, [] { RunMultipleDoses(); });
    Handler(f, kCustomProtocol, [] { ModifyProtocol(); });
    Handler(f, kConstantConcentration, [] { EnterTarget(); });
    return 0;
}
