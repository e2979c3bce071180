#include "KeyboardSweepNames.h"

#include "common/Languages.h"

#include <QAccessible>
#include <QWidget>

namespace testsupport {

namespace {

bool inPage(const QWidget* widget)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (up->inherits("QWebEngineView"))
            return true;
    }
    return false;
}

} // namespace

QStringList readerNameFaults(const QString& window, const QList<QPointer<QWidget>>& stops)
{
    QStringList faults;
    for (const QPointer<QWidget>& stop : stops) {
        if (!stop || inPage(stop))
            continue;
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(stop);
        const QString name = reader ? reader->text(QAccessible::Name).simplified() : QString();
        const QString selector = controlSelector(stop);
        const QString line = window + QStringLiteral(": ") + selector + QLatin1Char(' ');
        if (name.isEmpty())
            faults << line + QStringLiteral("is a Tab stop that tells a reader no name");
        else if (!languageFaultsOf({name}).isEmpty())
            faults << line + QStringLiteral("is a Tab stop a reader hears in the other language: \"") + name
                          + QLatin1Char('"');
    }
    return faults;
}

} // namespace testsupport
