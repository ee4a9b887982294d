#include "display/PrintDlg1.h"

// Placeholder until printing is built.
TPrintDlg1* PrintDlg1 = nullptr;

TPrintDlg1::TPrintDlg1(QWidget* parent) : QDialog(parent) {}
TPrintDlg1::~TPrintDlg1() = default;
void TPrintDlg1::Open(const QImage&) {}
