#include "display/SaveAs.h"

#include "display/AsciiFile.h"
#include "display/DbfFile.h"
#include "platform/Platform.h"
#include "protocols/PlotOnView.h"
#include "protocols/ResultSet.h"

namespace {

constexpr const char* kPictureFilter =
    "PCX files (*.pcx)|*.pcx|BMP files (*.bmp)|*.bmp|All files|*.*";
constexpr const char* kAsciiFilter = "Text files (*.txt)|*.txt|All files|*.*";
constexpr const char* kDbfFilter = "dBase3 files (*.dbf)|*.dbf|All files|*.*";

// Cuts the name just before its first ".".
void CutAtDot(std::string& name) {
    const auto dot = name.find('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
}

}  // namespace

// The proposed name never takes a name chosen in a dialog: "*.PCX" for the picture the first
// time after a plot is drawn and "*" after that, "*" for the text and "*.DBF" for the dBase
// file.
void SaveAsSequence(const std::function<void(const std::string& name)>& savePicture) {
    std::string& proposal = plotOnView.SaveName;
    if (proposal.empty()) {
        proposal = "*.PCX";
    }
    const FileChoice picture =
        platform().SaveFileDialog({kPictureFilter, "Save graphic file", proposal});
    if (picture.ok) {
        savePicture(picture.name);
    }

    CutAtDot(proposal);
    // Without a result there is nothing for the data files to hold.
    if (!ResultSeries) {
        return;
    }
    const FileChoice ascii =
        platform().SaveFileDialog({kAsciiFilter, "Save ASCII text data file", proposal});
    if (ascii.ok) {
        WriteAsciiFile(*ResultSeries, ascii.name);
    }

    const FileChoice dbf =
        platform().SaveFileDialog({kDbfFilter, "Save dBase3 data file", proposal + ".DBF"});
    if (dbf.ok) {
        WriteDbfFile(*ResultSeries, dbf.name);
    }
}
