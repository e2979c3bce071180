// The main window as an account of the machine's group and the host's guest: the left
// bar's unread sum reaching both; its prompts on a plain X server under a window manager
// and no compositor: what the screen shows around them and around its popups.
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/X11Clients.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_ipc/IpcTestSupport.h"
#include "vorq_ipc/MultiAccount/MABlock.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ipc/ParvuChannelManager.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/UpgradePopup.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/face/EmojiQuickSelector.h"
#include "vorq_ui/face/RecentEmoji.h"
#include "vorq_ui/face/SetQucikCodeWidget.h"
#include "vorq_ui/group/AiteSelector.h"
#include "vorq_ui/multiAccount/MATabItem.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/reception/mark/MarkWidget.h"
#include "vorq_ui/reception/quickReply/QRPreviewDialog.h"
#include "vorq_ui/reception/quickReply/QuickReplyPopup.h"
#include "vorq_ui/reception/transfer/TransferReasonWidget.h"
#include "vorq_ui/risk/WaiterTrainingExam.h"
#include "vorq_ui/search/SearchPopupCallbacks.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui/setting/AboutDialog.h"
#include "vorq_ui/setting/PerformanceTesting.h"
#include "vorq_ui/title/RobotMenuWidget.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui/windows/MainLeftBar.h"
#include "vorq_ui/windows/MainLeftbarMore.h"
#include "vorq_ui/windows/MainWindow.h"
#include "vorq_ui/windows/NewFeaturesDialog.h"
#include "vorq_ui/windows/QuitConfirmDialog.h"
#include "vorq_ui/windows/StatusConfirmDialog.h"
#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/ListPopupWidget.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/ZavedPicker.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QScreen>
#include <QSize>
#include <QTest>
#include <QWindow>

#include <json/value.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace vorq;

namespace mainwindowgapstest {

// The counts the host was told, in order.
std::vector<int> hostCounts(const ipctest::HostPipes& host)
{
    std::vector<int> counts;
    for (const Json::Value& message : host.messages("UnreadMessageChanged"))
        counts.push_back(message["arguments"][0].asInt());
    return counts;
}

// This account's entry in the group's shared list; an empty pin without one.
MAAccountInfo groupEntry(const std::string& pin)
{
    std::unique_ptr<MABlock> block = ipctest::attachBlock();
    for (const MAAccountInfo& account : ipctest::storedAccounts(*block)) {
        if (account.pin == pin)
            return account;
    }
    return MAAccountInfo();
}

int groupCount(const std::string& pin)
{
    const MAAccountInfo entry = groupEntry(pin);
    return entry.pin.empty() ? -1 : entry.unread;
}

// The classic window of an account in a group of the case's own, the host workbench
// played over the channel's pipes.
class MainWindowGapsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        m_program = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(
            QString::fromStdString(testsupport::processName("vorq-ui-gaps-")));
        host = std::make_unique<ipctest::HostPipes>();
        channel = ParvuChannelManager::sharedInstance();
        ASSERT_TRUE(channel->startUp(host->item(), {}, {}));
        ASSERT_TRUE(host->waitConnected());
        window = std::make_unique<MainWindow>(false);
        window->initMAManager(std::string(), std::string());
        ASSERT_TRUE(MAManager::Instance()->isInit());
        window->centerShow(QRect(0, 0, 1920, 1080));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pin = MAManager::Instance()->currentPin();
    }

    void TearDown() override
    {
        if (MAManager::Instance()->isInit())
            MAManager::Instance()->quitCurrentAccount();
        window.reset();
        host.reset();
        if (channel) {
            EXPECT_TRUE(ipctest::channelEnded());
        }
        if (!m_program.isEmpty())
            QCoreApplication::setApplicationName(m_program);
        // The host's upgrade news opened a popup without a parent, which outlives the window.
        vorq::UpgradePopup::closeDialog();
    }

    void post(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange request;
        request.method = "POST";
        request.body = JSONUtils::stringFromJSON(body);
        ASSERT_EQ(standIn().answerAs(path, request).status, 200) << path;
    }

    std::unique_ptr<ipctest::HostPipes> host;
    ParvuChannelManager* channel = nullptr;
    std::unique_ptr<MainWindow> window;
    std::string pin;

