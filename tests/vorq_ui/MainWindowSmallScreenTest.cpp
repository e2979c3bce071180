// The assembled main window on a 1280 by 720 screen with a window manager, in each language:
// it opens inside the screen, goes down to its minimum, and there every column of the
// reception screen keeps its bounds and every panel fits and speaks the language.
#include "AssembledWindow.h"

#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "vorq_ui/reception/ReceptionCenterTop.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui/windows/NewFeaturesDialog.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui/reception/chat/ReceptionChatPanelWidget.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"
#include "vorq_ui/reception/session/ReceptionSessionPanel.h"
#include "vorq_ui_base/DpiTool.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QScreen>
#include <QSplitter>

namespace {

using vorq::DpiTool;

class RealWindowsSmallScreen : public testsupport::InEachLanguage, public AssembledWindowTest
{
protected:
    QRect placement() const override { return QGuiApplication::primaryScreen()->availableGeometry(); }

    vorq::ReceptionContainerWidget* reception() const { return window->findChild<vorq::ReceptionContainerWidget*>(); }

    // The reception screen's columns, left to right, with their bounds.
    struct Column
    {
        const char* name;
        QWidget* widget;
        int minimum;
        int maximum;
    };
    std::vector<Column> columns() const
    {
        vorq::ReceptionContainerWidget* screen = reception();
        return {{"session", screen->sessionPanel(), 270, 280},
                {"chat", screen->chatPanel(), 410, QWIDGETSIZE_MAX},
                {"quick reply", screen->quickReplyPanel(), 132, 280},
                {"plug-in", screen->pluginPanel(), 360, QWIDGETSIZE_MAX}};
    }
    std::vector<int> widths() const
    {
        std::vector<int> shown;
        for (const Column& column : columns())
            shown.push_back(column.widget->width());
        return shown;
    }

    // The reception's search, typed into in the window the program builds (its skin and the
    // application's style sheet): each tab of the popup shows its name whole, inside the popup.
    void expectTheSearchTabsWhole()
    {
        ASSERT_NE(reception(), nullptr);
        auto* top = window->findChild<vorq::ReceptionCenterTop*>();
        ASSERT_NE(top, nullptr);
        auto* edit = top->searchFrame()->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return edit->isVisible(); }, 10000));
        QTest::mouseClick(edit, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return top->searchPopup() != nullptr; }, 10000));
        QTest::keyClicks(edit, QStringLiteral("cust"));
        QPointer<vorq::SearchPopupWidget> popup = top->searchPopup();
        ASSERT_TRUE(popup);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return popup && popup->tabBar()->isVisible(); }, 10000));
        testsupport::pumpFor(100);
        const QList<QPushButton*> tabs = popup->tabBar()->findChildren<QPushButton*>();
        ASSERT_EQ(tabs.size(), 5);
        for (QPushButton* tab : tabs) {
            // The style draws the name inside the button's contents, clipped to them.
            QStyleOptionButton option;
            option.initFrom(tab);
            option.text = tab->text();
            const QRect room = tab->style()->subElementRect(QStyle::SE_PushButtonContents, &option, tab);
            EXPECT_LE(tab->fontMetrics().horizontalAdvance(tab->text()), room.width())
                << tab->text().toStdString() << " in " << room.width() << " of " << tab->width();
            const QRect inPopup(tab->mapTo(popup.data(), QPoint()), tab->size());
            EXPECT_TRUE(popup->rect().contains(inPopup)) << tab->text().toStdString();
        }
        const QStringList faults = testsupport::fitFaults(popup.data());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    }

    bool resizedTo(const QSize& size)
    {
        window->resize(size);
        return testsupport::pumpUntil([&] { return window->size() == size; }, 5000);
    }
};

TEST_P(RealWindowsSmallScreen, TheMainWindowFitsTheScreenAndItsPanelsGiveWayDownToItsMinimum)
{
    const QRect screen = placement();
    ASSERT_EQ(screen.size(), QSize(1280, 720)) << "the case is written for that screen";
    ASSERT_EQ(vorq::DpiTool::scaleDefault(100), 100) << "a screen this narrow takes no larger scale";
    // Placed once the stored size has come (late under the sanitizers): inside the screen.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return screen.contains(window->frameGeometry()); }, 20000))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    const QSize minimum = window->minimumSize();
    EXPECT_EQ(minimum, QSize(1275, 700));
    ASSERT_NE(reception(), nullptr);

    // A chat open, so that every panel shows what it shows at work.
    ASSERT_TRUE(customersWrite({"cust1"}));
    ASSERT_TRUE(openConsultation("cust1"));

    // From the default width down to the minimum, the columns give way and none grows.
    ASSERT_TRUE(resizedTo(QSize(1564, minimum.height()))) << window->width() << "x" << window->height();
    std::vector<int> before = widths();
    for (int width : {1500, 1420, 1350, minimum.width()}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(resizedTo(QSize(width, minimum.height()))) << window->width() << "x" << window->height();
        testsupport::pumpFor(100);
        const std::vector<int> now = widths();
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_LE(now[i], before[i]) << columns()[i].name << " grew as the window narrowed";
        before = now;
    }
    ASSERT_TRUE(resizedTo(minimum));
    testsupport::pumpFor(300);
    // The new-feature note comes by itself after the login: checked with the window, once
    // it is there (it came at any moment before).
    EXPECT_TRUE(testsupport::pumpUntil([] { return vorq::NewFeaturesDialog::current() != nullptr; }, 30000))
        << "the new-feature note did not come";

    // At the minimum each column within its bounds, all of them inside the window.
    const QRect inside = window->rect();
    for (const Column& column : columns()) {
        SCOPED_TRACE(column.name);
        ASSERT_TRUE(column.widget->isVisible());
        EXPECT_GE(column.widget->width(), DpiTool::scaleDefault(column.minimum));
        if (column.maximum != QWIDGETSIZE_MAX) {
            EXPECT_LE(column.widget->width(), DpiTool::scaleDefault(column.maximum));
        }
        const QRect placed(column.widget->mapTo(window.data(), QPoint(0, 0)), column.widget->size());
        EXPECT_TRUE(inside.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                             << placed.height();
    }
    const QStringList faults = testsupport::fitFaults(window.data());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    // The note's title and description are the host's notice as the stand-in sends it, in its
    // one language, and the customer's tag is the shop's name for it; the note's own texts are
    // the program's.
    const QStringList wrong = testsupport::languageFaults(
        window.data(), {QStringLiteral("cust1"), QStringLiteral("全新收件箱"), QStringLiteral("新客户从上方进入"),
                        QStringLiteral("重点客户")});
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("\n")).toStdString();

    // At the minimum too, the search's popup over the reception.
    expectTheSearchTabsWhole();
}

// A screen this narrow takes no larger scale: 96 DPI in each language. A process's own name:
// the cases run under the window manager on the small screen.
INSTANTIATE_TEST_SUITE_P(RealWindowsSmallScreenLanguages, RealWindowsSmallScreen,
                         ::testing::Values(testsupport::GoldenCase{96, false}, testsupport::GoldenCase{96, true}),
                         testsupport::goldenCaseName);

} // namespace
