#pragma once

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStringList>

#include <functional>

// The real pointer of a virtual X server, moved by xdotool as a user's hand, while the
// case's event loop runs (a drag's own loop among it). Coordinates are global.
namespace uitest {

// How the program takes the hand's events: as they come, or only once the hand is done,
// its thread busy the while (a slow or loaded machine).
enum class Program
{
    Listening,
    Busy
};

inline void runHand(const QStringList& args, Program program = Program::Listening)
{
    QProcess hand;
    hand.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(hand.waitForStarted(5000));
    // Blocks the thread without running its loop: the events wait in the queue.
    if (program == Program::Busy)
        hand.waitForFinished(20000);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return hand.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(hand.exitCode(), 0) << hand.readAllStandardError().toStdString();
    testsupport::pumpFor(300);
}

// Presses at `from`, moves in four steps to `to` and releases there. `onceHeld`, when
// given, runs once the program has taken the press, before the first move.
inline void drag(const QPoint& from, const QPoint& to, Program program = Program::Listening,
                 const std::function<void()>& onceHeld = {})
{
    QStringList press{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"),
                      QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
    QStringList rest;
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        rest << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
             << QStringLiteral("sleep") << QStringLiteral("0.15");
    }
    rest << QStringLiteral("mousemove") << QString::number(to.x() + 1) << QString::number(to.y())
         << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    if (!onceHeld) {
        runHand(press + rest, program);
        return;
    }
    runHand(press, program);
    ASSERT_TRUE(testsupport::pumpUntil([] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }));
    onceHeld();
    runHand(rest, program);
}

// Moves the pointer there.
inline void hover(const QPoint& at)
{
    runHand({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

} // namespace uitest
