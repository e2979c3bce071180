// The left bar by the keyboard, over the main window as the program assembles it: each of
// its buttons is a Tab stop of its own, one press after the other, with a ring an agent
// sees; the arrows walk the column without opening anything; Space and Return open each
// page and tool as a click does. Over the core logged in on the stand-in.
#include "AssembledWindow.h"

#include "common/UrlCatcher.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_ui/bkChat/BKChatPanelWidget.h"
#include "vorq_ui/contacts/ContactsPanel.h"
#include "vorq_ui/data/DataPanelWidget.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/reception/chat/AttachmentDownloader.h"
#include "vorq_ui/todo/TodoPanelWidget.h"
#include "vorq_ui/tray/TrayNoticeDialog.h"
#include "vorq_ui/tools/ToolsPanelWidget.h"
#include "vorq_ui/windows/MainLeftbarCenter.h"
#include "vorq_ui/windows/MainRightStack.h"
#include "vorq_ui_base/FocusMark.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LeftbarButton.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QTest>

#include <type_traits>

using namespace vorq;

namespace leftbarkeystest {

// The column's shown stops in layout order: the assistant's entry and the buttons.
QVector<QWidget*> columnStops(MainLeftbarCenter* column)
{
    QVector<QWidget*> stops;
    for (int i = 0; i < column->layout()->count(); ++i) {
        QWidget* widget = column->layout()->itemAt(i)->widget();
        if (!widget || widget->isHidden())
            continue;
        if (auto* button = qobject_cast<LeftbarButton*>(widget)) {
            if (!button->getItemID().isEmpty())
                stops << button;
        } else if (auto* entry = widget->findChild<QAbstractButton*>(QStringLiteral("LeftbarVelmor6UpgradeBtn"))) {
            stops << entry;
        }
    }
    return stops;
}

QString nameOf(const QWidget* widget)
{
    return widget ? QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName()
                  : QStringLiteral("nothing");
}

class LeftBarKeysTest : public AssembledWindowTest
{
protected:
    void SetUp() override
    {
        AssembledWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
        column = window->findChild<MainLeftbarCenter*>();
        ASSERT_NE(column, nullptr);
        ASSERT_TRUE(testsupport::pumpUntil([this] { return columnStops(column).size() >= 6; }));
        // The window's first placement after the login, which the next activation would make
        // otherwise, puts the keyboard on its page: a walk begun before it loses the keyboard
        // to it (the new-feature notes, when they came, gave it the time).
        ASSERT_TRUE(testsupport::pumpUntil([this] {
            QWidget* focused = QApplication::focusWidget();
            return focused && shownPage() && shownPage()->isAncestorOf(focused);
        })) << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString();
    }

    void TearDown() override
    {
        if (AttachmentDownloader* downloads = AttachmentDownloader::instance())
            downloads->close();
        TrayNoticeDialog::closeNotice();
        AssembledWindowTest::TearDown();
    }

    // The keyboard on the bar's search, the stop before the column.
    bool atTheSearch()
    {
        QWidget* search = window->findChild<QWidget*>(QStringLiteral("LeftBarSearch"));
        if (!search)
            return false;
        search->setFocus(Qt::TabFocusReason);
        return testsupport::pumpUntil([search] { return search->hasFocus(); });
    }

    // One key to the control that has the keyboard; where the keyboard is after it.
    static QWidget* press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* before = QApplication::focusWidget();
        if (before)
            QTest::keyClick(before, key, modifiers);
        testsupport::pumpUntil([before] { return QApplication::focusWidget() != before; }, 300);
        return QApplication::focusWidget();
    }

    QWidget* shownPage() const { return window->findChild<MainRightStack*>()->currentWidget(); }

    MainLeftbarCenter* column = nullptr;
};

