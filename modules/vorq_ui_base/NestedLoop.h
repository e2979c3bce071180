#pragma once

#include "vorq_ui_base_export.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vorq {

// Keeps what a dialog's, menu's or drag's own event loop runs under alive while the loop runs.
// Qt carries out a deleteLater posted inside a nested loop in that loop, that is under the
// frames of the code that opened it; a page replaced by an answer, a layout switch or a groups
// report would free the opener (and a dialog on its stack) there. Made around the exec: a
// deleteLater of the opener or of anything that owns it, which the loop would carry out, waits
// until the outermost of these loops has returned, and the opener is told (openerGone).
// Deletions must come as deleteLater.
class VORQ_UI_BASE_EXPORT NestedLoop final
{
public:
    // With `closedWithOpener` (the dialog or menu whose loop this is), that one is closed as
    // soon as the opener is to go: the question goes with its window, and nothing is answered.
    explicit NestedLoop(QObject* opener, QWidget* closedWithOpener = nullptr);
    ~NestedLoop();
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;

    // The opener was deleted meanwhile (it goes once control is back in the event loop): the
    // caller leaves the answer alone and touches nothing of the opener's but what it freed.
    bool openerGone() const;
    // Whether a running loop holds the object (its opener or an owner of it) now.
    static bool holds(const QObject* object);
    // Runs now when no loop runs; else once the outermost one has returned, from the event
    // loop, and only while the context lives. For a replacement that should wait as well.
    static void afterLoops(QObject* context, std::function<void()> run);

private:
    class Filter;
    // Installed on the application while a loop runs.
    static Filter* s_filter;

    QPointer<QObject> m_opener;
    QPointer<QWidget> m_closedWithOpener;
    bool m_openerGone = false;
};

} // namespace vorq