private:
    QString m_program;
};

// Messages pushed into three consultations (1, 2 and 3 of them) make 6, the chat page's 4
// then 10: the group's list and the host hear 6, then 10.
TEST_F(MainWindowGapsTest, TheLeftBarsSumReachesTheGroupAndTheHost)
{
    ASSERT_NE(window->leftBar(), nullptr);
    // The sums are the pushed messages' alone, whatever consultations earlier cases of the
    // process left unread.
    endEarlierConsultations();
    Json::Value script(Json::objectValue);
    script["push"] = true;
    int sent = 0;
    for (int customer = 1; customer <= 3; ++customer) {
        const std::string customerPin = "gaps-unread" + std::to_string(customer);
        for (int i = 0; i < customer; ++i) {
            script["messages"].append(agent::customerMessage(customerPin, customerPin + "-m" + std::to_string(i),
                                                             "text", "hello " + std::to_string(++sent), 0));
        }
    }
    post("/chat/script", script);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return groupCount(pin) == 6; }, 20000)) << groupCount(pin);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !hostCounts(*host).empty() && hostCounts(*host).back() == 6; }));

    emit VORQCefBusiness::Instance()->SigDialogFrameUnRead(4);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return groupCount(pin) == 10; })) << groupCount(pin);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return hostCounts(*host).back() == 10; }));
    const std::vector<int> counts = hostCounts(*host);
    ASSERT_GE(counts.size(), 2u);
    EXPECT_EQ(counts[counts.size() - 2], 6);
    // Nothing above the sums on the way.
    for (int count : counts)
        EXPECT_LE(count, 10);
}

// The style of the presence dot on this account's tab (the only one).
QString ownTabDot(MultiAccountTabBar* bar)
{
    MATabItem* tab = bar->accountTab(0);
    return tab ? tab->findChild<QLabel*>(QStringLiteral("UserState"))->styleSheet() : QString();
}

// The agent switches the presence, the stand-in agrees: the window's own login observer
// puts it into the group's list, which the other accounts' tabs read, and on the dot of
// this account's tab.
TEST_F(MainWindowGapsTest, ThePresenceMovesTheGroupsEntryAndTheOwnTabsDot)
{
    MultiAccountTabBar* bar = window->tabBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bar->itemCount() == 1; }));
    const auto dot = [bar] { return ownTabDot(bar); };
    const struct
    {
        int presence;
        const char* picture;
    } steps[] = {{3, "suspend_dot"}, {1, "online_dot"}};
    for (const auto& step : steps) {
        VORQCore::shareInstance()->loginService()->switchPresence(step.presence, 0, nullptr);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return groupEntry(pin).loginState == step.presence; }, 10000))
            << step.presence << ": " << groupEntry(pin).loginState;
        EXPECT_TRUE(testsupport::pumpUntil([&] { return dot().contains(QLatin1String(step.picture)); }))
            << dot().toStdString();
    }
}

