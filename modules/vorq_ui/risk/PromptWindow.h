#pragma once

class QDialog;

namespace vorq {
namespace inner {

// A platform prompt's window: a tool window on top of the others, modal, activated
// whenever it shows. Bypassing the window manager (unmanaged, often unfocusable on X11)
// only when VORQ_PROMPT_BYPASS_WM is 1.
void makePromptWindow(QDialog* dialog);

} // namespace inner
} // namespace vorq
