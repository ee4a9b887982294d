// The toolkit every window is built with: the fonts, the makers of its controls, title
// labels, bevels and group boxes, and centring on the screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The pixel height that a font laid out at designedPixelHeight on a 96-dpi screen takes under
// the desktop's font resolution (Xft.dpi, QT_FONT_DPI): 25 % more at 120 dpi, rounded to the
// nearest pixel (halves to even); the designed height at 96 dpi and never less.
int FontPixels(int designedPixelHeight);
// A sans-serif font of the given family and designed pixel height (grown by FontPixels), slightly
// condensed so that the captions and lines laid out for the narrow fonts of the original screens
// fit where the family itself is missing.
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

// Gives the widget (and its children that set no colours of their own) a fixed text colour on
// a fixed background, every role that draws text and every role behind it, so that a
// desktop palette never leaves the one colour without the other. The background fills.
void SetFixedColours(QWidget* widget, const QColor& text, const QColor& background);
// The palette of the windows laid out with black text: black on the light grey of a dialog,
// black on white in the boxes, whole, whatever the desktop's palette.
QPalette BlackOnLightPalette();
void SetBlackOnLight(QWidget* widget);
// Paper: black on white, for the area a plot's picture is drawn on.
void SetPaper(QWidget* widget);

// Lays a window of fixed layout out for its font. The window and its client (the window
// itself, or a main window's central widget) stand at their designed geometry when this is
// called. When the fonts grow past the font the window was laid out for (the window's font at
// designedPixelHeight, measured with QFontMetricsF on the window's screen), every child's
// geometry, the client's least size and the window's least, greatest and given size grow by
// FontGrowth; at the designed font or a smaller one nothing moves. The fit is done again,
// from the designed geometry, whenever the font of the window or of one of its controls
// changes.
void FitToFont(QWidget* window, int designedPixelHeight, QWidget* client = nullptr);
// The ratio FitToFont applies now: the window's font height over the designed one, or more
// where a control of the client (the window itself when none is given) has a font of the
// desktop's for its class (QApplication::setFont(font, "QPushButton")) that is higher or sets
// letters wider than the designed font; 1 at the designed font or below. Controls given a
// font of their own (a title) do not count.
double FontGrowth(const QWidget* window, int designedPixelHeight, const QWidget* client = nullptr);

// A title label: white background, maroon bold italic serif of the given designed pixel
// height (grown by FontPixels).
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
