#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/SignalCenter.h"
#include "vorq_ui/title/RobotMenuWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using vorq::RobotMenuItem;
using vorq::RobotMenuWidget;

namespace {

QRobotMenuItem item(const char* code, int status, const char* leftbar = "", const char* url = "",
                    const char* urlText = "")
{
    QRobotMenuItem i;
    i.itemCode = QString::fromLatin1(code);
    i.titleName = QStringLiteral("Title ") + i.itemCode;
    i.desc = QStringLiteral("About ") + i.itemCode;
    i.statusCode = status;
    i.leftbarId = QString::fromLatin1(leftbar);
    i.settingJumpUrl = QString::fromLatin1(url);
    i.urlText = QString::fromLatin1(urlText);
    i.isMessagingItem = i.itemCode == QLatin1String("tallo");
    return i;
}

class RobotMenuTest : public WorkbenchTest
{
protected:
    QPointer<RobotMenuWidget> open(const QVector<QRobotMenuItem>& items)
    {
        auto* menu = new RobotMenuWidget;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->initUi(items);
        menu->show();
        return menu;
    }
    static RobotMenuItem* entry(RobotMenuWidget* menu, const char* code)
    {
        for (RobotMenuItem* e : menu->findChildren<RobotMenuItem*>())
            if (e->robotMenuItem().itemCode == QLatin1String(code))
                return e;
        return nullptr;
    }
    // Closed: deleted later, hidden at once.
    static bool gone(QPointer<RobotMenuWidget>& menu)
    {
        return testsupport::pumpUntil([&menu] { return menu.isNull() || !menu->isVisible(); }, 15000);
    }
};

TEST_F(RobotMenuTest, AvailableEntriesAreChosenOthersStayPut)
{
    {
        QPointer<RobotMenuWidget> menu = open({});
        EXPECT_TRUE(menu->findChildren<RobotMenuItem*>().isEmpty());
        auto* title = menu->findChild<vorq::Label*>(QStringLiteral("TitleLbl"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("Choose a mode"));
        delete menu;
    }
    QPointer<RobotMenuWidget> menu = open({item("tallo", 2), item("other", 3), item("third", 1)});
    QSignalSpy chosen(menu.data(), &RobotMenuWidget::sigSelectItem);
    const struct
    {
        const char* code;
        const char* state;
        bool icon;
    } looks[] = {{"tallo", "select", true}, {"other", "disable", false}, {"third", "normal", false}};
    for (const auto& l : looks) {
        RobotMenuItem* e = entry(menu, l.code);
        ASSERT_NE(e, nullptr) << l.code;
        EXPECT_EQ(e->property("state").toString(), QLatin1String(l.state)) << l.code;
        EXPECT_EQ(e->findChildren<vorq::Label*>().front()->isVisible(), l.icon) << l.code;
    }
    for (const char* code : {"tallo", "other"}) {
        QTest::mouseClick(entry(menu, code), Qt::LeftButton);
        EXPECT_EQ(chosen.count(), 0) << code;
        EXPECT_TRUE(menu->isVisible()) << code;
    }
    QTest::mouseClick(entry(menu, "third"), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("third"));
    EXPECT_TRUE(gone(menu));
}

TEST_F(RobotMenuTest, LinksGoToTheLeftBarOrTheBrowserAndOnlyAsWebAddresses)
{
    const struct
    {
        const char* name;
        QRobotMenuItem entry;
        bool button;
        const char* text;
        const char* leftbar;    // expected on the hub, nullptr for none
        const char* leftbarUrl; // the address passed with it
        const char* opened;     // expected in the browser, nullptr for none
    } cases[] = {
        {"left bar with address", item("a", 3, "bar7", "https://x.test/a", "Open"), true, "Open", "bar7",
         "https://x.test/a", nullptr},
        {"address only", item("b", 1, "", "https://x.test/b"), true, "Settings", nullptr, nullptr, "https://x.test/b"},
        {"no link", item("c", 1), false, "", nullptr, nullptr, nullptr},
        {"a local file", item("d", 1, "", "file:///etc/passwd"), true, "Settings", nullptr, nullptr, nullptr},
        {"a script", item("e", 1, "", "javascript:alert(1)"), true, "Settings", nullptr, nullptr, nullptr},
        {"a script with a left bar", item("f", 1, "bar8", "javascript:alert(1)"), true, "Settings", "bar8", "",
         nullptr},
    };
    for (const auto& c : cases) {
        UrlCatcher urls({QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"),
                         QStringLiteral("javascript")});
        QSignalSpy leftbars(vorq::SignalCenter::instance(), &vorq::SignalCenter::sigSelectLeftbar);
        QPointer<RobotMenuWidget> menu = open({c.entry});
        QSignalSpy chosen(menu.data(), &RobotMenuWidget::sigSelectItem);
        auto* link = menu->findChild<vorq::TextButton*>(QStringLiteral("UrlBtn"));
        ASSERT_NE(link, nullptr) << c.name;
        EXPECT_EQ(link->isVisible(), c.button) << c.name;
        if (!c.button) {
            delete menu;
            continue;
        }
        EXPECT_EQ(link->text(), QLatin1String(c.text)) << c.name;
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_TRUE(gone(menu)) << c.name;
        EXPECT_EQ(chosen.count(), 0) << c.name;
        ASSERT_EQ(leftbars.count(), c.leftbar ? 1 : 0) << c.name;
        if (c.leftbar) {
            EXPECT_EQ(leftbars.at(0).at(0).toString(), QLatin1String(c.leftbar)) << c.name;
            EXPECT_EQ(leftbars.at(0).at(1).toString(), QLatin1String(c.leftbarUrl)) << c.name;
        }
        if (c.opened) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !urls.opened.isEmpty(); }, 15000)) << c.name;
            EXPECT_TRUE(urls.opened.front().toString().contains(QStringLiteral("x.test/b"))) << c.name;
        } else {
            testsupport::pumpFor(50);
            EXPECT_TRUE(urls.opened.isEmpty()) << c.name;
        }
    }
}

TEST_F(RobotMenuTest, HugeListsAndTextsAreShownBounded)
{
    QVector<QRobotMenuItem> items;
    for (int i = 0; i < 10000; ++i)
        items.append(item("x", 1));
    items[0].desc = QString(50000, QLatin1Char('d'));
    QPointer<RobotMenuWidget> menu = open(items);
    EXPECT_LE(menu->findChildren<RobotMenuItem*>().size(), 50);
    EXPECT_LE(menu->findChild<vorq::Label*>(QStringLiteral("DescLbl"))->text().size(), 200);
    EXPECT_EQ(menu->findChildren<RobotMenuItem*>().front()->width(), vorq::DpiTool::scaleDefault(290));
    delete menu;
}

class RobotMenuGoldenTest : public testsupport::InEachLanguage, public WorkbenchTest
{
    // What a check of the language leaves out: the robots' names and descriptions the server sends.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Title "), QStringLiteral("About "), QStringLiteral("Configure")}};
};

TEST_P(RobotMenuGoldenTest, ItemMenu)
{
    const QString name = QStringLiteral("robot_item_menu_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, GetParam().dpi, "geekblue", [] {
            auto* menu = new RobotMenuWidget;
            menu->initUi({item("tallo", 2, "bar1", "", "Configure"), item("other", 3), item("third", 1, "", "https://x.test")});
            return menu;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, RobotMenuGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
