// The sort dialog under the real pointer, under a virtual X server: xdotool presses on one
// figure, moves and releases over another.
#include "RealPointer.h"
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/title/DataSortDialog.h"
#include "vorq_ui_base/BubbleNumWidget.h"

#include <QGuiApplication>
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
    uitest::drag(labels[0]->mapToGlobal(labels[0]->rect().center()), labels[4]->mapToGlobal(labels[4]->rect().center()));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keys(dialog) == expected; }, 5000))
        << keys(dialog).join(",").toStdString();
    // Placed again: the moved figure stands in the fourth cell.
    EXPECT_EQ(dialog.dataLabels()[3]->y(), dialog.dataLabels()[0]->y());
    EXPECT_GT(dialog.dataLabels()[3]->x(), dialog.dataLabels()[2]->x());
}

} // namespace
