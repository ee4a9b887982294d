// The Print Options dialog: portrait or landscape, then the plot printed at the largest whole
// scale that fits the page.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

#include "display/Canvas.h"

class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;

// What OK prints: the drawing of the plot, rendered as vectors, and the name of the print
// job.
struct PrintJob {
    plot::Recording drawing;
    QString documentName;
    bool safeColours = false;  // in the colour-blind-safe colours and widths
};

// The largest whole factor by which a picture fits the printable page (0 when the page is
// smaller than the picture in either direction), held in 8 bits as the printer's scale.
uint8_t PrintScale(int pageWidth, int pageHeight, int imageWidth, int imageHeight);

class TPrintDlg1 : public QDialog {
    Q_OBJECT
  public:
    explicit TPrintDlg1(QWidget* parent = nullptr);
    ~TPrintDlg1() override;

    // Where OK takes the plot from when it prints: the Display window's plot as it is then,
    // since a new run may replace the plot while the dialog is open.
    using JobSource = std::function<PrintJob()>;

    // Print1Click of the Display window: back to portrait, then shown without being modal.
    // Without a printer the PlatformError goes to the caller and the dialog stays hidden.
    void Open(JobSource source);
    // The same with a fixed job.
    void Open(PrintJob job);

    // Sets the printer to portrait and marks PortraitButton.
    void ResetToPortrait();

    // Handlers; the buttons run them under the general error report.
    void PortraitClick();
    void Landscapeclick();
    void PortraitbuttonClick();
    void LandscapebuttonClick();
    void okbuttonClick();
    void cancelbuttonClick();
    void HelpBtnClick();

  protected:
    void reject() override;  // Escape and the system menu's Close act as Cancel

  private:
    JobSource source_;
    QFrame* Panel1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* PortraitButton = nullptr;
    QRadioButton* LandscapeButton = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

extern TPrintDlg1*& PrintDlg1;  // the one instance, created at start-up
