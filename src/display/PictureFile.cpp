#include "display/PictureFile.h"

// Placeholder until Save As is built.
void SavePictureFile(const QImage&, const std::string&) {}
