// The toolkit every window is built with: the fonts, the makers of its controls, title
// labels, bevels and group boxes, and centring on the screen.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// A sans-serif font of the given family and pixel height, slightly condensed so that the
// captions and lines laid out for the narrow fonts of the original screens fit where the
// family itself is missing.
QFont ShellFont(const char* family, int pixelHeight, bool bold);
// The font of the dialogs (the warning, Print Options): bold 11-pixel MS Sans Serif.
QFont DialogFont();
// The font of the main screen and the wait form: 13-pixel System.
QFont ScreenFont();

// The makers of the controls: each is named (for tests and style sheets), placed at its
// geometry on the parent and given its hint as a tool tip when there is one.
QPushButton* NewButton(const QString& caption, const QRect& geometry, QWidget* parent,
                       const char* name, const QString& hint = {});
QRadioButton* NewRadio(const QString& caption, const QRect& geometry, QWidget* parent,
                       const char* name, const QString& hint = {});
QLabel* NewLabel(const QString& caption, const QRect& geometry, QWidget* parent, const char* name);
// A read-only box that the Tab key passes over.
QLineEdit* NewReadOnlyBox(const QRect& geometry, QWidget* parent, const char* name);

// A title label: white background, maroon bold italic serif of the given pixel height.
QLabel* NewTitleLabel(const QString& text, int pixelHeight, const QRect& geometry, QWidget* parent);
// The two bevels: a lowered box (one sunken line) and a frame (an etched groove).
enum class BevelShape { Box, Frame };
QFrame* NewBevel(BevelShape shape, const QRect& geometry, QWidget* parent);
// A group box whose caption sits on its top line, so that the places of the controls
// inside it count from the group box's top edge.
QGroupBox* NewGroup(const QString& caption, const QRect& geometry, QWidget* parent,
                    const char* name);

// Moves a window to the middle of its screen's available area.
void CentreOnScreen(QWidget* window);

// The subtitle under "Tenavex." on the warning dialog and the main screen.
inline constexpr const char* kSubtitle = "Atracurium pharmacokinetics for teaching";
