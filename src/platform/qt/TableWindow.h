// What the windows of a read-only table share (the endpoints, the set card): the table whose
// Ctrl+C copies it whole, the Help and Close buttons with their icons, and Ctrl+C wherever the
// focus is in the window.
#pragma once

#include <QString>
#include <QTableWidget>
#include <functional>

class QKeyEvent;
class QPushButton;
class QWidget;

// Read-only cells that take the focus one by one; Ctrl+C on any of them runs copyAll (the
// whole table, not the cell).
class WholeCopyTable : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;
    std::function<void()> copyAll;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "&Help" and "Cl&ose" with their standard icons, named HelpButton and CloseButton.
QPushButton* NewHelpButton(QWidget* parent, const QString& hint);
QPushButton* NewCloseButton(QWidget* parent);

// Ctrl+C anywhere in the window runs copy: an action of the window with the given name. (The
// table claims the key for itself while it has the focus, and copies the whole too.)
void CopyOnCtrlC(QWidget* window, const char* name, std::function<void()> copy);
