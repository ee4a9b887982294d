// The Integration Test Routine screen: both integrators on e^-t and e^t against the
// exponential function.
#pragma once

#include <QMainWindow>
#include <memory>

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Computes the test, fills the fourteen boxes, installs the new result series and shows
    // the screen.
    void RunIntegrationTest();
};

extern TForm1* Form1;  // the one instance, created at start-up

// The main screen's Test Routines: runs the test, then hides the wait form.
void StartIntegrationTest();
