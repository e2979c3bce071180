// A test-only plug-in loaded into the workbench program through QT_QPA_GENERIC_PLUGINS
// ("vorqprobe:<local socket name>") and QT_PLUGIN_PATH. It listens on the socket the test
// named and answers one JSON object per line, so that the test knows where to click
// without a hook in the program:
//   {"op": "windows"}                          the visible top-level widgets
//   {"op": "widget", "name": n, "text": t, "class": c, "window": w}
//                                              the first visible widget that matches (in a
//                                              top-level window of object name or class w,
//                                              when given; with "inSight": true, one wholly
//                                              inside each of its parents; with "in": c, one
//                                              inside a widget of class c; with "textStarts":
//                                              p, one whose text begins with p)
//   {"op": "js", "name": n, "script": s}       runs s in the page of the web view n (or of
//                                              the first one, with "class", whose address
//                                              holds "url" when given), the view
//                                              described with the script's "result"
//   {"op": "row", "key": k, "view": v, "window": w}
//                                              the visible row of an item view (of object
//                                              name v, in a top-level window of object name
//                                              or class w, when given) whose Qt::UserRole
//                                              data is k (the tree's node key), with the
//                                              "text" its accessible interface names it by
//                                              and whether it is the view's "current" one
//   {"op": "rows", "window": w}                the rows shown by the item views of the
//                                              window w, each with its "key" (with
//                                              "inSight": true, only those in the views'
//                                              viewports, found without going through the
//                                              model: cheap over lists of thousands)
//   {"op": "focus"}                            the widget that has the keyboard: the open
//                                              popup's focused widget, else the focus
//                                              widget (described as "widget" describes
//                                              one, with "found" false for none), with
//                                              "popup" the class of the open popup and
//                                              "active" the class of the active window,
//                                              "windowClass" its window's class, "in" the
//                                              classes of what holds it, and for an item
//                                              view "rows" and "current" (its current
//                                              row's Qt::UserRole data)
//   {"op": "process"}                          the program's pid and path, whether its
//                                              windows' icon draws, and the scene graph
//                                              its web views draw through ("sceneGraph",
//                                              empty for the default OpenGL one)
//   {"op": "watch", "names": [n], "classes": [c]}
//                                              from now on times the paints of widgets of
//                                              those object names or classes (or inside
//                                              one) and the input events the windows get
//   {"op": "timeline"}                         what was timed since the last ask:
//                                              "inputs" [{"t", "type"}], "paints" [{"t",
//                                              "watch", "height", "wx", "wy", "w", "h",
//                                              "start"}] (t in ms since the epoch, a
//                                              paint's when it ended, start when it began;
//                                              height the sum of the painted rectangles',
//                                              the rest their bounds in the top-level
//                                              window), "gaps" [{"t", "wall", "cpu",
//                                              "after", "before"}]: each span of 0.5 ms or
//                                              more between two events the main thread
//                                              handled, ending at t ("after" and "before"
//                                              the two events' types and receivers'
//                                              classes). Inputs and paints (at their start
//                                              and end) carry the main thread's use then:
//                                              "cpu" the CPU time it ran, "queued" the
//                                              time it waited for a CPU, "blocked" and
//                                              "preempted" its voluntary and involuntary
//                                              switches (each a count since the thread
//                                              began; a paint's end values are "cpuEnd",
//                                              "queuedEnd" and so on)
// Rectangles are in screen coordinates and in the top-level window's.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QPaintEvent>
#include <QGenericPlugin>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QQuickWindow>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

// The same clock as the benchmark's process: both stamp with the system time.
double epochMs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double threadCpuMs()
{
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

// What the calling thread used up to now, into the record, each name with the suffix:
// whether a slow step ran long, waited for a CPU or waited on something (the X server
// among them).
void stampThreadUse(QJsonObject& record, const QString& suffix)
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    record[QStringLiteral("cpu") + suffix] = threadCpuMs();
    // The second of the thread's figures: nanoseconds spent ready to run, on a CPU's queue.
    // Opened at each read: a program may close what it did not open.
    double queued = 0;
    const int schedstat = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    char text[96] = {};
    unsigned long long ran = 0;
    unsigned long long waited = 0;
    if (schedstat >= 0 && read(schedstat, text, sizeof(text) - 1) > 0 &&
        std::sscanf(text, "%llu %llu", &ran, &waited) == 2)
        queued = double(waited) / 1e6;
    if (schedstat >= 0)
        close(schedstat);
    record[QStringLiteral("queued") + suffix] = queued;
    record[QStringLiteral("blocked") + suffix] = double(usage.ru_nvcsw);
    record[QStringLiteral("preempted") + suffix] = double(usage.ru_nivcsw);
}

