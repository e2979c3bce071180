// The row menus of the session lists (their entries by row kind, contact and mark state),
// the remark that falls back to the pin, and a mark popup that keeps the customer menu shut,
// over the core logged in on the stand-in.
#include "Questions.h"
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/mark/MarkWidget.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui_base/CommonDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>

#include <memory>

using namespace vorq;

namespace sessiondelegatestest {

QSessionInfo consultation(const QString& pin)
{
    QSessionInfo session;
    session.sessionType = QSessionInfo::TypeConsultation;
    session.venderID = QStringLiteral("v1");
    session.appID = QStringLiteral("im.customer");
    session.pin = pin;
    session.sessionID = pin + QStringLiteral(":im.customer:v1");
    return session;
}

SessionCellInfo rowInfo(const QString& pin, const QString& contactGroup, int starred)
{
    SessionCellInfo info;
    info.name = info.pin = pin;
    info.app = QStringLiteral("im.customer");
    info.contactGroup = contactGroup;
    info.starredFlag = starred;
    return info;
}

// The texts of the next menu, which is closed once read; empty when none opened in time.
std::shared_ptr<QStringList> readNextMenu(int timeoutMs = 3000)
{
    auto texts = std::make_shared<QStringList>();
    uitest::whenUp([] { return QApplication::activePopupWidget(); },
                   [texts](QWidget* up) {
                       auto* menu = qobject_cast<QMenu*>(up);
                       if (!menu)
                           return;
                       for (QAction* action : menu->actions())
                           if (!action->isSeparator())
                               *texts << action->text();
                       menu->close();
                   },
                   timeoutMs);
    return texts;
}

bool designerShop()
{
    auto waiter = VORQCore::shareInstance()->waiterService();
    return waiter && !waiter->designerVenderID().empty();
}

TEST_F(WorkbenchTest, SessionRowMenusHoldTheirEntriesByRowContactAndMarks)
{
    struct Case
    {
        bool customerRow;
        const char* contactGroup;
        int starred;
        QStringList entries;
    };
    QStringList consultation_;
    if (designerShop())
        consultation_ << QStringLiteral("Consultation");
    // "Mark…" opens the mark popup from the keyboard, as a hover on the row's mark does.
    const QString mark = QStringLiteral("Mark") + QChar(0x2026);
    const Case cases[] = {
        {false, "", 0, {"Add to contacts", "Delete", mark, "Report"}},
        {false, "label-1", 0, {"Set a display name", "Delete", mark, "Report"}},
        {false, "", 5, {"Add to contacts", "Delete", mark, "Unmark", "Report"}},
        {true, "", 0, QStringList({"Add to contacts", mark, "Report"}) + consultation_},
        {true, "label-1", 8, QStringList({"Set a display name", mark, "Unmark", "Report"}) + consultation_},
    };
    SessionDelegate sessions(1, nullptr);
    CustomerDelegate customers(nullptr);
    for (const Case& c : cases) {
        const QString pin = QStringLiteral("menu.row");
        auto texts = readNextMenu();
        if (c.customerRow) {
            QCustomerInfo customer;
            customer.appID = QStringLiteral("im.customer");
            customer.pin = pin;
            customers.showSessionRightMenu(rowInfo(pin, QString::fromLatin1(c.contactGroup), c.starred), customer);
        } else {
            sessions.showSessionRightMenu(rowInfo(pin, QString::fromLatin1(c.contactGroup), c.starred),
                                          consultation(pin));
        }
        EXPECT_EQ(*texts, c.entries) << (c.customerRow ? "customer " : "session ") << c.contactGroup << " "
                                     << c.starred;
    }
}

TEST_F(WorkbenchTest, SessionRowMenuOfACustomerStaysShutWhileAMarkPopupIsOpen)
{
    MarkWidget::showMarkWidget(QStringLiteral("im.customer"), QStringLiteral("marking"), 0);
    ASSERT_TRUE(testsupport::pumpUntil([] { return MarkWidget::isShowing(); }));
    CustomerDelegate customers(nullptr);
    QCustomerInfo customer;
    customer.appID = QStringLiteral("im.customer");
    customer.pin = QStringLiteral("marking");
    auto none = readNextMenu(500);
    customers.showSessionRightMenu(rowInfo(customer.pin, QString(), 0), customer);
    testsupport::pumpFor(700);
    EXPECT_TRUE(none->isEmpty());
    // A session row still has its menu.
    SessionDelegate sessions(1, nullptr);
    auto texts = readNextMenu();
    sessions.showSessionRightMenu(rowInfo(customer.pin, QString(), 0), consultation(customer.pin));
    EXPECT_FALSE(texts->isEmpty());
    MarkWidget::closeMarkWidget();
}

// The note the stand-in holds for a contact of the label, or "(none)".
std::string storedNote(devserver::DevServer& server, const std::string& labelId, const std::string& pin)
{
    Json::Value asked(Json::objectValue);
    Json::Value label(Json::objectValue);
    label["labelId"] = labelId;
    asked["body"]["labels"].append(label);
    const devserver::Reply reply = server.handlerOf("get_rosters")(asked);
    for (const Json::Value& packet : reply.packets)
        for (const Json::Value& contact : packet["body"]["rosters"])
            if (contact["pin"].asString() == pin)
                return contact["note"].asString();
    return "(none)";
}

TEST_F(WorkbenchTest, SessionRowRemarkLeftEmptyStoresThePin)
{
    SessionDelegate sessions(1, nullptr);
    // A customer of its own for each run in the process, whose note only this run can store.
    static int run = 0;
    const QString pin = QStringLiteral("remark.me%1").arg(++run);
    // The row is of a contact of "label-1", as the server knows it: the remark is stored, and
    // no refusal of a customer the server never had is left to come up after the case.
    devserver::HttpExchange contact;
    contact.method = "POST";
    Json::Value script(Json::objectValue);
    Json::Value entry(Json::objectValue);
    entry["app"] = "im.customer";
    entry["pin"] = pin.toStdString();
    entry["note"] = "Old name";
    script["rosters"]["label-1"].append(entry);
    contact.body = script.toStyledString();
    ASSERT_EQ(standIn().answerAs("/user/script", contact).status, 200);
    // The menu's "remark", then the remark dialog emptied and confirmed.
    uitest::whenUp([] { return QApplication::activePopupWidget(); },
                   [](QWidget* up) {
                       auto* menu = qobject_cast<QMenu*>(up);
                       if (!menu)
                           return;
                       for (QAction* action : menu->actions())
                           if (action->text() == QStringLiteral("Set a display name")) {
                               menu->close();
                               action->trigger();
                               return;
                           }
                       menu->close();
                   });
    uitest::whenUp([] { return qobject_cast<CommonModifyInfoDialog*>(QApplication::activeModalWidget()); },
                   [](QWidget* up) {
                       auto* dialog = qobject_cast<CommonModifyInfoDialog*>(up);
                       if (!dialog)
                           return;
                       if (auto* edit = dialog->findChild<QLineEdit*>())
                           edit->clear();
                       dialog->confirmAction();
                   },
                   8000);
    sessions.showSessionRightMenu(rowInfo(pin, QStringLiteral("label-1"), 0), consultation(pin));
    devserver::DevServer& server = standIn();
    const std::string asPin = pin.toStdString();
    EXPECT_TRUE(server.waitUntil([&] { return storedNote(server, "label-1", asPin) == asPin; }, 8000))
        << storedNote(server, "label-1", asPin);
}

} // namespace sessiondelegatestest

