// The model test report window, "Integration Test Routines".
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;

class TInt_Test : public QMainWindow {
    Q_OBJECT
  public:
    explicit TInt_Test(QWidget* parent = nullptr);
    ~TInt_Test() override;

    // Writes the whole report into the memo and shows the window (not modally). Leaves
    // parameter set 0 installed and then calls dataSetChanged.
    void WriteFullResults();

    // Closes (hides) the window; nothing else.
    void BitBtn1Click();

    QPlainTextEdit* Memo1 = nullptr;  // the report, in a fixed-pitch font
    QPushButton* BitBtn1 = nullptr;
};

extern TInt_Test*& Int_Test;  // the one instance, created at start-up
