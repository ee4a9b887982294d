// The "Set card" window: what a pharmacologist reads from the constants of the set the main
// screen has chosen (its half-lives, clearance, volume at steady state, the site
// concentrations for 50 % and 10 % response, the effect site's half-life), one figure a row,
// read-only, with Copy (the lines as tab-separated text), Help and Close.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

class TSetCardWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TSetCardWindow(QWidget* parent = nullptr);
    ~TSetCardWindow() override;

    // Fills the card again from the model state: its set and constants now.
    void Fill();
    // The card as Copy puts it on the clipboard.
    const std::string& Text() const;

    // Handlers of the buttons; Ctrl+C anywhere in the window copies too, Escape closes.
    void CopyClick();
    void HelpClick();
    void CloseClick();

  private:
    struct Controls;
    std::unique_ptr<Controls> ui_;
};

// Shows the one card window (made when first needed) filled for the model state's set, and
// brings it to the front.
void ShowSetCard();
// Fills the card again when it is on the screen (the set or its constants changed).
void RefreshSetCard();
// The window once it has been shown, else null.
TSetCardWindow* SetCardWindow();
