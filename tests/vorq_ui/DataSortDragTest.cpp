// The sort dialog under the real pointer, under a virtual X server: xdotool presses on one
// figure, moves and releases over another.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/title/DataSortDialog.h"
#include "vorq_ui_base/BubbleNumWidget.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

using vorq::DataLabel;
using vorq::DataSortDialog;

namespace {

class RealWindowsDataSortTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs a window system";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_FAIL() << "xdotool is missing";
        WorkbenchTest::SetUp();
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static QStringList keys(const DataSortDialog& dialog)
    {
        QStringList shown;
        for (DataLabel* label : dialog.dataLabels())
            if (!label->isHidden())
                shown << label->dataKey();
        return shown;
    }

    // Presses at `from`, moves in steps to `to` and releases there, in global coordinates;
    // the event loop (the drag's own among it) runs meanwhile.
    static void drag(const QPoint& from, const QPoint& to)
    {
        QStringList args{"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2",
                         "mousedown", "1", "sleep", "0.2"};
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            args << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.15";
        }
        args << "mousemove" << QString::number(to.x() + 1) << QString::number(to.y()) << "sleep" << "0.3"
             << "mouseup" << "1";
        QProcess hand;
        hand.start(QStringLiteral("xdotool"), args);
        ASSERT_TRUE(hand.waitForStarted(5000));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return hand.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(hand.exitCode(), 0) << hand.readAllStandardError().toStdString();
        testsupport::pumpFor(300);
    }
};

TEST_F(RealWindowsDataSortTest, DraggingTheFirstFigureOntoTheFifthPutsItFourth)
{
    DataSortDialog dialog;
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keys(dialog).size() >= 5; }, 10000));
    dialog.activateWindow();
    testsupport::pumpFor(200);
    QStringList expected = keys(dialog);
    expected.move(0, 3);
    const QList<DataLabel*> labels = dialog.dataLabels();
    drag(labels[0]->mapToGlobal(labels[0]->rect().center()), labels[4]->mapToGlobal(labels[4]->rect().center()));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keys(dialog) == expected; }, 5000))
        << keys(dialog).join(",").toStdString();
    // Placed again: the moved figure stands in the fourth cell.
    EXPECT_EQ(dialog.dataLabels()[3]->y(), dialog.dataLabels()[0]->y());
    EXPECT_GT(dialog.dataLabels()[3]->x(), dialog.dataLabels()[2]->x());
}

} // namespace
