#include "platform/qt/Desktop.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "platform/Platform.h"
#include "platform/qt/GuardedClick.h"

namespace {

// Where a frame of the given extent starts along one axis of the area: where it is when it
// fits, else as near as it can be, never before the area's start.
int PlaceAlong(int at, int extent, int start, int length) {
    return std::max(std::min(at, start + length - extent), start);
}

// The fonts a window manager may draw a title in: the system's title font or the
// application's, bold.
std::array<QFont, 2> TitleFonts() {
    std::array<QFont, 2> fonts{QFontDatabase::systemFont(QFontDatabase::TitleFont),
                               QApplication::font()};
    for (QFont& font : fonts) {
        font.setBold(true);
    }
    return fonts;
}

// The line height of the larger title font.
int TitleLineHeight() {
    int line = 0;
    for (const QFont& font : TitleFonts()) {
        line = std::max(line, QFontMetrics(font).height());
    }
    return line;
}

// Whether the window system has told the window manager's frame around the window.
bool FrameKnown(const QWidget& window) {
    return window.testAttribute(Qt::WA_WState_Created) &&
           window.frameGeometry() != window.geometry();
}

// The window manager's frame around the window, once the window system has told it; before
// that, room for a title bar of two lines of the title font and a thin border.
QMargins FrameOf(const QWidget& window) {
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return {};
    }
    if (FrameKnown(window)) {
        const QRect frame = window.frameGeometry();
        const QRect client = window.geometry();
        return {client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom()};
    }
    const int line = TitleLineHeight();
    const int border = (line + 3) / 4;
    return {border, 2 * line, border, border};
}

// Fits its window when it is shown, and again when the window system first reports a move
// or resize with the frame known, which on X11 comes after the window manager framed it.
class OnScreenKeeper : public QObject {
  public:
    explicit OnScreenKeeper(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) {
            return false;
        }
        switch (event->type()) {
            case QEvent::Show:
                FitOnScreen(window_);
                settling_ = !FrameKnown(*window_);
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (settling_ && FrameKnown(*window_)) {
                    settling_ = false;
                    FitOnScreen(window_);
                }
                break;
            case QEvent::Hide:
                settling_ = false;
                break;
            default:
                break;
        }
        return false;
    }

  private:
    QWidget* window_;
    bool settling_ = false;
};

// Widens its dialog when it is shown, before the dialog works out its size and appears. The
// message and input dialogs size themselves to their layout then, and their row of buttons
// spans the whole width: that row is given the width the title needs.
class TitleRoom : public QObject {
  public:
    explicit TitleRoom(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
        dialog->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_ && event->type() == QEvent::Show) {
            Widen();
        }
        return false;
    }

  private:
    void Widen() {
        const int needed = TitleBarWidth(*dialog_, dialog_->windowTitle());
        auto* buttons = dialog_->findChild<QDialogButtonBox*>();
        QLayout* layout = dialog_->layout();
        if (buttons != nullptr && layout != nullptr) {
            const QMargins margins = layout->contentsMargins();
            buttons->setMinimumWidth(
                std::max(buttons->minimumWidth(), needed - margins.left() - margins.right()));
            layout->activate();
        } else {
            dialog_->setMinimumWidth(std::max(dialog_->minimumWidth(), needed));
        }
    }

    QDialog* dialog_;
};

class EscapeCloser : public QObject {
  public:
    EscapeCloser(QWidget* window, std::function<void()> close)
        : QObject(window), window_(window), close_(std::move(close)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            close_();
            return true;
        }
        return false;
    }

  private:
    QWidget* window_;
    std::function<void()> close_;
};

}  // namespace

QRect FitInside(const QRect& client, const QMargins& frame, const QSize& minimum,
                const QRect& area) {
    const int across = frame.left() + frame.right();
    const int down = frame.top() + frame.bottom();
    const int width = std::max(std::min(client.width(), area.width() - across), minimum.width());
    const int height = std::max(std::min(client.height(), area.height() - down), minimum.height());
    const int x = PlaceAlong(client.x() - frame.left(), width + across, area.x(), area.width());
    const int y = PlaceAlong(client.y() - frame.top(), height + down, area.y(), area.height());
    return {x + frame.left(), y + frame.top(), width, height};
}

void FitOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    const QMargins frame = FrameOf(*window);
    const QRect client = window->geometry();
    const QRect fitted =
        FitInside(client, frame, window->minimumSize(), screen->availableGeometry());
    if (fitted.size() != client.size()) {
        window->resize(fitted.size());
    }
    if (window->testAttribute(Qt::WA_Moved) && fitted.topLeft() != client.topLeft()) {
        // Placed by its client area: the window manager puts its frame around that, also
        // where Qt does not know the frame yet.
        window->setGeometry(fitted);
    }
}

QMargins WindowFrame(const QWidget& window) {
    return FrameOf(window);
}

void KeepOnScreenWhenShown(QWidget* window) {
    new OnScreenKeeper(window);
}

int TitleBarWidth(const QWidget& window, const QString& title) {
    int text = 0;
    for (const QFont& font : TitleFonts()) {
        text = std::max(text, QFontMetrics(font).horizontalAdvance(title));
    }
    // Up to four frame buttons and the window icon, each some one and a half lines square,
    // and the padding either side of the title.
    const int needed = text + 8 * TitleLineHeight();
    const QScreen* screen = window.screen();
    return screen == nullptr ? needed : std::min(needed, screen->availableGeometry().width());
}

void MakeRoomForTitle(QDialog& dialog) {
    new TitleRoom(&dialog);
}

void CloseOnEscape(QWidget* window, std::function<void()> close) {
    new EscapeCloser(window, std::move(close));
}

void HelpOnF1(QWidget* window, const char* topic) {
    AddWindowShortcut(window, QKeySequence(Qt::Key_F1), "HelpOnF1",
                      [context = std::string(topic)] { platform().ShowHelp(kHelpFile, context); });
}

void BringToFront(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
