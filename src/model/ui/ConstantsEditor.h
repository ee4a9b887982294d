// The constants editor: the nine parameters of the current set, editable and savable as an
// INI file for the Custom set only.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class TInt_con : public QDialog {
    Q_OBJECT
  public:
    // The result Save closes the editor with.
    static constexpr int kYesResult = QDialogButtonBox::Yes;

    explicit TInt_con(QWidget* parent = nullptr);
    ~TInt_con() override;

    // Fills the boxes from the model state and shows the editor modally.
    void Show_constants();

  public slots:
    // Each box's user edits: a text that converts is stored in the box's parameter at once;
    // any other text leaves the parameter as it was. Filling the boxes is not an edit.
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void Edit5Change();
    void Edit6Change();
    void Edit7Change();
    void Edit8Change();
    void Edit9Change();
    // Asks for a file name and writes the Custom set there.
    void SaveClick();
    // Closes the editor and switches the effect site on exactly when v3 is above 0.
    void Exit1Click();

    // However the editor closes (Close, Save, Escape, the title bar's close box), the effect
    // site follows v3 as Close sets it, so that the same edits always give the same model.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Row {
        QLabel* label;
        QLineEdit* edit;
        double* parameter;
        int decimals;
    };
    void StoreText(int row);
    static void SetEffectSiteByV3();
    // The column of the set's figures and the integration step's warning, for the values in
    // the boxes now.
    void ShowFigures();

    Row rows_[9];  // Edit1..Edit9 in the order of their names
    QPushButton* Save = nullptr;
    QPushButton* Exit1 = nullptr;
    QLabel* figures_ = nullptr;  // shown while a Custom set is edited
};

extern TInt_con*& Int_con;  // the one instance, created at start-up
