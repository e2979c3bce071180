#include "KeyboardSweepNames.h"

#include "common/Languages.h"

#include <QAccessible>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace testsupport {

namespace {

// Stops the sweep found telling a reader no name, still to be named: a window's golden name
// (its resolution and language left off) and the stop's "Class#objectName". An entry whose
// window names that stop now, or no longer shows it, is a fault: the list only shrinks.
struct NotYetNamed
{
    const char* window;
    const char* stop;
};

const NotYetNamed kNotYetNamed[] = {
    // The library's fields and left-bar button as its goldens make them, with no caption:
    // a window names each where it places it (the left bar by the entry's name).
    {"counting_editors", "vorq::CountLineEdit#"},
    {"counting_editors", "vorq::TextEdit#"},
    {"leftbar_buttons", "vorq::LeftbarButton#item-120"},
    {"line_edits", "vorq::LineEdit#"},
    // The library's tree pictured bare: the library has no window of its own to name its
    // list by (each window that places one names it, as the rows' goldens of those windows do).
    {"tree_hovered", "vorq::TreeWidget#"},
};

bool ofWindow(const NotYetNamed& entry, const QString& window)
{
    return QRegularExpression(QStringLiteral("^%1(_zh)?(_(96|144))?(_zh)?$").arg(QLatin1String(entry.window)))
        .match(window)
        .hasMatch();
}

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
    QSet<const NotYetNamed*> listed;
    for (const QPointer<QWidget>& stop : stops) {
        if (!stop || inPage(stop))
            continue;
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(stop);
        const QString name = reader ? reader->text(QAccessible::Name).simplified() : QString();
        const QString selector = controlSelector(stop);
        const QString line = window + QStringLiteral(": ") + selector + QLatin1Char(' ');
        const NotYetNamed* entry = std::find_if(std::begin(kNotYetNamed), std::end(kNotYetNamed), [&](const NotYetNamed& e) {
            return selector == QLatin1String(e.stop) && ofWindow(e, window);
        });
        if (name.isEmpty() && entry != std::end(kNotYetNamed))
            listed.insert(entry);
        else if (name.isEmpty())
            faults << line + QStringLiteral("is a Tab stop that tells a reader no name");
        else if (!languageFaultsOf({name}).isEmpty())
            faults << line + QStringLiteral("is a Tab stop a reader hears in the other language: \"") + name
                          + QLatin1Char('"');
    }
    for (const NotYetNamed& entry : kNotYetNamed) {
        if (ofWindow(entry, window) && !listed.contains(&entry))
            faults << window + QStringLiteral(": the reader check's list of stops not yet named holds ") + entry.stop
                          + QStringLiteral(", which the window names now or no longer shows: take it off");
    }
    return faults;
}

} // namespace testsupport
