#pragma once

#include <QPointer>

namespace vorq {

// The one open dialog of a kind whose new opening replaces the shown one. What the kind
// shares (the page name a dialog's view is registered under) is released only by the
// current dialog, or by any once none is current: a dialog being replaced leaves it to its
// successor. The slot lives in the library that uses it, so use it from the dialog's own
// source file only. GUI thread only.
template <typename Dialog>
class SingleDialog
{
public:
    static Dialog* current() { return slot(); }

    // The dialog becomes the current one; the caller has closed the one before it as that
    // kind closes.
    static void hold(Dialog* dialog) { slot() = dialog; }

    // Empties the slot; the dialog that was current, if any.
    static QPointer<Dialog> take()
    {
        QPointer<Dialog> open = slot();
        slot() = nullptr;
        return open;
    }

    // For the destructor: whether the dialog may release what the kind shares; the slot is
    // emptied when it may.
    static bool leave(const Dialog* dialog)
    {
        if (slot() && slot().data() != dialog)
            return false;
        slot() = nullptr;
        return true;
    }

private:
    static QPointer<Dialog>& slot()
    {
        static QPointer<Dialog> open;
        return open;
    }
};

} // namespace vorq
