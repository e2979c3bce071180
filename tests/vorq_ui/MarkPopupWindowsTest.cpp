// The mark popup of a session row under a window system, the pointer moved as the agent
// moves it: the mark under the pointer is drawn as hovered, and the pointer leaving the
// armed popup closes it and stores the marks chosen.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_ui/reception/mark/MarkWidget.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <json/json.h>

#include <string>

using namespace vorq;

namespace markpopupwindowstest {

const int kWaitMs = 20000;

class RealWindowsMarkPopupTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        m_cursor = QCursor::pos();
        QCursor::setPos(400, 300);
    }
    void TearDown() override
    {
        MarkWidget::closeMarkWidget();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCursor::setPos(m_cursor);
        WorkbenchTest::TearDown();
    }
    static void pointAt(QWidget* widget)
    {
        QCursor::setPos(widget->mapToGlobal(widget->rect().center()));
    }
    static QImage picture(QWidget* widget)
    {
        return widget->grab().toImage();
    }
    // The statuses the stand-in was asked to store for the customer's marks, in order.
    static std::vector<int> storedStatuses(const std::string& pin)
    {
        std::vector<int> statuses;
        for (const Json::Value& packet : standIn().received())
            if (packet["type"].asString() == "set_customer_starred_flag" && packet["body"]["pin"].asString() == pin)
                statuses.push_back(packet["body"]["status"].asInt());
        return statuses;
    }

    QPoint m_cursor;
};

TEST_F(RealWindowsMarkPopupTest, TheMarkUnderThePointerIsHoveredAndLeavingThePopupStoresTheChoice)
{
    MarkWidget::showMarkWidget(QStringLiteral("im.customer"), QStringLiteral("hover-buyer"), 0);
    QPointer<MarkWidget> popup = MarkWidget::instance();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    auto* red = popup->findChild<MarkItemWidget*>(QStringLiteral("RedMark"));
    auto* green = popup->findChild<MarkItemWidget*>(QStringLiteral("GreenMark"));
    ASSERT_TRUE(red && green);
    const QImage redAtRest = picture(red);
    const QImage greenAtRest = picture(green);

    pointAt(red);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return picture(red) != redAtRest; }, kWaitMs))
        << "the mark under the pointer is drawn as hovered";
    EXPECT_EQ(picture(green), greenAtRest);
    pointAt(green);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return picture(green) != greenAtRest && picture(red) == redAtRest; },
                                       kWaitMs))
        << "the hover follows the pointer";
    QTest::mouseClick(green, Qt::LeftButton, Qt::NoModifier, green->rect().center());
    EXPECT_TRUE(MarkWidget::isShowing());
    EXPECT_TRUE(storedStatuses("hover-buyer").empty()) << "stored only as the popup goes";

    // Out of the popup, once it has armed itself: it closes with the green mark stored.
    testsupport::pumpFor(400);
    QCursor::setPos(popup->frameGeometry().bottomRight() + QPoint(120, 120));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !MarkWidget::isShowing();
        },
        kWaitMs));
    EXPECT_TRUE(testsupport::pumpUntil([] { return storedStatuses("hover-buyer") == std::vector<int>{2}; }, kWaitMs))
        << storedStatuses("hover-buyer").size();
}

} // namespace markpopupwindowstest