// The window's login observer takes a presence into the group while the window waits for
// the window system to activate it: at start-up (the login's own presence), and when the
// window comes back from the tray. The own tab keeps that presence, not the older one of
// the message that brought the window up.
TEST_F(MainWindowGapsTest, APresenceTakenWhileTheWindowComesUpStaysOnTheOwnTab)
{
    MultiAccountTabBar* bar = window->tabBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bar->itemCount() == 1; }));
    const auto dot = [bar] { return ownTabDot(bar); };
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return groupEntry(pin).loginState == 1 && dot().contains(QLatin1String("online_dot"));
    }, 10000)) << "after start-up: " << groupEntry(pin).loginState << ", " << dot().toStdString();

    // The agent hides the window and works in another one.
    window->hideMainWindow(false);
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return elsewhere.windowHandle()->isActive(); }));
    const MAAccountInfo before = groupEntry(pin);
    // Runs at the first events handled once the window is asked back, before the manager's
    // answer that brings it up.
    QTimer::singleShot(0, window.get(), [shown = window.get(), name = pin, aid = before.aid] {
        shown->loginStateChanged(name, 0, 3, aid);
    });
    window->showMainWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return groupEntry(pin).loginState == 3; }))
        << "the presence did not come while the window came back";
    EXPECT_TRUE(dot().contains(QLatin1String("suspend_dot"))) << dot().toStdString();
    testsupport::pumpFor(200);
    EXPECT_TRUE(dot().contains(QLatin1String("suspend_dot"))) << dot().toStdString();
}

template <class T> T* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Clicks the bar's settings button and, from inside the modal menu, reads its entries and
// chooses the one of that text.
QStringList chooseInSettingsMenu(MultiAccountTabBar* bar, const QString& entry)
{
    auto seen = std::make_shared<QStringList>();
    QTimer::singleShot(0, [seen, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            *seen << (action->isSeparator() ? QStringLiteral("-") : action->text());
        menu->close();
        for (QAction* action : menu->actions()) {
            if (action->text() == entry)
                action->trigger();
        }
    });
    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("Setting")), Qt::LeftButton);
    return *seen;
}

// The host's guest asks the host to log in a further account, once a click; its settings
// menu has no entry to leave the account (the host does that) and opens its dialogs.
TEST_F(MainWindowGapsTest, TheTabBarAsksTheHostForAnAccountAndOpensTheMenusDialogs)
{
    MultiAccountTabBar* bar = window->tabBar();
    ASSERT_NE(bar, nullptr);
    auto* add = bar->findChild<QPushButton*>(QStringLiteral("AddAccount"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return add->isVisible(); }));
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(host->waitMessages("LoginNewAccount", 1));
    testsupport::pumpFor(200);
    EXPECT_EQ(host->messages("LoginNewAccount").size(), 1u);

    EXPECT_EQ(chooseInSettingsMenu(bar, QStringLiteral("About")),
              (QStringList{QStringLiteral("Settings"), QStringLiteral("Theme"), QStringLiteral("Performance check"),
                           QStringLiteral("-"), QStringLiteral("Feedback"), QStringLiteral("About")}));
    AboutDialog* about = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return (about = shownWindow<AboutDialog>()) != nullptr; }));
    about->close();

    chooseInSettingsMenu(bar, QStringLiteral("Performance check"));
    PerformanceTesting* testing = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&] { return (testing = shownWindow<PerformanceTesting>()) != nullptr; }));
    EXPECT_EQ(testing->windowModality(), Qt::WindowModal);
    testing->close();
}

struct Prompt
{
    const char* name;
    std::function<QDialog*(QWidget* parent)> make;
};

const Prompt kPrompts[] = {
    {"quit_confirm", [](QWidget* parent) { return new QuitConfirmDialog(0, parent); }},
    {"status_confirm", [](QWidget* parent) { return new StatusConfirmDialog(parent); }},
};

// The pixels of the band along the rectangle's edges, as wide as the margin a shadow would
// take, that are black or nearly.
int blackInBand(const QImage& screen, const QRect& place, int band)
{
    int black = 0;
    const QRect inner = place.adjusted(band, band, -band, -band);
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            if (inner.contains(x, y))
                continue;
            const QColor c = screen.pixelColor(x, y);
            if (qMax(c.red(), qMax(c.green(), c.blue())) < 48)
                ++black;
        }
    }
    return black;
}

QString screenshotFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/vorq_ui");
    QDir().mkpath(folder);
    return folder;
}

