#include "model/IntConForm.h"

// Placeholder until the editor is built.
TInt_con* Int_con = nullptr;

TInt_con::TInt_con(QWidget* parent) : QDialog(parent) {}
TInt_con::~TInt_con() = default;
void TInt_con::Show_constants() {}
