/*
 * Keeps one zoom for the program and spreads each change to the windows registered for it.
 * FollowZoom hangs a follower object under a window and gives the window its actions. Triggering
 * one goes through SetZoom, which stores the value and has the followers refresh their actions and
 * run their callbacks; the new zoom then goes into the preferences. The font helpers start from
 * the designed or inherited font, not from the one the widget shows.
 */
#include "platform/qt/ZoomFollow.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QObject>
#include <QWidget>
#include <cmath>
#include <utility>

#include "platform/Preferences.h"
#include "platform/qt/GuardedClick.h"
#include "protocols/ProgramState.h"

namespace {

constexpr const char* kFollowerName = "ZoomFollower";

// What a window that follows the zoom keeps: its actions and what it does at a new zoom.
class ZoomFollower : public QObject {
  public:
    // The window owns the follower as its QObject child, so the callback is kept no longer than
    // the window lives.
    ZoomFollower(QWidget* window, std::function<void()> apply)
        : QObject(window), apply_(std::move(apply)) {
        setObjectName(kFollowerName);
    }
    void Apply() {
        const Zoom zoom = CurrentZoom();
        actions.in->setEnabled(zoom.CanZoomIn());
        actions.out->setEnabled(zoom.CanZoomOut());
        actions.reset->setEnabled(zoom != Zoom());
        if (apply_) {
            apply_();
        }
    }

    ZoomActions actions;

  private:
    std::function<void()> apply_;
};

QAction* ZoomAction(QWidget* window, const char* name, const QString& caption, const char* hint,
                    const QList<QKeySequence>& keys, Zoom (*next)(Zoom)) {
    auto* action = new QAction(caption, window);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    ConnectGuarded(action, [next] {
        SetZoom(next(CurrentZoom()));
        // SetZoom alone leaves the preferences untouched, so the zoom is put into a copy of them
        // here, with the other choices passed on as they were.
        Preferences chosen = ChosenPreferences();
        chosen.zoom = CurrentZoom();
        ChangePreferences(chosen);
    });
    return action;
}

}  // namespace

Zoom CurrentZoom() {
    return programState.windowSide.zoom;
}

void SetZoom(Zoom zoom) {
    if (zoom == CurrentZoom()) {
        return;
    }
    // Stored before the loop, because each follower's Apply reads it back through CurrentZoom.
    programState.windowSide.zoom = zoom;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only a follower directly under a top-level widget is found, so FollowZoom must be given
        // a window, not a panel inside one.
        if (auto* follower =
                window->findChild<ZoomFollower*>(kFollowerName, Qt::FindDirectChildrenOnly)) {
            follower->Apply();
        }
    }
}

ZoomActions FollowZoom(QWidget* window, std::function<void()> apply) {
    auto* follower = new ZoomFollower(window, std::move(apply));
    follower->actions.in =
        ZoomAction(window, "ZoomIn", "Zoom &in", "Larger text in the panels beside the plots",
                   {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                   [](Zoom z) { return z.In(); });
    follower->actions.out =
        ZoomAction(window, "ZoomOut", "Zoom &out", "Smaller text in the panels beside the plots",
                   {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [](Zoom z) { return z.Out(); });
    follower->actions.reset = ZoomAction(
        window, "ResetZoom", "&Reset zoom", "The panels beside the plots at their own size (100 %)",
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0)}, [](Zoom) { return Zoom(); });
    // Comes after the three actions are set, since Apply uses their pointers unchecked.
    follower->Apply();
    return follower->actions;
}

QFont ZoomedFont(const QFont& designed, Zoom zoom) {
    QFont font = designed;
    // pixelSize() is -1 for a font sized in points. Pixel sizes are whole numbers, so 13 px at a
    // factor of 1.25 gives 16.25 and becomes 16; point sizes keep their fraction.
    if (designed.pixelSize() > 0) {
        font.setPixelSize(static_cast<int>(std::lround(designed.pixelSize() * zoom.Factor())));
    } else {
        font.setPointSizeF(static_cast<double>(designed.pointSizeF() * zoom.Factor()));
    }
    return font;
}

void SetZoomedFont(QWidget* widget, Zoom zoom, const std::optional<QFont>& designed) {
    if (designed) {
        widget->setFont(ZoomedFont(*designed, zoom));
        return;
    }
    if (zoom == Zoom()) {
        // A widget whose own font should survive 100 % must pass it as designed, because here it
        // is dropped.
        if (widget->testAttribute(Qt::WA_SetFont)) {
            widget->setFont(
                QFont());  // nothing of its own: all from its parent and the application
        }
        return;
    }
    // What it would inherit: what its parent sets, the rest from the application's font for
    // its class.
    QFont inherited = QApplication::font(widget);
    // The widget's own font() may already be grown by an earlier zoom, and growing it again would
    // compound the factor. A window does not take its parent's font, so it keeps the
    // application's.
    if (const QWidget* parent = widget->parentWidget(); parent != nullptr && !widget->isWindow()) {
        inherited = parent->font().resolve(inherited);
    }
    widget->setFont(ZoomedFont(inherited, zoom));
}