class RealWindowsMainWindowPrompts : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        WorkbenchTest::SetUp();
        ASSERT_FALSE(x11clients::compositorRunning()) << "the cases are written for a server without a compositor";
        window = std::make_unique<MainWindow>(false);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The prompt over the window, shown and drawn.
    std::unique_ptr<QDialog> open(const Prompt& prompt)
    {
        std::unique_ptr<QDialog> dialog(prompt.make(window.get()));
        dialog->move(window->geometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            return nullptr;
        const QRect place = dialog->geometry();
        testsupport::pumpUntil([&] { return dialog->geometry() == place; }, 1000);
        testsupport::pumpFor(300);
        return dialog;
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(RealWindowsMainWindowPrompts, WithoutACompositorTheirEdgesAreNeverBlack)
{
    const int band = DpiTool::scaleDefault(8);
    for (const Prompt& prompt : kPrompts) {
        SCOPED_TRACE(prompt.name);
        std::unique_ptr<QDialog> dialog = open(prompt);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->testAttribute(Qt::WA_TranslucentBackground));
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        screen.save(screenshotFolder() + QStringLiteral("/%1_without_compositor.png").arg(prompt.name));
        const QRect place = dialog->frameGeometry();
        ASSERT_TRUE(screen.rect().contains(place));
        EXPECT_EQ(blackInBand(screen, place, band), 0);
        // The panel fills the window: nothing of the window is left for a shadow.
        const QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("DlgInnerWidget"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->geometry(), dialog->rect());
    }
}

// The popups that take translucency themselves, over the window: a menu, a toast, the
// presence popup (a popup widget), the left bar's "more" menu, the search popup, a list
// popup, the colour picker, a pointing bubble, the mention and emoji selectors, the quick
// reply popup, the assistance menu, the emoji picker, the recent emojis, the customer's
// mark, the transfer reason, the quick reply's preview, the about window and the new-feature
// notes, each shown.
struct Popup
{
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
};

// What the case gives a popup to show (an entry, a phrase, a notice), in the interface's
// language, as the agent and the servers would write it.
QString inLanguage(const char* english, const char* chinese)
{
    return QString::fromUtf8(LanguageManager::Instance()->language() == LANGUAGE_CHINESE ? chinese : english);
}

const Popup kPopups[] = {
    {"menu",
     [](QWidget* parent) -> QWidget* {
         auto* menu = new Menu(14, parent);
         menu->setAction(inLanguage("Settings", "设置"), nullptr);
         menu->setAction(inLanguage("About", "关于"), nullptr);
         menu->popup(parent->geometry().center());
         return menu;
     }},
    {"toast",
     [](QWidget* parent) -> QWidget* {
         Toast::show(Toast::Success, inLanguage("Saved", "已保存"), parent, false, 600000);
         return parent->findChild<Toast*>();
     }},
    {"presence_popup",
     [](QWidget* parent) -> QWidget* {
         auto* popup = new UserStateSwitchWidget(false, false, parent);
         popup->move(parent->geometry().center());
         popup->showWidget();
         return popup;
     }},
    {"leftbar_more",
     [](QWidget* parent) -> QWidget* {
         auto* more = new MainLeftbarMore(parent);
         QLeftbarItem item;
         item.itemID = QStringLiteral("lb-item0");
         item.itemName = inLanguage("Item 0", "应用 0");
         more->setItems(QStringLiteral("blue"), {&item}, {});
         more->move(parent->geometry().center());
         more->show();
         return more;
     }},
    {"search_popup",
     [](QWidget* parent) -> QWidget* {
         auto* search = new SearchPopupWidget(new SearchPopupCallbacks, true, parent);
         search->move(parent->geometry().topLeft() + QPoint(80, 40));
         search->show();
         return search;
     }},
    {"list_popup",
     [](QWidget* parent) -> QWidget* {
         auto* list = new ListPopupWidget(parent);
         list->addItems({QStringLiteral("agent01"), QStringLiteral("agent02")});
         list->setFixedWidth(DpiTool::scaleDefault(200));
         list->move(parent->geometry().center());
         list->show();
         return list;
     }},
    {"colour_picker",
     [](QWidget* parent) -> QWidget* {
         auto* picker = new ZavedPicker(parent);
         picker->move(parent->geometry().center());
         picker->show();
         return picker;
     }},
    {"pointing_bubble",
     [](QWidget* parent) -> QWidget* {
         auto* bubble = new ArrowWidget(parent);
         bubble->setText(inLanguage("New here", "新功能"));
         bubble->setStartPos(20);
         bubble->setTriangleInfo(12, 8);
         bubble->resize(200, 90);
         bubble->move(parent->geometry().center());
         bubble->show();
         return bubble;
     }},
    {"mention_selector",
     [](QWidget* parent) -> QWidget* {
         auto* selector = new AiteSelector(parent->geometry().center(), parent);
         selector->resize(DpiTool::scaleDefault(QSize(240, 160)));
         selector->move(parent->geometry().center());
         selector->show();
         return selector;
     }},
    {"emoji_quick_selector",
     [](QWidget* parent) -> QWidget* {
         auto* selector = new EmojiQuickSelector(parent->geometry().center(), parent);
         selector->resize(DpiTool::scaleDefault(QSize(240, 90)));
         selector->move(parent->geometry().center());
         selector->show();
         return selector;
     }},
    {"quick_reply_popup",
     [](QWidget* parent) -> QWidget* {
         auto* popup = new QuickReplyPopup(parent->geometry().center(), QStringLiteral("gaps-session"), parent);
         popup->resize(DpiTool::scaleDefault(QSize(300, 180)));
         popup->move(parent->geometry().center());
         popup->show();
         return popup;
     }},
    {"quick_code_dialog",
     [](QWidget* parent) -> QWidget* {
         // A custom face's "set quick code": its own shadow once asked for translucency itself.
         auto* dialog = new SetQucikCodeWidget(parent);
         dialog->setEmojiInfo(0, QString(), QStringLiteral("qr-ty"));
         dialog->move(parent->geometry().center());
         dialog->show();
         return dialog;
     }},
    {"robot_menu",
     [](QWidget* parent) -> QWidget* {
         auto* menu = new RobotMenuWidget(parent);
         menu->initUi({});
         menu->move(parent->geometry().center());
         menu->show();
         return menu;
     }},
    {"emoji_picker",
     [](QWidget* parent) -> QWidget* {
         auto* picker = new EmojiMainWidget(parent, true);
         picker->move(parent->geometry().topLeft() + QPoint(80, 40));
         picker->show();
         return picker;
     }},
    {"recent_emoji",
     [](QWidget* parent) -> QWidget* {
         auto* recent = new RecentEmoji(parent);
         recent->move(parent->geometry().topLeft() + QPoint(80, 40));
         recent->show();
         return recent;
     }},
    {"customer_mark",
     [](QWidget* parent) -> QWidget* {
         auto* mark = new MarkWidget(parent);
         mark->move(parent->geometry().topLeft() + QPoint(80, 40));
         mark->show();
         return mark;
     }},
    {"transfer_reason",
     [](QWidget* parent) -> QWidget* {
         TransferReason record;
         record.kind = 1;
         record.waiter = QStringLiteral("agent02");
         auto* reason = TransferReasonWidget::showReasonWidget(record, parent);
         reason->move(parent->geometry().topLeft() + QPoint(80, 40));
         reason->show();
         return reason;
     }},
    {"quick_reply_preview",
     [](QWidget* parent) -> QWidget* {
         QRPreviewDialog::showPreview(parent, QPoint(80, 40), 1, 7, 8, QStringLiteral("qr-ty"),
                                      inLanguage("Thank you for waiting", "感谢您的耐心等待"), QString(), false);
         return QRPreviewDialog::openPreview();
     }},
    {"about_dialog",
     [](QWidget* parent) -> QWidget* {
         AboutDialog::showDialog(parent);
         return AboutDialog::openDialog();
     }},
    {"new_features",
     [](QWidget* parent) -> QWidget* {
         QNewFeatureInfo notice;
         notice.title = inLanguage("Notice 3", "公告 3");
         notice.content = inLanguage("Your shop has news", "您的店铺有新消息");
         NewFeaturesDialog::showDialog(parent, parent->geometry().topLeft() + QPoint(80, 40), {notice});
         // The notes wait while the exam question is open: the agent puts it off.
         testsupport::pumpUntil(
             [] {
                 if (auto* exam = qobject_cast<WaiterTrainingExam*>(QApplication::activeModalWidget())) {
                     if (auto* later = exam->findChild<QPushButton*>(QStringLiteral("cancleBtn")))
                         QTest::mouseClick(later, Qt::LeftButton);
                 }
                 return NewFeaturesDialog::current() != nullptr;
             },
             testsupport::slowed(5000));
         return NewFeaturesDialog::current();
     }},
};

// The popups in each language at each density.
class RealWindowsMainWindowPopups : public testsupport::InEachLanguage, public RealWindowsMainWindowPrompts
{
    // What a check of the language leaves out: the faces named by their lettering in both
    // languages, and the phrase's quick code.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("[GET]"), QStringLiteral("[OK]"),
                                                      QStringLiteral("[YES]"), QStringLiteral("[NO]"),
                                                      QStringLiteral("qr-ty")}};

