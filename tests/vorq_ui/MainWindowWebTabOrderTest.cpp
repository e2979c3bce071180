// Tab walks the reception screen in the order the agent reads it: the left bar, the title,
// the consultation list, the data strip above the chat, the chat head, the messages, the input box's tools, the box, send,
// the quick replies and the card page. Over the main window as the program assembles it,
// with the browser engine's pages, the core logged in on the stand-in.
#include "AssembledWindow.h"

#include "UiHarness.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaWidget.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_ui_base/TextEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWebEngineView>

#include <vector>

using namespace vorq;

namespace mainwindowwebtabordertest {

// The screen's parts in the order the agent reads them, each by a class that holds it.
struct Part
{
    const char* name;
    const char* holder;
};
const Part kParts[] = {
    {"left bar", "vorq::MainLeftBar"},
    {"title", "vorq::MultiAccountTabBar"},
    {"title", "vorq::ReceptionSessionTitle"},
    {"title", "vorq::ReceptionSessionTop"},
    {"consultation list", "vorq::ReceptionSessionPanel"},
    {"data strip", "vorq::ReceptionCenterTop"},
    {"chat head", "vorq::ReceptionChatAreaHeadWidget"},
    {"messages", "vorq::ReceptionChatAreaWidget"},
    {"input tool bar", "vorq::ReceptionEditBoxWidget"},
    {"quick replies", "vorq::QuickReplyPanel"},
    {"card page", "vorq::ReceptionPluginPanelWidget"},
};

// Which of the page's elements has its keyboard.
QString pageStop(QWebEngineView* view)
{
    return uiharness::evaluate(view->page(), QStringLiteral("[...document.querySelectorAll('*')].indexOf(document.activeElement)"
                                                            " + ':' + document.hasFocus()"),
                               3000)
        .toString();
}

class MainWindowWebTabOrderTest : public AssembledWindowTest
{
protected:
    void SetUp() override
    {
        const std::string error = startWorkbenchWithEngine("example.test");
        ASSERT_TRUE(error.empty()) << error;
        AssembledWindowTest::SetUp();
    }

    // The part of the screen the widget lies in, by the first holder of kParts around it;
    // the input box's own stops are told apart.
    QString partOf(QWidget* widget) const
    {
        if (!widget)
            return QStringLiteral("nothing");
        if (ReceptionEditBoxWidget* box = window->findChild<ReceptionEditBoxWidget*>()) {
            if (widget == box->textEdit() || box->textEdit()->isAncestorOf(widget))
                return QStringLiteral("input box");
            if (widget->objectName() == QLatin1String("SendBackZaved") || widget->objectName() == QLatin1String("SendMenuDown"))
                return QStringLiteral("send");
        }
        for (QWidget* at = widget; at; at = at->parentWidget())
            for (const Part& part : kParts)
                if (at->inherits(part.holder))
                    return QString::fromLatin1(part.name);
        return QStringLiteral("elsewhere: ") + QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#')
               + widget->objectName();
    }
};

TEST_F(MainWindowWebTabOrderTest, TabFollowsTheReceptionScreensLayout)
{
    ASSERT_TRUE(customersWrite({"order1", "order2"}));
    ASSERT_TRUE(openConsultation("order1"));
    auto* area = window->findChild<ReceptionChatAreaWidget*>();
    ASSERT_NE(area, nullptr);
    // The message list's page and the card page are up, each with the widget that takes
    // its keys.
    auto* cards = window->findChild<ReceptionPluginPanelWidget*>();
    ASSERT_NE(cards, nullptr);
    const auto pageTakesKeys = [](QWidget* holder) {
        for (QWidget* child : holder->findChildren<QWidget*>())
            if (child->metaObject()->className() == QByteArray("QtWebEngineCore::RenderWidgetHostViewQtDelegateWidget")
                && child->isVisible())
                return true;
        return false;
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pageTakesKeys(area) && pageTakesKeys(cards); }, 60000))
        << "messages " << pageTakesKeys(area) << ", card page " << pageTakesKeys(cards);

    ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
    window->activateWindow();
    // The walk begins at the left bar's first stop, its search.
    QWidget* first = window->findChild<QWidget*>(QStringLiteral("LeftBarSearch"));
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([first] { return first->hasFocus(); }));

    // Tab until the walk comes round to where it began; a page's own stops are one stop of
    // the walk, left when Tab leaves its widget.
    QStringList walked{partOf(first)};
    QStringList stops{partOf(first) + QLatin1Char(' ') + first->objectName()};
    QWidget* at = first;
    for (int press = 0; press < 400; ++press) {
        // In a page each press is let through before the next: the page moves among its own
        // stops, or hands the keyboard on, once the engine has had the key.
        // A page that lets the keyboard go blurs before the next control has it.
        auto* view = qobject_cast<QWebEngineView*>(at->parentWidget());
        const QString inPage = view ? pageStop(view) : QString();
        QPointer<QWidget> left = at;
        QTest::keyClick(at, Qt::Key_Tab);
        testsupport::pumpUntil(
            [&] {
                // The offscreen platform activates every window it shows, the reception
                // search's popup too, which takes no focus and which a window manager never
                // activates: once it hides, no window is active here, where on the desktop
                // the main window kept the keyboard all along.
                if (!QApplication::activeWindow())
                    window->activateWindow();
                QWidget* now = QApplication::focusWidget();
                if (now != at)
                    return now != nullptr;
                const QString stop = view ? pageStop(view) : QString();
                return view && stop != inPage && stop.endsWith(QLatin1String(":true"));
            },
            view ? 5000 : 1000);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr) << "the keyboard went nowhere (the widget left " << (left ? (left->isVisible() ? "shown" : "hidden") : "gone")
                                << ", active " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none")
                                << ") after:\n  " << stops.join(QStringLiteral("\n  ")).toStdString();
        if (now == at)
            continue;
        at = now;
        if (now == first)
            break;
        stops << partOf(now) + QLatin1Char(' ') + QString::fromLatin1(now->metaObject()->className()) + QLatin1Char('#')
                     + now->objectName();
        if (walked.last() != partOf(now))
            walked << partOf(now);
    }
    ASSERT_EQ(at, first) << "Tab did not come round: " << stops.join(QStringLiteral("\n  ")).toStdString();
    const QStringList expected{QStringLiteral("left bar"),       QStringLiteral("title"),
                               QStringLiteral("consultation list"), QStringLiteral("data strip"),
                               QStringLiteral("chat head"),      QStringLiteral("messages"),
                               QStringLiteral("input tool bar"), QStringLiteral("input box"),
                               QStringLiteral("send"),           QStringLiteral("quick replies"),
                               QStringLiteral("card page")};
    EXPECT_EQ(walked, expected) << "the stops:\n  " << stops.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace mainwindowwebtabordertest
