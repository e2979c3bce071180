/*
 * Checks the hub that windows and scripts exchange signals through: one object for all threads, a
 * fixed list of signals, arguments passed on whole, and silence towards destroyed listeners. A
 * last case checks a colour lookup by position. The cases share the hub that instance() returns,
 * so a connection made on it ends when its sender or receiver is destroyed, not when the hub goes.
 */
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/UiConstants.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QSignalSpy>

#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(SignalCenterTest, OneHubForEveryCallerAndThread)
{
    std::vector<vorq::SignalCenter*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes its own element of a vector that was sized beforehand, so no lock is
    // needed; the joins below make the writes visible before they are read.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = vorq::SignalCenter::instance(); });
    for (std::thread& thread : threads)
        thread.join();
    for (vorq::SignalCenter* hub : seen)
        EXPECT_EQ(hub, vorq::SignalCenter::instance());
    EXPECT_NE(vorq::SignalCenter::instance(), nullptr);
    EXPECT_STREQ(vorq::SignalCenter::instance()->metaObject()->className(), "vorq::SignalCenter");
}

// Listeners connect by signature in other programs' scripts and by index in the meta-object:
// the order and the arguments are the hub's contract.
TEST(SignalCenterTest, SignalsInTheirOrder)
{
    const char* expected[] = {"sigMainWindowMoved()",
                              "sigShowNewFeatures()",
                              "sigSwitchLeftBar(QString)",
                              "sigShowBadgeAnimation(QString)",
                              "sigSelectLeftbar(QString,QString)",
                              "sigLeftbarOpen(QString,QString,QString)",
                              "sigOpenRightPlugin(int,QString)",
                              "sigResend(QString)",
                              "sigEdit(QString)",
                              "sigNegativeServiceResend(QString)",
                              "sigNegativeServiceEdit(QString,QString)",
                              "sigGlobalRobotStatus(int)",
                              "sigOffline()",
                              "sigSessionHandedOver(QString,QString)"};
    const QMetaObject* meta = vorq::SignalCenter::instance()->metaObject();
    std::vector<QByteArray> own;
    // methodOffset() skips what QObject itself declares, such as objectNameChanged, so own[0] is
    // the hub's first signal.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            own.push_back(meta->method(i).methodSignature());
    // This has to stop the case: the loop below indexes expected by the size of own.
    ASSERT_EQ(own.size(), std::size(expected));
    for (std::size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(own[i], QByteArray(expected[i])) << i;
}

TEST(SignalCenterTest, RelayedSignalsKeepTheirArgumentsAndDestroyedListenersHearNothing)
{
    vorq::SignalCenter* hub = vorq::SignalCenter::instance();
    // A prompt's own signal relayed signal to signal, as the windows do.
    auto relay = std::make_unique<QObject>();
    QObject::connect(relay.get(), &QObject::objectNameChanged, hub, &vorq::SignalCenter::sigEdit);
    QSignalSpy edits(hub, &vorq::SignalCenter::sigEdit);
    relay->setObjectName(QStringLiteral("edited text"));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toString(), QStringLiteral("edited text"));

    auto calls = std::make_shared<int>(0);
    auto listener = std::make_unique<QObject>();
    // The listener is the connection's context object, so destroying it cuts the lambda off: the
    // count goes to 1 on the first emit and stays there on the second.
    QObject::connect(hub, &vorq::SignalCenter::sigOffline, listener.get(), [calls] { ++*calls; });
    emit hub->sigOffline();
    listener.reset();
    emit hub->sigOffline();
    EXPECT_EQ(*calls, 1);
    // No listener at all.
    emit hub->sigNegativeServiceEdit(QStringLiteral("m1"), QStringLiteral("text"));
}

TEST(SignalCenterTest, FontColoursByPosition)
{
    const struct
    {
        int position;
        const char* colour;
    } cases[] = {{1, "#262626"}, {2, "#F33B50"}, {3, "#E28F00"}, {4, "#00A980"}, {5, "#1F57C8"},
                 {6, "#3768FA"}, {7, "#A64DFF"}, {0, ""},        {8, ""},        {-1, ""}};
    // Positions count from 1 to 7; 0, 8 and -1 lie outside and give an empty string, not the
    // nearest colour.
    for (const auto& c : cases)
        EXPECT_EQ(vorq::fontColourAt(c.position), QString::fromLatin1(c.colour)) << c.position;
}

} // namespace
