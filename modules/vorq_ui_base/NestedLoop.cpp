/*
 * Holds back deferred deletes while nested event loops run. Each NestedLoop registers in one
 * shared Filter, which the first installs on the application and the last to go deletes. The
 * filter swallows a DeferredDelete aimed at an opener or its ancestor and remembers the object;
 * the last destructor posts the work kept by afterLoops, then the deletions again.
 */
#include "NestedLoop.h"

#include "vorq_base/Logger.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPair>
#include <QVector>

namespace vorq {

namespace {

// An object counts as its own owner, so the opener's own deletion is caught like an ancestor's.
bool owns(const QObject* owner, const QObject* object)
{
    for (const QObject* at = object; at; at = at->parent()) {
        if (at == owner)
            return true;
    }
    return false;
}

} // namespace

// Takes the deferred deletes of held objects out of the event queue while a loop runs.
class NestedLoop::Filter : public QObject
{
public:
    // Running loops, the innermost last.
    QVector<NestedLoop*> loops;
    // QPointers, since a held object may still be destroyed directly meanwhile.
    QVector<QPointer<QObject>> waiting;
    QVector<QPair<QPointer<QObject>, std::function<void()>>> afterwards;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete)
            return false;
        bool held = false;
        // No early exit: a page that owns the openers of two loops marks both as gone.
        for (NestedLoop* loop : loops) {
            if (loop->m_opener && owns(watched, loop->m_opener)) {
                if (!loop->m_openerGone && loop->m_closedWithOpener) {
                    const QPointer<QWidget> closed = loop->m_closedWithOpener;
                    // Queued so that close() runs outside this event's delivery.
                    QMetaObject::invokeMethod(closed, [closed] { closed->close(); }, Qt::QueuedConnection);
                }
                loop->m_openerGone = true;
                held = true;
            }
        }
        if (!held)
            return false;
        if (!waiting.contains(watched)) {
            LOG_INFO("a deletion waits for the nested event loop running under " << watched->metaObject()->className());
            waiting.append(watched);
        }
        return true;
    }
};

NestedLoop::Filter* NestedLoop::s_filter = nullptr;

NestedLoop::NestedLoop(QObject* opener, QWidget* closedWithOpener)
    : m_opener(opener)
    , m_closedWithOpener(closedWithOpener)
{
    if (!s_filter) {
        s_filter = new Filter;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(s_filter);
    }
    s_filter->loops.append(this);
}

NestedLoop::~NestedLoop()
{
    s_filter->loops.removeOne(this);
    if (!s_filter->loops.isEmpty())
        return;
    // Copied out, since the lists die with the filter. The kept work is posted ahead of the
    // deletions.
    const QVector<QPointer<QObject>> waiting = s_filter->waiting;
    const auto afterwards = s_filter->afterwards;
    delete s_filter;
    s_filter = nullptr;
    // Carried out once the code that ran the outermost loop has returned to the event loop.
    for (const auto& run : afterwards) {
        if (run.first)
            QMetaObject::invokeMethod(run.first, run.second, Qt::QueuedConnection);
    }
    for (const QPointer<QObject>& object : waiting) {
        if (object)
            object->deleteLater();
    }
}

void NestedLoop::afterLoops(QObject* context, std::function<void()> run)
{
    if (!s_filter) {
        run();
        return;
    }
    s_filter->afterwards.append(qMakePair(QPointer<QObject>(context), std::move(run)));
}

bool NestedLoop::openerGone() const
{
    // A null m_opener was destroyed directly, unseen by the filter, or never given.
    return m_openerGone || !m_opener;
}

bool NestedLoop::holds(const QObject* object)
{
    if (!s_filter || !object)
        return false;
    for (const NestedLoop* loop : s_filter->loops) {
        if (loop->m_opener && owns(object, loop->m_opener))
            return true;
    }
    return false;
}

} // namespace vorq
