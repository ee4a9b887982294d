#include "display/SaveAs.h"

// Placeholder until the data files are written.
void SaveAsSequence(const std::function<void(const std::string& name)>&) {}
