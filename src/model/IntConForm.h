// The constants editor: the nine parameters of the current set, editable and savable as an
// INI file for the Custom set only.
#pragma once

#include <QDialog>
#include <memory>

class TInt_con : public QDialog {
    Q_OBJECT
  public:
    explicit TInt_con(QWidget* parent = nullptr);
    ~TInt_con() override;

    // Fills the boxes from the model state and shows the editor modally.
    void Show_constants();
};

extern TInt_con* Int_con;  // the one instance, created at start-up
