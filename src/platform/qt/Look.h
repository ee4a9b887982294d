// The look shared by the shell's windows: fonts, title labels, bevels and group boxes.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QWidget;

// A sans-serif font of the given family and pixel height, slightly condensed so that the
// captions and lines laid out for the narrow fonts of the original screens fit where the
// family itself is missing.
QFont ShellFont(const char* family, int pixelHeight, bool bold);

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
// The help file all help commands name.
inline constexpr const char* kHelpFile = "QUORVANE.HLP";
