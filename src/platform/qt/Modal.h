// Showing a window modally. The program uses QDialog::exec; a test installs a hook that works
// the dialog (types, clicks) and returns the result instead, so that nothing blocks.
#pragma once

#include <functional>

class QDialog;

// Shows the dialog modally and returns its result code.
int ShowModal(QDialog& dialog);

using ModalHook = std::function<int(QDialog& dialog)>;
// Installs a hook for every later ShowModal; an empty hook restores QDialog::exec.
void SetModalHook(ModalHook hook);
