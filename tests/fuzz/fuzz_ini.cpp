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
    for (const CustomIniKey& key : kIniReadOrder) {
        double value = -1;
        const bool ok = ReadConstant(ini, key.name, key.defaultText, value);
        if (!std::isfinite(value) || (!ok && value != 0)) {
            std::abort();
        }
    }
    return 0;
}
