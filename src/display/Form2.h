// The Display window: the 600 x 400 plot of the run on view, with Save As, Print, Copy, Help,
// Warning and Close.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>

#include "integrate/Integrate.h"
#include "protocols/Handover.h"

class TForm2 : public QMainWindow, public ResultDisplay {
    Q_OBJECT
  public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // The hand-over of a run: a blank picture, the plot of a table, the window shown.
    void Init() override;
    void graph(uint8_t protocol, std::unique_ptr<TResultTable> table) override;
    void ShowDisplay() override;
    // The test plot of the first two series of ResultSeries.
    void Test();

    // The picture of Image1.
    const QImage& Picture() const;

    // Handlers of the buttons and menu items.
    void SaveAs1Click();
    void Print1Click();
    void Copy1Click();
    void Help1Click();
    void WarnClick();
    void Close2Click();

    // Where the window leads; connected at start-up.
    std::function<void()> showMainScreen;
    std::function<void()> showTestScreen;
    std::function<void()> showWarning;

  private:
    struct Controls;
    std::unique_ptr<Controls> ui_;
};

extern TForm2* Form2;  // the one instance, created at start-up