namespace sessiondelegatestest {

TEST_F(WorkbenchTest, SessionRowRemarkFailuresOfEveryCodeAreShown)
{
    const devserver::PacketHandler modifyRoster = standIn().handlerOf("modify_roster");
    SessionDelegate sessions(1, nullptr);
    for (int code : {-1, 0, 5}) {
        standIn().fail("modify_roster", code, "note refused " + std::to_string(code));
        uitest::whenUp([] { return QApplication::activePopupWidget(); },
                       [](QWidget* up) {
                           auto* menu = qobject_cast<QMenu*>(up);
                           if (!menu)
                               return;
                           for (QAction* action : menu->actions())
                               if (action->text() == QStringLiteral("Set a display name")) {
                                   menu->close();
                                   action->trigger();
                                   return;
                               }
                           menu->close();
                       });
        uitest::whenUp([] { return qobject_cast<CommonModifyInfoDialog*>(QApplication::activeModalWidget()); },
                       [](QWidget* up) {
                           if (auto* dialog = qobject_cast<CommonModifyInfoDialog*>(up))
                               dialog->confirmAction();
                       },
                       8000);
        const QString pin = QStringLiteral("refused%1").arg(code + 10);
        // Asked for before the menu: an answer may come while the menu's loop still runs.
        auto question = uitest::answerNextQuestion(true, 10000);
        sessions.showSessionRightMenu(rowInfo(pin, QStringLiteral("label-1"), 0), consultation(pin));
        EXPECT_TRUE(testsupport::pumpUntil([question] { return !question->isEmpty(); }, 10000)) << code;
        EXPECT_TRUE(question->contains(QStringLiteral("note refused"))) << code << " " << question->toStdString();
    }
    // The cases after this one meet the stand-in's own contacts server again.
    standIn().handle("modify_roster", modifyRoster);
}

} // namespace sessiondelegatestest