// The rectangle on the screen as Qt knows it, and inside its top-level window, whose X
// window is named: a window manager's move reaches Qt a moment after the X server.
QJsonObject rectOf(const QWidget* widget)
{
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    const QPoint inWindow = widget->mapTo(widget->window(), QPoint(0, 0));
    return QJsonObject{{QStringLiteral("x"), origin.x()},
                       {QStringLiteral("y"), origin.y()},
                       {QStringLiteral("w"), widget->width()},
                       {QStringLiteral("h"), widget->height()},
                       {QStringLiteral("wx"), inWindow.x()},
                       {QStringLiteral("wy"), inWindow.y()},
                       {QStringLiteral("winId"), QString::number(widget->window()->winId())}};
}

QString textOf(const QWidget* widget)
{
    for (const char* property : {"text", "plainText", "title"}) {
        const QVariant value = widget->property(property);
        if (value.isValid() && value.canConvert<QString>())
            return value.toString();
    }
    return QString();
}

QJsonObject describe(const QWidget* widget)
{
    QJsonObject answer = rectOf(widget);
    answer[QStringLiteral("found")] = true;
    answer[QStringLiteral("name")] = widget->objectName();
    answer[QStringLiteral("class")] = QString::fromLatin1(widget->metaObject()->className());
    answer[QStringLiteral("visible")] = widget->isVisible();
    // A grey control that only tells why it cannot act (UiUtils::setUnavailable) is no use yet.
    answer[QStringLiteral("enabled")] = widget->isEnabled() && !widget->property("unavailable").toBool();
    answer[QStringLiteral("focus")] = widget->hasFocus();
    answer[QStringLiteral("checked")] = widget->property("checked").toBool();
    answer[QStringLiteral("text")] = textOf(widget);
    // What a reader hears of a widget that paints its text (the chat head's tag).
    answer[QStringLiteral("accessible")] = widget->accessibleName();
    answer[QStringLiteral("window")] = widget->window()->objectName();
    return answer;
}

// Whether the widget's top-level window has the object name or class; any window when empty.
bool inWindow(const QWidget* widget, const QString& window)
{
    const QWidget* top = widget->window();
    return window.isEmpty() || top->objectName() == window || top->inherits(window.toLatin1().constData());
}

// What the row tells assistive technology (a customer's row: the name, unread count and wait).
QString accessibleName(QAbstractItemView* view, const QRect& onScreen)
{
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface* row = tree && onScreen.isValid() ? tree->childAt(onScreen.center().x(), onScreen.center().y())
                                                           : nullptr;
    return row ? row->text(QAccessible::Name) : QString();
}

QJsonObject describeRow(QAbstractItemView* view, const QModelIndex& index)
{
    const QRect rect = view->visualRect(index);
    const QPoint inWindow = view->viewport()->mapTo(view->window(), rect.topLeft());
    const QPoint onScreen = view->viewport()->mapToGlobal(rect.topLeft());
    return QJsonObject{{QStringLiteral("found"), true},
                       {QStringLiteral("key"), index.data(Qt::UserRole).toString()},
                       {QStringLiteral("text"), accessibleName(view, QRect(onScreen, rect.size()))},
                       {QStringLiteral("view"), view->objectName()},
                       {QStringLiteral("visible"), rect.isValid() && view->viewport()->rect().intersects(rect)},
                       {QStringLiteral("current"), index == view->currentIndex()},
                       {QStringLiteral("x"), onScreen.x()},
                       {QStringLiteral("y"), onScreen.y()},
                       {QStringLiteral("w"), rect.width()},
                       {QStringLiteral("h"), rect.height()},
                       {QStringLiteral("wx"), inWindow.x()},
                       {QStringLiteral("wy"), inWindow.y()},
                       {QStringLiteral("winId"), QString::number(view->window()->winId())}};
}

QList<QAbstractItemView*> visibleViews(const QString& viewName, const QString& window)
{
    QList<QAbstractItemView*> views;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (view && view->isVisible() && view->model() && (viewName.isEmpty() || view->objectName() == viewName) &&
            inWindow(view, window))
            views.append(view);
    }
    return views;
}

