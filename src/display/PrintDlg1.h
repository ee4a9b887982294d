// The Print Options dialog: portrait or landscape, then the plot printed at the largest whole
// scale that fits the page.
#pragma once

#include <QDialog>
#include <QImage>

class TPrintDlg1 : public QDialog {
    Q_OBJECT
  public:
    explicit TPrintDlg1(QWidget* parent = nullptr);
    ~TPrintDlg1() override;

    // Print1Click of the Display window: back to portrait, then shown without being modal;
    // the picture is what OK prints.
    void Open(const QImage& picture);
};

extern TPrintDlg1* PrintDlg1;  // the one instance, created at start-up