protected:
    void SetUp() override
    {
        testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
        RealWindowsMainWindowPrompts::SetUp();
    }
    void TearDown() override
    {
        window.reset();
        RealWindowsMainWindowPrompts::TearDown();
        // The cases after it in the process run at the usual density.
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    }
};

TEST_P(RealWindowsMainWindowPopups, WithoutACompositorThePopupsEdgesAreNeverBlack)
{
    const int band = DpiTool::scaleDefault(4);
    for (const Popup& kind : kPopups) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QWidget> popup(kind.make(window.get()));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup.get()));
        testsupport::pumpFor(300);
        EXPECT_FALSE(popup->testAttribute(Qt::WA_TranslucentBackground));
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        screen.save(screenshotFolder() + QStringLiteral("/%1_without_compositor.png").arg(kind.name));
        // Where the X server has it: the tool window's own idea of its place may lag.
        x11clients::ScreenPlace shown;
        ASSERT_TRUE(x11clients::screenPlace(popup->winId(), shown));
        const QRect place(shown.x, shown.y, shown.width, shown.height);
        ASSERT_TRUE(screen.rect().contains(place));
        EXPECT_EQ(blackInBand(screen, place, band), 0);
        const QStringList unfit = testsupport::fitFaults(popup.get());
        EXPECT_TRUE(unfit.isEmpty()) << unfit.join(" | ").toStdString();
        const QStringList wrong = testsupport::languageFaults(popup.get());
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(" | ").toStdString();
    }
}