// The row of a visible item view whose user data is the key, described as a widget of
// the row's rectangle; empty when none shows it.
QJsonObject rowOf(const QString& key, const QString& viewName, const QString& window)
{
    for (QAbstractItemView* view : visibleViews(viewName, window)) {
        const QModelIndexList found =
            view->model()->match(view->model()->index(0, 0), Qt::UserRole, key, 1,
                                 Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty() && view->visualRect(found.front()).isValid())
            return describeRow(view, found.front());
    }
    return QJsonObject{{QStringLiteral("found"), false}};
}

// The rows in the view's viewport, top to bottom.
void rowsInSight(QAbstractItemView* view, QJsonArray& rows)
{
    const int x = view->viewport()->width() / 2;
    QModelIndex index = view->indexAt(QPoint(x, 0));
    while (index.isValid()) {
        const QRect rect = view->visualRect(index);
        if (!rect.isValid() || rect.top() >= view->viewport()->height())
            break;
        rows.append(describeRow(view, index));
        const QModelIndex next = view->indexAt(QPoint(x, rect.bottom() + 1));
        if (next == index)
            break;
        index = next;
    }
}

// The rows the views of the window show, top to bottom, children of open rows included.
QJsonArray rowsOf(const QString& window, bool inSight)
{
    QJsonArray rows;
    for (QAbstractItemView* view : visibleViews(QString(), window)) {
        if (inSight) {
            rowsInSight(view, rows);
            continue;
        }
        const QModelIndexList all = view->model()->match(view->model()->index(0, 0), Qt::UserRole, QString(), -1,
                                                          Qt::MatchContains | Qt::MatchRecursive);
        for (const QModelIndex& index : all)
            if (view->visualRect(index).isValid())
                rows.append(describeRow(view, index));
    }
    return rows;
}

// The first widget matching every given criterion, a visible one before a hidden one.
QWidget* find(const QJsonObject& request)
{
    const QString name = request.value(QStringLiteral("name")).toString();
    const QString text = request.value(QStringLiteral("text")).toString();
    const QString textStarts = request.value(QStringLiteral("textStarts")).toString();
    const QString className = request.value(QStringLiteral("class")).toString();
    const QString url = request.value(QStringLiteral("url")).toString();
    const QString window = request.value(QStringLiteral("window")).toString();
    const QByteArray ancestorClass = request.value(QStringLiteral("in")).toString().toLatin1();
    const auto inAncestor = [&ancestorClass](const QWidget* widget) {
        for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
            if (w->inherits(ancestorClass.constData()))
                return true;
        return false;
    };
    // Only a widget wholly inside each of its parents (one scrolled out of its view, or
    // half out, is visible all the same).
    const bool inSight = request.value(QStringLiteral("inSight")).toBool();
    const auto wholeInSight = [](const QWidget* widget) {
        QRect rect = widget->rect();
        for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
            rect.translate(w->pos());
            if (!w->parentWidget()->rect().contains(rect))
                return false;
        }
        return true;
    };
    QWidget* hidden = nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        if ((!name.isEmpty() && widget->objectName() != name) || (!text.isEmpty() && textOf(widget) != text) ||
            (!textStarts.isEmpty() && !textOf(widget).startsWith(textStarts)) ||
            (!className.isEmpty() && !widget->inherits(className.toLatin1().constData())) ||
            !inWindow(widget, window) || (inSight && !wholeInSight(widget)) ||
            (!ancestorClass.isEmpty() && !inAncestor(widget)))
            continue;
        if (!url.isEmpty()) {
            const auto* view = qobject_cast<QWebEngineView*>(widget);
            if (!view || !view->url().toString().contains(url))
                continue;
        }
        if (widget->isVisible())
            return widget;
        if (!hidden)
            hidden = widget;
    }
    return hidden;
}

// The input events the windows get and the paints of the watched widgets, each stamped.
class Timeline : public QObject
{
public:
    void watch(const QStringList& names, const QStringList& classes)
    {
        m_names = names;
        m_classes = classes;
        if (!m_installed)
            qApp->installEventFilter(this);
        m_installed = true;
    }

