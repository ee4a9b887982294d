/*
 * Builds controls at fixed pixel places, gives them fixed fonts and colours, and enlarges a whole
 * window when its font is taller than the one it was laid out for. FitToFont records the designed
 * geometry in a FontFit that the window owns; FontGrowth then measures the fonts in use, and the
 * Grown functions scale the recorded places by that ratio. Each later font change repeats the
 * measurement from the same recorded sizes. The controls must therefore stand at their designed
 * places before FitToFont is called.
 */
#include "platform/qt/Look.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The font resolution the windows were laid out at.
constexpr long double kDesignedDpi = 96;

int RoundToPixel(long double value) {
    return static_cast<int>(std::nearbyint(value));  // halves to even
}

}  // namespace

int FontPixels(int designedPixelHeight) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return designedPixelHeight;
    }
    const long double dpi = screen->logicalDotsPerInchY();
    // At 120 dpi a height of 11 becomes 13.75 and so 14; at 72 dpi the maximum keeps it at 11, so
    // text never falls below its designed size.
    return std::max(designedPixelHeight, RoundToPixel(designedPixelHeight * dpi / kDesignedDpi));
}

QFont ShellFont(const char* family, int pixelHeight, bool bold) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixels(pixelHeight));
    font.setBold(bold);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QFont DialogFont() {
    return ShellFont("MS Sans Serif", 11, true);
}

QFont ScreenFont() {
    return ShellFont("System", 13, false);
}

QPushButton* NewButton(const QString& caption, const QRect& geometry, QWidget* parent,
                       const char* name, const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setToolTip(hint);
    return button;
}

QRadioButton* NewRadio(const QString& caption, const QRect& geometry, QWidget* parent,
                       const char* name, const QString& hint) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QLabel* NewLabel(const QString& caption, const QRect& geometry, QWidget* parent, const char* name) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QLineEdit* NewReadOnlyBox(const QRect& geometry, QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    box->setReadOnly(true);
    // Tab passes over the box, while a click still gives it the focus so that its text can be
    // selected and copied.
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

// Colours set without a group apply to the active, inactive and disabled states alike, so a
// disabled control looks the same as an enabled one.
void SetFixedColours(QWidget* widget, const QColor& text, const QColor& background) {
    QPalette colours = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        colours.setColor(role, text);
    }
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button}) {
        colours.setColor(role, background);
    }
    widget->setPalette(colours);
    // A plain child widget does not paint its own background unless this is on, and the background
    // colour would then not show.
    widget->setAutoFillBackground(true);
}

QPalette BlackOnLightPalette() {
    // The style's own palette is the light one the windows were drawn in; a style whose own
    // palette is dark gives way to a light grey of the same build.
    QPalette colours = QApplication::style()->standardPalette();
    // Lightness runs from 0 to 255, so this splits dark from light at the middle.
    if (colours.color(QPalette::Window).lightness() < 128) {
        colours = QPalette(QColor(0xef, 0xef, 0xef));
    }
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // The disabled group is left out, so disabled controls keep the palette's own greyed text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            colours.setColor(group, role, black);
        }
        colours.setColor(group, QPalette::Base, white);
    }
    // Every role counts as set, so that none is taken from the desktop's palette.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            // NoRole is numbered among the roles the loop runs through but stands for no colour.
            if (r == QPalette::NoRole) {
                continue;
            }
            colours.setBrush(g, r, colours.brush(g, r));
        }
    }
    return colours;
}

void SetBlackOnLight(QWidget* widget) {
    widget->setPalette(BlackOnLightPalette());
}

void SetPaper(QWidget* widget) {
    SetFixedColours(widget, Qt::black, Qt::white);
}