// A process's own name: its cases run in the main window's process under the window manager.
INSTANTIATE_TEST_SUITE_P(RealWindowsMainWindowLanguages, RealWindowsMainWindowPopups, testsupport::goldenCases(),
                         testsupport::goldenCaseName);

// A compositor that comes later is seen by the prompts built after it: they keep their
// translucent margin with the shadow in it.
TEST_F(RealWindowsMainWindowPrompts, OnceACompositorRunsTheyTakeTheirShadowMargin)
{
    const int band = DpiTool::scaleDefault(8);
    auto compositor = std::make_unique<x11clients::CompositorAnnouncement>();
    ASSERT_TRUE(compositor->owns());
    const auto translucent = [this] {
        std::unique_ptr<QDialog> probe(kPrompts[0].make(window.get()));
        return probe->testAttribute(Qt::WA_TranslucentBackground);
    };
    ASSERT_TRUE(testsupport::pumpUntil(translucent, 5000)) << "the announcement never reached the prompts";
    for (const Prompt& prompt : kPrompts) {
        SCOPED_TRACE(prompt.name);
        std::unique_ptr<QDialog> dialog(prompt.make(window.get()));
        EXPECT_TRUE(dialog->testAttribute(Qt::WA_TranslucentBackground));
        const QWidget* panel = dialog->findChild<QWidget*>(QStringLiteral("DlgInnerWidget"));
        ASSERT_NE(panel, nullptr);
        dialog->adjustSize();
        dialog->layout()->activate();
        EXPECT_EQ(panel->geometry(), dialog->rect().adjusted(band, band, -band, -band));
    }
    for (const Popup& kind : kPopups) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<QWidget> popup(kind.make(window.get()));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->testAttribute(Qt::WA_TranslucentBackground));
    }
    // The compositor goes: the next prompts are opaque again.
    compositor.reset();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !translucent(); }, 5000));
}

