// The probe's timeline, loaded into this process as the program loads it: a paint it
// times is the widget's whole paint, the view's own drawing among it.
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGenericPluginFactory>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QLocalSocket>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>

namespace {

// A scroll area draws its viewport from the filter it puts on it: these count those paints.
class CountedList : public QListView
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QListView::paintEvent(event);
    }
};

class CountedEdit : public QTextEdit
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QTextEdit::paintEvent(event);
    }
};

// Its paint keeps the thread busy for a while.
class SlowList : public QListView
{
public:
    static constexpr double kBusyMs = 3;
    // Until the thread ran that long: waits for a CPU come on top.
    static void busy()
    {
        const double start = threadCpuMs();
        while (threadCpuMs() - start < kBusyMs) {
        }
    }
    static double threadCpuMs()
    {
        timespec used{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
    }
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted = true;
        busy();
        QListView::paintEvent(event);
    }
};

class ProbeTimeline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QCoreApplication::addLibraryPath(QStringLiteral(VORQ_E2E_PROBE_PLUGINS));
        const QString socket = m_folder.path() + QStringLiteral("/probe");
        m_probe.reset(QGenericPluginFactory::create(QStringLiteral("vorqprobe"), socket));
        ASSERT_TRUE(m_probe) << "the probe plug-in did not load from " << VORQ_E2E_PROBE_PLUGINS;
        m_socket.connectToServer(socket);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return m_socket.state() == QLocalSocket::ConnectedState; }));
    }

    // The probe answers on this thread's event loop: pumped until its line comes.
    QJsonObject ask(const QJsonObject& request)
    {
        m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        m_socket.flush();
        if (!testsupport::pumpUntil([&] { return m_socket.canReadLine(); }))
            return QJsonObject();
        return QJsonDocument::fromJson(m_socket.readLine()).object();
    }

    // The paints of the watch in what the probe timed since the last ask.
    QJsonArray paintsOf(const QString& watch)
    {
        QJsonArray found;
        for (const QJsonValue& paint :
             ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("timeline")}}).value(QStringLiteral("paints")).toArray())
            if (paint.toObject().value(QStringLiteral("watch")).toString() == watch)
                found.append(paint);
        return found;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<QObject> m_probe;
    QLocalSocket m_socket;
};

struct ViewCase
{
    const char* name;
    // The view shown, and how many times it drew itself so far.
    std::function<QAbstractScrollArea*()> make;
    std::function<int(QAbstractScrollArea*)> paints;
};

TEST_F(ProbeTimeline, ATimedPaintOfAScrollAreaDrawsTheView)
{
    QStringListModel model(QStringList{QStringLiteral("first"), QStringLiteral("second")});
    const ViewCase cases[] = {
        {"list",
         [&model] {
             auto* list = new CountedList;
             list->setModel(&model);
             return list;
         },
         [](QAbstractScrollArea* view) { return static_cast<CountedList*>(view)->paints; }},
        {"edit",
         [] {
             auto* edit = new CountedEdit;
             edit->setPlainText(QStringLiteral("typed"));
             return edit;
         },
         [](QAbstractScrollArea* view) { return static_cast<CountedEdit*>(view)->paints; }},
    };
    for (const ViewCase& one : cases) {
        SCOPED_TRACE(one.name);
        std::unique_ptr<QAbstractScrollArea> view(one.make());
        const QString name = QStringLiteral("watched_") + QLatin1String(one.name);
        view->setObjectName(name);
        view->resize(200, 120);
        view->show();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return one.paints(view.get()) > 0; }));
        ASSERT_TRUE(ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("watch")},
                                    {QStringLiteral("names"), QJsonArray{name}},
                                    {QStringLiteral("classes"), QJsonArray()}})
                        .value(QStringLiteral("watching"))
                        .toBool());
        paintsOf(name);
        const int before = one.paints(view.get());
        view->viewport()->update();
        QJsonArray timed;
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            for (const QJsonValue& paint : paintsOf(name))
                timed.append(paint);
            return !timed.isEmpty();
        }));
        EXPECT_GT(one.paints(view.get()), before) << "the probe timed a paint the view did not draw";
        EXPECT_GT(timed.first().toObject().value(QStringLiteral("height")).toInt(), 0);
    }
}

// A paint that runs long is timed with the main thread's use in it, and the span of an
// event the thread spent long in is a gap, with its CPU time.
TEST_F(ProbeTimeline, ALongPaintAndALongEventCarryTheThreadsUse)
{
    SlowList list;
    list.setModel(new QStringListModel(QStringList{QStringLiteral("row")}, &list));
    list.setObjectName(QStringLiteral("watched_slow"));
    list.resize(200, 120);
    list.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return list.painted; }));
    ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("watch")},
                    {QStringLiteral("names"), QJsonArray{QStringLiteral("watched_slow")}},
                    {QStringLiteral("classes"), QJsonArray()}});
    paintsOf(QStringLiteral("watched_slow"));
    list.viewport()->update();
    QJsonObject paint;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const QJsonArray paints = paintsOf(QStringLiteral("watched_slow"));
        if (!paints.isEmpty())
            paint = paints.first().toObject();
        return !paint.isEmpty();
    }));
    const auto value = [&paint](const char* name) { return paint.value(QLatin1String(name)).toDouble(); };
    EXPECT_GE(value("t") - value("start"), SlowList::kBusyMs);
    EXPECT_GE(value("cpuEnd") - value("cpu"), SlowList::kBusyMs) << "the paint's own CPU time";
    EXPECT_GE(value("queuedEnd"), value("queued"));
    EXPECT_GE(value("blockedEnd"), value("blocked"));

    // An event that keeps the thread busy as long, without a paint.
    QTimer::singleShot(0, [] { SlowList::busy(); });
    QJsonArray gaps;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        for (const QJsonValue& gap :
             ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("timeline")}}).value(QStringLiteral("gaps")).toArray())
            if (gap.toObject().value(QStringLiteral("cpu")).toDouble() >= SlowList::kBusyMs)
                gaps.append(gap);
        return !gaps.isEmpty();
    }));
    EXPECT_GE(gaps.first().toObject().value(QStringLiteral("wall")).toDouble(), SlowList::kBusyMs);
}

} // namespace