namespace {

// The children whose places the design gives: those of the client and, within them, those
// of the containers the windows are built from (group boxes, plain panels and frames).
// Controls that lay out their own parts (boxes, scroll areas) keep them to themselves.
bool HoldsDesignedChildren(const QWidget* widget) {
    // Group boxes count along with their subclasses, but a plain widget or frame must have exactly
    // that meta-object. QLabel derives from QFrame and would otherwise be searched as a container.
    const QMetaObject* kind = widget->metaObject();
    return qobject_cast<const QGroupBox*>(widget) != nullptr ||
           kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject;
}

// Lists each parent before its children. The lambda receives itself as an argument because it
// cannot name itself to recurse.
std::vector<QWidget*> DesignedChildren(const QWidget* client) {
    std::vector<QWidget*> children;
    const auto note = [&children](const QWidget* parent, const auto& again) -> void {
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A child that is a window of its own, such as a dialog, has a place on the screen and
            // not in this layout.
            if (child->isWindow()) {
                continue;
            }
            children.push_back(child);
            if (HoldsDesignedChildren(child)) {
                again(child, again);
            }
        }
    };
    note(client, note);
    return children;
}

// How much higher the font is than the same font at the designed pixel height.
qreal HeightOver(const QFont& font, int designedPixelHeight, const QWidget* on) {
    // Comparing line heights instead of pixel sizes also works for a font set in points, whose
    // pixel size reads as -1.
    QFont designed = font;
    designed.setPixelSize(designedPixelHeight);
    return QFontMetricsF(font, on).height() / QFontMetricsF(designed, on).height();
}

int Grown(int length, long double ratio) {
    return RoundToPixel(length * ratio);
}

// The edges grow, so that controls that touch or line up still do.
QRect Grown(const QRect& place, long double ratio) {
    // With ratio 1.25, a control at 10 of width 10 gets edges 12 and 25, so width 13, and still
    // touches a neighbour that moves from 20 to 25. Scaling the width alone would give 12 and
    // leave a gap of one pixel.
    const int left = Grown(place.left(), ratio);
    const int top = Grown(place.top(), ratio);
    return {left, top, Grown(place.left() + place.width(), ratio) - left,
            Grown(place.top() + place.height(), ratio) - top};
}

QSize Grown(const QSize& size, long double ratio) {
    const auto grow = [ratio](int length) {
        // QWIDGETSIZE_MAX means no limit and has to stay that value instead of being scaled.
        return length >= QWIDGETSIZE_MAX ? length : Grown(length, ratio);
    };
    return {grow(size.width()), grow(size.height())};
}

// Holds the designed measures of one window and reapplies them at the current font ratio. Every
// pass starts from the recorded values, so rounding does not build up and a return to the smaller
// font restores the designed sizes.
class FontFit : public QObject {
  public:
    FontFit(QWidget* window, int designedPixelHeight, QWidget* client)
        : QObject(window),
          window_(window),
          client_(client),
          designedPixelHeight_(designedPixelHeight),
          windowMinimum_(window->minimumSize()),
          windowMaximum_(window->maximumSize()),
          windowSize_(window->size()),
          windowResized_(window->testAttribute(Qt::WA_Resized)),
          clientMinimum_(client->minimumSize()) {
        setObjectName("FontFit");
        Note(client);
        window->installEventFilter(this);
    }

