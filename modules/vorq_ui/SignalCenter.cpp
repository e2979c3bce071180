#include "SignalCenter.h"

#include <QCoreApplication>

namespace vorq {

SignalCenter* SignalCenter::instance()
{
    // Never deleted: connections made to the hub stay valid for the whole run.
    static SignalCenter* const hub = [] {
        auto* made = new SignalCenter;
        // Emitters and listeners run on the main thread; a hub made first on another
        // thread would belong to it and queue every relayed signal there.
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return hub;
}

} // namespace vorq
