#pragma once

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QStringList>

// The real pointer of a virtual X server, moved by xdotool as a user's hand, while the
// case's event loop runs (a drag's own loop among it). Coordinates are global.
namespace uitest {

inline void runHand(const QStringList& args)
{
    QProcess hand;
    hand.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(hand.waitForStarted(5000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return hand.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(hand.exitCode(), 0) << hand.readAllStandardError().toStdString();
    testsupport::pumpFor(300);
}

// Presses at `from`, moves in four steps to `to` and releases there.
inline void drag(const QPoint& from, const QPoint& to)
{
    QStringList args{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                     QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"),
                     QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        args << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
             << QStringLiteral("sleep") << QStringLiteral("0.15");
    }
    args << QStringLiteral("mousemove") << QString::number(to.x() + 1) << QString::number(to.y())
         << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    runHand(args);
}

// Moves the pointer there.
inline void hover(const QPoint& at)
{
    runHand({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

} // namespace uitest
