/*
 * Decides when the main window opens after a login and settles the layout by a status query. With
 * an id at hand the query runs first and its answer, or a timeout, opens the window; otherwise the
 * window opens at once and a timer looks for the id before querying. One shared Wait record links
 * the callbacks, and its two guards, the answered flag and the emptied continuation, keep late or
 * double events from acting twice.
 */
#include "VenderWait.h"

#include "vorq_base/Logger.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace vorq {

namespace {

// Shared by the timer and query callbacks, which keep it alive until the last of them is gone.
struct Wait
{
    QPointer<QObject> context;
    std::string pin;
    std::shared_ptr<WaiterService> waiter;
    std::function<void()> continuation; // empty once run
    VenderWaitOptions options;
    bool answered = false;

    void openWindow()
    {
        // The continuation may drop the last reference to this record.
        std::function<void()> run;
        // The swap empties the member before the call, so a second openWindow() finds nothing to
        // run, even from inside the continuation.
        run.swap(continuation);
        if (run)
            run();
    }
};

void queryStatus(const std::shared_ptr<Wait>& wait, const std::string& venderId)
{
    // Without an answer the window still opens, in the layout stored before.
    if (wait->context)
        QTimer::singleShot(wait->options.statusTimeoutMs, wait->context, [wait] {
            if (wait->answered)
                return;
            wait->answered = true;
            LOG_WARN("no answer to the assistant status query, the main window opens");
            wait->openWindow();
        });
    wait->waiter->checkVelmor6OpenStatus(
        venderId, "velmor6OpenStatusConfig", wait->pin,
        [wait](int code, bool, const std::string&, bool, bool velmor6Open, bool velmor6OpenStatus) {
            // Whichever comes first, answer or timeout, sets the flag; an answer after the timeout
            // is ignored and stores no layout.
            if (wait->answered)
                return;
            wait->answered = true;
            if (code == 0 && velmor6Open && !velmor6OpenStatus) {
                if (auto settings = fromCore<&VORQCore::settingService>())
                    settings->setUIMode(0, nullptr);
                // An empty continuation means the window is already open, so its owner is told of
                // the change.
                if (!wait->continuation && wait->options.classicStoredLate)
                    wait->options.classicStoredLate();
            }
            wait->openWindow();
        });
}

} // namespace

void waitVenderReady(QObject* context, std::function<void()> continuation, const VenderWaitOptions& options)
{
    const std::string pin = fromCore<&VORQCore::currentUser>().pin.toStdString();
    auto waiter = fromCore<&VORQCore::waiterService>();
    // With no user or no waiter service nothing can be asked, so the continuation runs directly.
    if (pin.empty() || !waiter) {
        if (continuation)
            continuation();
        return;
    }
    auto wait = std::make_shared<Wait>();
    wait->context = context;
    wait->pin = pin;
    wait->waiter = waiter;
    wait->continuation = std::move(continuation);
    wait->options = options;

    std::function<std::string()> readVenderId = options.venderId;
    if (!readVenderId)
        readVenderId = [] { return fromCore<&VORQCore::getVenderId>(); };
    const std::string venderId = readVenderId();
    if (!venderId.empty()) {
        queryStatus(wait, venderId);
        return;
    }
    wait->openWindow();
    auto* timer = new QTimer(context);
    // A coarse timer may fire up to 5% early: the wait would give up before its ticks.
    timer->setTimerType(Qt::PreciseTimer);
    // With the defaults, 25 empty ticks of 200 ms make 5 seconds before the query goes out with an
    // empty id; an id seen on the third tick is used at 600 ms.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [wait, timer, ticks, readVenderId] {
        const std::string id = readVenderId();
        if (id.empty())
            ++*ticks;
        if (id.empty() && *ticks < wait->options.maxTicks)
            return;
        timer->stop();
        // The timer is still emitting its signal here, so it is deleted later, from the event
        // loop.
        timer->deleteLater();
        queryStatus(wait, id);
    });
    timer->start(options.tickMs);
}

} // namespace vorq