// Tab from the search reaches every button of the column, one press each, in the column's
// order; each shows the focus ring while it has the keyboard (the pixels around it differ
// from those without it) in the default skin and in the black one.
TEST_F(LeftBarKeysTest, EachButtonIsATabStopOfItsOwnWithARing)
{
    const QVector<QWidget*> stops = columnStops(column);
    QStringList ids;
    for (QWidget* stop : stops)
        ids << stop->objectName();
    for (const char* page : {"LeftbarReception", "LeftbarChat", "LeftbarContacts", "LeftbarApp", "LeftbarData", "LeftbarTodo",
                             "LeftbarDownloadManager"})
        ASSERT_TRUE(ids.contains(QLatin1String(page))) << page << " not in " << ids.join(' ').toStdString();

    for (const SKIN skin : {SKIN_GEEKBLUE, SKIN_BLACK}) {
        SCOPED_TRACE(GlobalSkinManager::skinNameByIndex(skin).toStdString());
        GlobalSkinManager::Instance()->changeSkin(skin);
        ASSERT_TRUE(atTheSearch());
        for (int at = 0; at < stops.size(); ++at) {
            QWidget* now = press(Qt::Key_Tab);
            ASSERT_EQ(now, stops[at]) << "Tab " << at + 1 << " from the search is on " << nameOf(now).toStdString()
                                      << ", not " << nameOf(stops[at]).toStdString();
            // The ring lies over the button's edge, and just outside it.
            const QRect around(now->mapTo(window, QPoint(0, 0)) - QPoint(3, 3), now->size() + QSize(6, 6));
            EXPECT_EQ(FocusMark::markedControl(), now);
            const QImage marked = window->grab(around).toImage();
            now->clearFocus();
            const QImage plain = window->grab(around).toImage();
            EXPECT_TRUE(marked != plain) << nameOf(now).toStdString() << " shows no ring";
            now->setFocus(Qt::TabFocusReason);
        }
    }
    GlobalSkinManager::Instance()->changeSkin(SKIN_GEEKBLUE);
}

// Down and Up walk the column's buttons and open nothing: the reception stays.
TEST_F(LeftBarKeysTest, TheArrowsWalkTheColumnWithoutOpeningAPage)
{
    const QVector<QWidget*> stops = columnStops(column);
    QWidget* reception = window->findChild<QWidget*>(QStringLiteral("LeftbarReception"));
    const int first = stops.indexOf(reception);
    ASSERT_GE(first, 0);
    reception->setFocus(Qt::TabFocusReason);
    QWidget* page = shownPage();
    for (int at = first + 1; at < stops.size(); ++at)
        ASSERT_EQ(press(Qt::Key_Down), stops[at]) << "Down " << at - first;
    EXPECT_EQ(press(Qt::Key_Down), stops.last())
        << "Down stays on the last button, " << nameOf(stops.last()).toStdString() << ", not on "
        << nameOf(QApplication::focusWidget()).toStdString();
    for (int at = stops.size() - 2; at >= first; --at)
        ASSERT_EQ(press(Qt::Key_Up), stops[at]) << "Up to " << nameOf(stops[at]).toStdString() << ", not "
                                                << nameOf(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(shownPage(), page);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(reception)->isChecked());
}

// Each page opens by Space or Return on its button, as a click opens it; the download
// manager and a web tool too.
TEST_F(LeftBarKeysTest, SpaceAndReturnOpenEveryPageAndTool)
{
    UrlCatcher urls({"https", "http"});
    struct Row
    {
        const char* button;
        Qt::Key key;
        std::function<bool(QWidget*)> opened;
    };
    // By its type: not every page class declares itself to Qt's meta objects.
    const auto pageIs = [this](auto* type) {
        return [this](QWidget*) { return dynamic_cast<std::remove_pointer_t<decltype(type)>*>(shownPage()) != nullptr; };
    };
    const std::vector<Row> rows{
        {"LeftbarChat", Qt::Key_Space, pageIs(static_cast<BKChatPanelWidget*>(nullptr))},
        {"LeftbarContacts", Qt::Key_Return, pageIs(static_cast<ContactsPanel*>(nullptr))},
        {"LeftbarApp", Qt::Key_Space, pageIs(static_cast<ToolsPanelWidget*>(nullptr))},
        {"LeftbarData", Qt::Key_Return, pageIs(static_cast<DataPanelWidget*>(nullptr))},
        {"LeftbarTodo", Qt::Key_Space, pageIs(static_cast<TodoPanelWidget*>(nullptr))},
        {"LeftbarReception", Qt::Key_Return, pageIs(static_cast<ReceptionContainerWidget*>(nullptr))},
        {"LeftbarDownloadManager", Qt::Key_Space, [](QWidget*) {
             return AttachmentDownloader::instance() && AttachmentDownloader::instance()->isVisible();
         }},
        {"LeftbarShopManager", Qt::Key_Return, [&urls](QWidget*) { return !urls.opened.isEmpty(); }},
    };
    const QVector<QWidget*> stops = columnStops(column);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        QWidget* button = window->findChild<QWidget*>(QLatin1String(row.button));
        ASSERT_NE(button, nullptr);
        window->activateWindow();
        ASSERT_TRUE(atTheSearch());
        const int tabs = stops.indexOf(button) + 1;
        for (int press = 0; press < tabs; ++press)
            this->press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), button) << "after " << tabs << " Tabs: " << nameOf(QApplication::focusWidget()).toStdString();
        QTest::keyClick(button, row.key);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return row.opened(button); }, 10000))
            << "the page shown: " << nameOf(shownPage()).toStdString();
    }
}

