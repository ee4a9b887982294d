/*
 * Sends each modal dialog through the hook held in the program state when one is set, else through
 * exec.
 */
#include "platform/qt/Modal.h"

#include <QDialog>

#include "protocols/ProgramState.h"

namespace {
ModalHook& Hook() {
    return programState.windowSide.modalHook;
}
}  // namespace

int ShowModal(QDialog& dialog) {
    if (Hook()) {
        return Hook()(dialog);
    }
    return dialog.exec();
}

void SetModalHook(ModalHook hook) {
    Hook() = std::move(hook);
}