    QJsonObject take()
    {
        const QJsonObject answer{{QStringLiteral("inputs"), m_inputs},
                                 {QStringLiteral("paints"), m_paints},
                                 {QStringLiteral("gaps"), m_gaps}};
        m_inputs = QJsonArray();
        m_paints = QJsonArray();
        m_gaps = QJsonArray();
        return answer;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        noteGap(watched, type);
        if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::Wheel) &&
            watched->isWindowType()) {
            // A window is the first to get an input event from the window system.
            QJsonObject input{{QStringLiteral("t"), epochMs()}, {QStringLiteral("type"), int(type)}};
            stampThreadUse(input, QString());
            m_inputs.append(input);
            return false;
        }
        if (type != QEvent::Paint || m_painting || !watched->isWidgetType())
            return false;
        const QString match = watchOf(static_cast<QWidget*>(watched));
        if (match.isEmpty())
            return false;
        // Painted here, so that the stamp is the paint's end.
        auto* widget = static_cast<QWidget*>(watched);
        const QRegion& region = static_cast<QPaintEvent*>(event)->region();
        int height = 0;
        for (const QRect& rect : region)
            height += rect.height();
        const QRect bounds(widget->mapTo(widget->window(), region.boundingRect().topLeft()),
                           region.boundingRect().size());
        QJsonObject paint{{QStringLiteral("start"), epochMs()}};
        stampThreadUse(paint, QString());
        m_painting = true;
        // Sent again, not handed to event(): the widget's own event filters come after the
        // application's, and an item view or a text edit paints its viewport in one.
        QCoreApplication::sendEvent(watched, event);
        m_painting = false;
        paint[QStringLiteral("t")] = epochMs();
        stampThreadUse(paint, QStringLiteral("End"));
        paint[QStringLiteral("watch")] = match;
        paint[QStringLiteral("height")] = height;
        paint[QStringLiteral("wx")] = bounds.x();
        paint[QStringLiteral("wy")] = bounds.y();
        paint[QStringLiteral("w")] = bounds.width();
        paint[QStringLiteral("h")] = bounds.height();
        m_paints.append(paint);
        // The paint's own span is no gap: the next is counted from its end.
        noteEvent(monotonicMs(), QEvent::Paint, widget->metaObject()->className());
        return true;
    }

private:
    QString watchOf(const QWidget* widget) const
    {
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            if (!w->objectName().isEmpty() && m_names.contains(w->objectName()))
                return w->objectName();
            for (const QString& className : m_classes)
                if (w->inherits(className.toLatin1().constData()))
                    return className;
            if (w->isWindow())
                break;
        }
        return QString();
    }

    static QString eventOf(QEvent::Type type, const char* receiver)
    {
        return QString::number(int(type)) + QLatin1Char(':') + QLatin1String(receiver);
    }

    // What the main thread did between the last event and this one, when it took long:
    // the event before ran that long, or the thread waited (idle, or on something).
    static double monotonicMs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    void noteGap(QObject* watched, QEvent::Type type)
    {
        const double at = monotonicMs();
        const char* receiver = watched->metaObject()->className();
        if (m_lastEventAt > 0 && at - m_lastEventAt >= 0.5)
            m_gaps.append(QJsonObject{{QStringLiteral("t"), epochMs()},
                                      {QStringLiteral("wall"), at - m_lastEventAt},
                                      {QStringLiteral("cpu"), threadCpuMs() - m_lastEventCpu},
                                      {QStringLiteral("after"), eventOf(m_lastType, m_lastReceiver)},
                                      {QStringLiteral("before"), eventOf(type, receiver)}});
        noteEvent(at, type, receiver);
    }

    void noteEvent(double at, QEvent::Type type, const char* receiver)
    {
        m_lastEventAt = at;
        m_lastEventCpu = threadCpuMs();
        m_lastType = type;
        m_lastReceiver = receiver;
    }

    QStringList m_names;
    QStringList m_classes;
    bool m_installed = false;
    bool m_painting = false;
    QJsonArray m_inputs;
    QJsonArray m_paints;
    QJsonArray m_gaps;
    // The last event the filter saw: when (monotonic ms, 0 for none), the thread's CPU
    // time then, its type and receiver's class.
    double m_lastEventAt = 0;
    double m_lastEventCpu = 0;
    QEvent::Type m_lastType = QEvent::None;
    const char* m_lastReceiver = "";
};

QStringList textsOf(const QJsonValue& value)
{
    QStringList texts;
    for (const QJsonValue& item : value.toArray())
        texts.append(item.toString());
    return texts;
}

class Probe : public QObject
{
public:
    explicit Probe(const QString& socketName)
    {
        QLocalServer::removeServer(socketName);
        m_server.listen(socketName);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                    while (socket->canReadLine())
                        answer(socket, QJsonDocument::fromJson(socket->readLine()).object());
                });
            }
        });
    }