// The chat page opened by Space on its button, the keyboard on the button, and the bar laid
// out again as the plug-in service's lists come: the keyboard stays on the button, no other
// control told meanwhile that it has it (a reader would hear it run down every button to
// the title bar and back).
TEST_F(LeftBarKeysTest, TheBarLaidOutAgainLeavesTheKeyboardOnItsButtonAlone)
{
    QWidget* chat = window->findChild<QWidget*>(QStringLiteral("LeftbarChat"));
    ASSERT_NE(chat, nullptr);
    chat->setFocus(Qt::TabFocusReason);
    QTest::keyClick(chat, Qt::Key_Space);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return dynamic_cast<BKChatPanelWidget*>(shownPage()) != nullptr; }));
    chat = window->findChild<QWidget*>(QStringLiteral("LeftbarChat"));
    chat->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([chat] { return chat->hasFocus(); }));
    QStringList others;
    QObject context;
    QObject::connect(qApp, &QApplication::focusChanged, &context, [&others, chat](QWidget*, QWidget* to) {
        if (to && to != chat)
            others << nameOf(to);
    });
    column->updateLeftbarItems(GlobalSkinManager::Instance()->getCurrentSkinName(), {}, {});
    testsupport::pumpFor(200);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->objectName(), QLatin1String("LeftbarChat")) << nameOf(now).toStdString();
    EXPECT_TRUE(others.isEmpty()) << "told on the way: " << others.join(QLatin1Char(' ')).toStdString();
}

// A notice comes up and takes the keyboard just as Space opens the contacts (the test
// platform gives one the keyboard, as another program might): once the window has the
// keyboard again it is on the page, not left on the bar's button.
TEST_F(LeftBarKeysTest, APageOpenedAsAnotherWindowTookTheKeyboardGetsItOnceTheWindowHasItAgain)
{
    QWidget* contacts = window->findChild<QWidget*>(QStringLiteral("LeftbarContacts"));
    ASSERT_NE(contacts, nullptr);
    contacts->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([contacts] { return contacts->hasFocus(); }));
    QWidget notice;
    notice.resize(200, 100);
    notice.show();
    QTest::keyClick(contacts, Qt::Key_Space);
    QApplication::setActiveWindow(&notice);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return dynamic_cast<ContactsPanel*>(shownPage()) != nullptr; }));
    testsupport::pumpFor(200);
    notice.hide();
    window->activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
    EXPECT_TRUE(testsupport::pumpUntil([this] {
        QWidget* focused = QApplication::focusWidget();
        return focused && shownPage() && shownPage()->isAncestorOf(focused);
    })) << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString();
}

// A notice comes up while the keyboard is on the bar's button; the agent goes into it and
// back to the window, Space opens the contacts and their page takes the keyboard; then the notice takes
// it (a click on it, or the test platform's activation) and closes by itself: the keyboard
// is given back where the agent left it in the window, on the page, not on the button it
// was on as the notice came.
TEST_F(LeftBarKeysTest, ANoticeThatTookTheKeyboardGivesItBackWhereTheAgentLeftItNotWhereItWasAsItCame)
{
    QWidget* contacts = window->findChild<QWidget*>(QStringLiteral("LeftbarContacts"));
    ASSERT_NE(contacts, nullptr);
    contacts->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([contacts] { return contacts->hasFocus(); }));
    QNoticeMessage message;
    message.title = QStringLiteral("Stock");
    message.content = QStringLiteral("The sale's stock has come");
    QPointer<TrayNoticeDialog> notice = TrayNoticeDialog::showNotice(QStringLiteral("Agent01"), message, nullptr);
    ASSERT_TRUE(notice && QTest::qWaitForWindowExposed(notice.data()));
    // The agent went into the notice, then back to the window.
    notice->activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == notice; }));
    window->activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([this, contacts] { return QApplication::activeWindow() == window && contacts->hasFocus(); }))
        << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString() << ", the active window "
        << nameOf(QApplication::activeWindow()).toStdString() << ", the window's " << nameOf(window->focusWidget()).toStdString();
    QTest::keyClick(contacts, Qt::Key_Space);
    const auto onThePage = [this] {
        QWidget* focused = QApplication::focusWidget();
        return focused && dynamic_cast<ContactsPanel*>(shownPage()) && shownPage()->isAncestorOf(focused);
    };
    ASSERT_TRUE(testsupport::pumpUntil(onThePage)) << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString();
    QWidget* placed = QApplication::focusWidget();
    notice->activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == notice; }));
    TrayNoticeDialog::closeNotice();
    EXPECT_TRUE(testsupport::pumpUntil([this, placed] {
        return QApplication::activeWindow() == window && QApplication::focusWidget() == placed;
    })) << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString() << ", not on " << nameOf(placed).toStdString();
}

} // namespace leftbarkeystest
