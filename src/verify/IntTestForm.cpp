#include "verify/IntTestForm.h"

// Placeholder until the report is built.
TInt_Test* Int_Test = nullptr;

TInt_Test::TInt_Test(QWidget* parent) : QMainWindow(parent) {}
TInt_Test::~TInt_Test() = default;
void TInt_Test::WriteFullResults() {
    show();
}