// This account's window is the merged window; another account's process (no window of its
// own) sends what its hot key and its new messages send. Under a window manager.
class RealWindowsMainWindowAccounts : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        WorkbenchTest::SetUp();
        m_program = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(
            QString::fromStdString(testsupport::processName("vorq-ui-accounts-")));
        window = std::make_unique<MainWindow>(false);
        MAManager::Instance()->changeMergeMode(1, false);
        window->initMAManager(std::string(), std::string());
        ASSERT_TRUE(MAManager::Instance()->isInit());
        window->centerShow(QRect(0, 0, 1920, 1080));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        other = std::make_unique<ipctest::ChildAccount>("gaps-other", "other");
        ASSERT_TRUE(other->waitLine("joined 1"));
        ASSERT_TRUE(testsupport::pumpUntil([] { return MAManager::Instance()->loginAccountCount() == 2; }));
        ASSERT_TRUE(MAManager::Instance()->isSelectedAccount());
    }

    void TearDown() override
    {
        other.reset();
        if (MAManager::Instance()->isInit())
            MAManager::Instance()->quitCurrentAccount();
        window.reset();
        if (!m_program.isEmpty())
            QCoreApplication::setApplicationName(m_program);
    }

    // The state the group's record of the merged window holds.
    static int recordedState()
    {
        std::unique_ptr<MABlock> block = ipctest::attachBlock();
        return ipctest::storedSelection(*block).windowState;
    }

    bool activate()
    {
        window->raise();
        window->activateWindow();
        return testsupport::pumpUntil([&] { return window->isActiveWindow(); });
    }

    void send(const std::string& line, const std::string& said)
    {
        const std::size_t before = other->lines(said);
        other->command(line);
        ASSERT_TRUE(other->waitLine(said, before + 1));
    }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ipctest::ChildAccount> other;

private:
    QString m_program;
};

// The other account's hot key hides the shown window and the group records it hidden, so
// that a message there afterwards brings it up minimised; the hot key then brings it back.
TEST_F(RealWindowsMainWindowAccounts, TheOtherAccountsHotKeyAndMessagesReachTheMergedWindow)
{
    ASSERT_TRUE(activate());
    send("show-state", "show-state sent");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return window->isHidden(); }));
    EXPECT_TRUE(testsupport::pumpUntil([] { return recordedState() == 4; })) << recordedState();

    send("popup 0", "popup sent");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !window->isHidden(); })) << "code 7 never came";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window->isMinimized(); }));
    EXPECT_TRUE(testsupport::pumpUntil([] { return recordedState() == 2; })) << recordedState();

    send("show-state", "show-state sent");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return window->isVisible() && !window->isMinimized(); }));
    EXPECT_TRUE(testsupport::pumpUntil([] { return recordedState() == 1; })) << recordedState();
}

} // namespace mainwindowgapstest
