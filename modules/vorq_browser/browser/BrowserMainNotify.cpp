/*
 * Registers the tab record pointer under both spellings, once per process however many notifiers
 * are made.
 */
#include "BrowserMainNotify.h"

namespace vorq {

BrowserMainNotify::BrowserMainNotify(QObject* parent)
    : QObject(parent)
{
    static const bool registered = [] {
        qRegisterMetaType<TabDataPtr>("vorq::TabDataPtr");
        qRegisterMetaType<TabDataPtr>("TabDataPtr");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace vorq
