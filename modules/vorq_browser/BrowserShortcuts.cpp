#include "BrowserShortcuts.h"

#include "vorq_ui_base/ZorvanShortcut.h"

#include <QPointer>
#include <QVector>

namespace vorq {
namespace BrowserShortcuts {

namespace {

QVector<QPointer<ZorvanShortcut>>& entries()
{
    static QVector<QPointer<ZorvanShortcut>> list;
    return list;
}

} // namespace

void Add(ZorvanShortcut* shortcut)
{
    if (shortcut && !entries().contains(shortcut))
        entries().append(shortcut);
}

void Remove(ZorvanShortcut* shortcut)
{
    entries().removeAll(shortcut);
    entries().removeAll(nullptr);
}

bool Dispatch(QWidget* view, uint nativeKey, uint nativeModifiers)
{
    // A copy: an activation may destroy a widget and so change the list.
    const QVector<QPointer<ZorvanShortcut>> list = entries();
    for (const QPointer<ZorvanShortcut>& entry : list) {
        if (entry && entry->isBrowser() && entry->activateNativeShortcut(view, nativeKey, nativeModifiers))
            return true;
    }
    return false;
}

bool IsShortcut(uint nativeKey, uint nativeModifiers)
{
    for (const QPointer<ZorvanShortcut>& entry : entries()) {
        if (entry && entry->isBrowser())
            return entry->hasNativeShortcut(nativeKey, nativeModifiers);
    }
    return false;
}

int Count()
{
    return entries().size();
}

} // namespace BrowserShortcuts
} // namespace vorq