private:
    static void reply(QLocalSocket* socket, const QJsonObject& answer)
    {
        socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
    }

    void answer(QLocalSocket* socket, const QJsonObject& request)
    {
        const QString op = request.value(QStringLiteral("op")).toString();
        if (op == QLatin1String("windows")) {
            QJsonArray windows;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (!widget->isVisible())
                    continue;
                QJsonObject window = describe(widget);
                window[QStringLiteral("active")] = widget->isActiveWindow();
                windows.append(window);
            }
            reply(socket, QJsonObject{{QStringLiteral("windows"), windows}});
            return;
        }
        if (op == QLatin1String("focus")) {
            QWidget* popup = QApplication::activePopupWidget();
            QWidget* focused = popup && popup->focusWidget() ? popup->focusWidget() : QApplication::focusWidget();
            if (popup && !focused)
                focused = popup;
            QJsonObject answer = focused ? describe(focused) : QJsonObject{{QStringLiteral("found"), false}};
            answer[QStringLiteral("popup")] = popup ? QString::fromLatin1(popup->metaObject()->className()) : QString();
            QWidget* active = QApplication::activeWindow();
            answer[QStringLiteral("active")] = active ? QString::fromLatin1(active->metaObject()->className()) : QString();
            if (focused) {
                answer[QStringLiteral("windowClass")] = QString::fromLatin1(focused->window()->metaObject()->className());
                // The classes of what holds it, and for an item view its rows and current row's key.
                QStringList holders;
                for (QWidget* up = focused->parentWidget(); up; up = up->parentWidget())
                    holders << QString::fromLatin1(up->metaObject()->className());
                answer[QStringLiteral("in")] = holders.join(QLatin1Char(' '));
                if (auto* view = qobject_cast<QAbstractItemView*>(focused)) {
                    answer[QStringLiteral("current")] = view->currentIndex().data(Qt::UserRole).toString();
                    answer[QStringLiteral("rows")] = view->model() ? view->model()->rowCount() : 0;
                }
            }
            reply(socket, answer);
            return;
        }
        if (op == QLatin1String("row")) {
            reply(socket, rowOf(request.value(QStringLiteral("key")).toString(),
                                request.value(QStringLiteral("view")).toString(),
                                request.value(QStringLiteral("window")).toString()));
            return;
        }
        if (op == QLatin1String("process")) {
            const QIcon icon = QApplication::windowIcon();
            reply(socket, QJsonObject{{QStringLiteral("pid"), QCoreApplication::applicationPid()},
                                      {QStringLiteral("program"), QCoreApplication::applicationFilePath()},
                                      {QStringLiteral("icon"), !icon.pixmap(QSize(64, 64)).isNull()},
                                      {QStringLiteral("sceneGraph"), QQuickWindow::sceneGraphBackend()}});
            return;
        }
        if (op == QLatin1String("watch")) {
            m_timeline.watch(textsOf(request.value(QStringLiteral("names"))),
                             textsOf(request.value(QStringLiteral("classes"))));
            reply(socket, QJsonObject{{QStringLiteral("watching"), true}});
            return;
        }
        if (op == QLatin1String("timeline")) {
            reply(socket, m_timeline.take());
            return;
        }
        if (op == QLatin1String("rows")) {
            reply(socket, QJsonObject{{QStringLiteral("rows"), rowsOf(request.value(QStringLiteral("window")).toString(),
                                                                      request.value(QStringLiteral("inSight")).toBool())}});
            return;
        }
        QWidget* widget = find(request);
        if (!widget) {
            reply(socket, QJsonObject{{QStringLiteral("found"), false}});
            return;
        }
        if (op == QLatin1String("js")) {
            auto* view = qobject_cast<QWebEngineView*>(widget);
            if (!view)
                view = widget->findChild<QWebEngineView*>();
            if (!view) {
                reply(socket, QJsonObject{{QStringLiteral("found"), false}});
                return;
            }
            QPointer<QLocalSocket> asker = socket;
            QJsonObject answer = describe(view);
            view->page()->runJavaScript(request.value(QStringLiteral("script")).toString(),
                                        [asker, answer](const QVariant& result) mutable {
                                            answer[QStringLiteral("result")] = QJsonValue::fromVariant(result);
                                            if (asker)
                                                reply(asker, answer);
                                        });
            return;
        }
        reply(socket, describe(widget));
    }

    QLocalServer m_server;
    Timeline m_timeline;
};

} // namespace

class ProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "probe.json")
public:
    QObject* create(const QString& key, const QString& argument) override
    {
        if (key.compare(QLatin1String("vorqprobe"), Qt::CaseInsensitive) != 0 || argument.isEmpty())
            return nullptr;
        return new Probe(argument);
    }
};

#include "ProbePlugin.moc"