    void Apply() {
        const long double ratio = FontGrowth(window_, designedPixelHeight_, client_);
        // The window and several children may each report the same font change; the first report
        // does the work and the rest end here. At the designed size the ratio equals the initial 1
        // and nothing is touched.
        if (ratio == applied_) {
            return;
        }
        applied_ = ratio;
        for (const Designed& child : children_) {
            // The pointer turns null when the child is deleted, so a control removed since the
            // recording is skipped.
            if (child.widget != nullptr) {
                child.widget->setGeometry(Grown(child.place, ratio));
            }
        }
        if (client_ != window_) {
            client_->setMinimumSize(Grown(clientMinimum_, ratio));
        }
        // The old maximum is lifted before the minimum rises. A window fixed at 400 and grown by
        // 1.25 would otherwise get a minimum of 500 above a maximum of 400.
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->setMinimumSize(Grown(windowMinimum_, ratio));
        window_->setMaximumSize(Grown(windowMaximum_, ratio));
        // A maximised or full-screen window keeps the size the system gave it; only its limits and
        // its children change.
        const bool sizedBySystem =
            (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
        if (!sizedBySystem) {
            // A window with an explicit size grows from that size. One without it is fitted to its
            // contents if it has a separate client, and is otherwise left as it is.
            if (windowResized_) {
                window_->resize(Grown(windowSize_, ratio));
            } else if (client_ != window_) {
                window_->adjustSize();  // the size of its client and bars, as when first shown
            }
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Reached for the window and for each recorded child. The event is only observed and still
        // goes on to its widget.
        if (event->type() == QEvent::FontChange) {
            Apply();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    struct Designed {
        QPointer<QWidget> widget;
        QRect place;
    };

    void Note(QWidget* client) {
        for (QWidget* child : DesignedChildren(client)) {
            children_.push_back({child, child->geometry()});
            // A desktop's font for the child's class reaches the child alone.
            child->installEventFilter(this);
        }
    }

    QWidget* window_;
    QWidget* client_;
    int designedPixelHeight_;
    QSize windowMinimum_;
    QSize windowMaximum_;
    QSize windowSize_;
    bool windowResized_;
    QSize clientMinimum_;
    std::vector<Designed> children_;
    long double applied_ = 1;
};

}  // namespace

double FontGrowth(const QWidget* window, int designedPixelHeight, const QWidget* client) {
    qreal growth = HeightOver(window->font(), designedPixelHeight, window);
    // A control may take its font not from the window but from the desktop's font for its
    // class (or, inside a container with a style sheet, from the application's font); a
    // control given a font of its own (a title) keeps to it.
    for (const QWidget* child : DesignedChildren(client != nullptr ? client : window)) {
        if (!child->testAttribute(Qt::WA_SetFont) && child->font() != window->font()) {
            growth = std::max(growth, HeightOver(child->font(), designedPixelHeight, child));
        }
    }
    // A font smaller than designed leaves the layout at its designed size instead of shrinking it.
    return growth > 1 ? growth : 1.0;
}

void FitToFont(QWidget* window, int designedPixelHeight, QWidget* client) {
    // The window owns the object and deletes it. Call this once per window: a second call would
    // record the already grown places as the designed ones and grow them again.
    auto* fit = new FontFit(window, designedPixelHeight, client != nullptr ? client : window);
    fit->Apply();
}

QLabel* NewTitleLabel(const QString& text, int pixelHeight, const QRect& geometry,
                      QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font("Times New Roman");
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(FontPixels(pixelHeight));
    font.setBold(true);
    font.setItalic(true);
    // Setting a font here marks the label as having its own, so FontGrowth does not measure it,
    // though its place still grows with the window.
    label->setFont(font);
    SetFixedColours(label, QColor(0x80, 0, 0), Qt::white);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QFrame* NewBevel(BevelShape shape, const QRect& geometry, QWidget* parent) {
    auto* bevel = new QFrame(parent);
    // The names cross over: BevelShape::Box gives a sunken panel, and any other shape gives Qt's
    // Box, a sunken line around the edge.
    bevel->setFrameStyle((shape == BevelShape::Box ? QFrame::Panel : QFrame::Box) | QFrame::Sunken);
    bevel->setGeometry(geometry);
    return bevel;
}

QGroupBox* NewGroup(const QString& caption, const QRect& geometry, QWidget* parent,
                    const char* name) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    // The selector carries the object name, so the border and title rules do not spread to group
    // boxes nested inside. The name must match the one set above and be usable in a style sheet
    // selector.
    group->setStyleSheet(
        QStringLiteral(
            "QGroupBox#%1 { border: 1px solid palette(mid); margin-top: 7px; padding: 0px; }"
            "QGroupBox#%1::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 8px; padding: 0px 2px; }")
            .arg(name));
    return group;
}

// Does nothing without a screen. The move also marks the window as placed, after which FitOnScreen
// may correct its position as well as its size.
void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        // Before the window is first shown its frame is not yet known, so this is then the size of
        // the client area alone.
        const QSize size = window->frameGeometry().size();
        // A window larger than the area keeps its title bar and left edge on the screen.
        window->move(std::max(area.x(), area.x() + (area.width() - size.width()) / 2),
                     std::max(area.y(), area.y() + (area.height() - size.height()) / 2));
    }
}
