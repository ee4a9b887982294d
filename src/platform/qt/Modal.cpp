#include "platform/qt/Modal.h"

#include <QDialog>

namespace {
ModalHook& Hook() {
    static ModalHook hook;
    return hook;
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
