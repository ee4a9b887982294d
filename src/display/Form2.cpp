/*
 * Shows and hides the display window and lends out the picture it owns.
 */
#include "display/Form2.h"

// Placeholder until the Display window is built.
TForm2* Form2 = nullptr;

struct TForm2::Controls {
    QImage picture{600, 400, QImage::Format_RGB32};
};

TForm2::TForm2(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Controls>()) {}
// Defaulted here, where Controls is a complete type, because the unique_ptr could not delete it
// from the header.
TForm2::~TForm2() = default;
void TForm2::Init() {}
void TForm2::graph(uint8_t, std::unique_ptr<TResultTable>) {}
void TForm2::ShowDisplay() {
    show();
}
void TForm2::Test() {}
const QImage& TForm2::Picture() const {
    return ui_->picture;
}
void TForm2::SaveAs1Click() {}
void TForm2::Print1Click() {}
void TForm2::Copy1Click() {}
void TForm2::Help1Click() {}
void TForm2::WarnClick() {}
void TForm2::Close2Click() {
    hide();
}
