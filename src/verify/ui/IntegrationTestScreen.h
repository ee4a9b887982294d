// The Integration Test Routine screen: both integrators on e^-t and e^t against the
// exponential function.
#pragma once

#include <QMainWindow>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
struct IntegrationTestTexts;

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Computes the test, fills the fourteen boxes, installs the new result series and shows
    // the screen.
    void RunIntegrationTest();
    // Shows the screen maximised and in front: at the end of a test, and when the Display
    // window closes after the test plot.
    void ShowScreen();

    // Handlers; the buttons run them under the general error report.
    void GraphButtonClick();   // the Display window's test plot of ResultSeries
    void Full_ResultsClick();  // the full results report, behind the wait form
    void BitBtn1Click();       // closes (hides) the screen; the series stays current

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit1 = nullptr;   // Runge-Kutta f1 at t = 1
    QLineEdit* Edit2 = nullptr;   // initial value of f1
    QLineEdit* Edit3 = nullptr;   // initial value of f2
    QLineEdit* Edit4 = nullptr;   // Runge-Kutta f2 at t = 1
    QLineEdit* Edit5 = nullptr;   // Euler f1 at t = 1
    QLineEdit* Edit6 = nullptr;   // Euler f2 at t = 1
    QLineEdit* Edit7 = nullptr;   // Runge-Kutta error of f1
    QLineEdit* Edit8 = nullptr;   // e^(-1)
    QLineEdit* Edit9 = nullptr;   // e^(1)
    QLineEdit* Edit10 = nullptr;  // Runge-Kutta error of f2
    QLineEdit* Edit11 = nullptr;  // Euler error of f1
    QLineEdit* Edit12 = nullptr;  // Euler error of f2
    QLineEdit* Edit13 = nullptr;  // number of output intervals
    QLineEdit* Edit14 = nullptr;  // number of steps
    QPushButton* GraphButton = nullptr;
    QPushButton* Full_Results = nullptr;
    QPushButton* BitBtn1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;  // GraphButton takes the focus

  private:
    void ShowTexts(const IntegrationTestTexts& texts);
};

extern TForm1*& Form1;  // the one instance, created at start-up

// The main screen's Test Routines: runs the test, then hides the wait form.
void StartIntegrationTest();
