// The Custom parameter file: any bytes through the INI reader and ReadConstant, the way
// LoadDataSet reads the ten keys. A value either converts to a finite double or is refused.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/DataSets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    IniFile ini;
    ini.Parse(std::string(reinterpret_cast<const char*>(data), size));
    const char* const keys[][2] = {{"v3", "0.00"},       {"ke0", "0.00"},  {"k1e", "0.00"},
                                   {"k20", "0.00"},      {"k21", "0.093"}, {"k12", "0.1796666"},
                                   {"k10", "0.1336666"}, {"dose", "42.0"}, {"v2", "5.41"},
                                   {"v1", "2.80"}};
    for (const auto& key : keys) {
        double value = -1;
        const bool ok = ReadConstant(ini, key[0], key[1], value);
        if (!std::isfinite(value) || (!ok && value != 0)) {
            std::abort();
        }
    }
    return 0;
}
