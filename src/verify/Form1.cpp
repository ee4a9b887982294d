#include "verify/Form1.h"

#include "protocols/Handover.h"

// Placeholder until the test screen is built.
TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {}
TForm1::~TForm1() = default;
void TForm1::RunIntegrationTest() {
    show();
}

void StartIntegrationTest() {
    if (Form1 != nullptr) {
        Form1->RunIntegrationTest();
    }
    HideWaitForm();
}
