// The session rows' menu entries that only some shops have, chosen as the agent chooses
// them: the blacklist entries of a shop that may blacklist (its real type made 1 on the
// stand-in, shop type 33) and the "Consultation" entry of a shop with a designer store.
#include "Questions.h"
#include "QuickReplyTestKit.h"
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/black/AddBlacklistWidget.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui_base/CommonDialogs.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <json/json.h>

#include <memory>

using namespace vorq;

namespace sessionmenuentriestest {

const int kWaitMs = 20000;

QSessionInfo consultation(const QString& pin)
{
    QSessionInfo session;
    session.sessionType = QSessionInfo::TypeConsultation;
    session.venderID = QString::fromStdString(VORQCore::shareInstance()->getVenderId());
    session.appID = QStringLiteral("im.customer");
    session.pin = pin;
    session.sessionID = pin + QStringLiteral(":im.customer:") + session.venderID;
    return session;
}

SessionCellInfo rowInfo(const QString& pin, int blacklist)
{
    SessionCellInfo info;
    info.name = info.pin = pin;
    info.app = QStringLiteral("im.customer");
    info.blacklist = blacklist;
    return info;
}

// The entries of the next menu, of which the one with the text is chosen by the keyboard;
// the menu closes without a choice when it has no such entry.
std::shared_ptr<QStringList> chooseInNextMenu(const QString& entry)
{
    auto texts = std::make_shared<QStringList>();
    uitest::whenUp([] { return QApplication::activePopupWidget(); },
                   [texts, entry](QWidget* up) {
                       auto* menu = qobject_cast<QMenu*>(up);
                       if (!menu)
                           return;
                       QAction* chosen = nullptr;
                       for (QAction* action : menu->actions()) {
                           if (action->isSeparator())
                               continue;
                           *texts << action->text();
                           if (action->text() == entry)
                               chosen = action;
                       }
                       if (!chosen) {
                           menu->close();
                           return;
                       }
                       menu->setActiveAction(chosen);
                       QTest::keyClick(menu, Qt::Key_Return);
                   },
                   kWaitMs);
    return texts;
}

// A session row and a customer row of a shop that may blacklist: the entry fits the row's
// state, and choosing it starts that customer's blacklist step over the list.
TEST_F(WorkbenchTest, TheBlacklistEntriesOfAShopThatMayBlacklistOpenTheCustomersStep)
{
    // The workbench configuration allows blacklisting from the next login on, which the
    // change of the shop's type goes through.
    Json::Value config(Json::objectValue);
    config["redPacketSwitchToB"] = "true";
    config["enableBlacklistAbility"] = "1";
    config["bkChatJsUpdate"] = 0;
    config["receptionJsUpdate"] = 0;
    config["vorqRollbackList"] = "";
    Json::Value script(Json::objectValue);
    script["config"] = config;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(standIn().answerAs("/support/script", exchange).status, 200);
    // The stand-in's own shop again however the case ends: a later case of the process meets
    // the left bar and the data strip of the shop it starts with.
    struct OwnShopAgain
    {
        ~OwnShopAgain() { EXPECT_TRUE(qrkit::useShopRealType(standIn(), 2, 44)) << "the stand-in's own shop again"; }
    } ownShop;
    ASSERT_TRUE(qrkit::useShopRealType(standIn(), 1, 33));
    ASSERT_TRUE(testsupport::pumpUntil([] { return VORQCore::shareInstance()->addBlackListEnaable(); }, kWaitMs));
    struct Case
    {
        bool customerRow;
        int blacklist;
        const char* entry;
        const char* confirm;
    };
    const Case cases[] = {
        {false, 0, "Add to blacklist", "Add to blacklist"},
        {false, 1, "Remove from blacklist", nullptr},
        {true, 0, "Add to blacklist", "Add to blacklist"},
    };
    int row = 0;
    for (const Case& c : cases) {
        const QString pin = QStringLiteral("black-row-%1").arg(++row);
        QWidget list;
        list.resize(800, 600);
        list.show();
        SessionDelegate sessions(1, &list);
        CustomerDelegate customers(&list);
        auto texts = chooseInNextMenu(QString::fromLatin1(c.entry));
        if (c.customerRow) {
            QCustomerInfo customer;
            customer.appID = QStringLiteral("im.customer");
            customer.pin = pin;
            customers.showSessionRightMenu(rowInfo(pin, c.blacklist), customer);
        } else {
            sessions.showSessionRightMenu(rowInfo(pin, c.blacklist), consultation(pin));
        }
        EXPECT_TRUE(texts->contains(QString::fromLatin1(c.entry))) << c.entry << ": " << texts->join('|').toStdString();
        EXPECT_FALSE(texts->contains(QString::fromLatin1(c.blacklist ? "Add to blacklist" : "Remove from blacklist")))
            << texts->join('|').toStdString();
        auto* step = list.findChild<AddBlacklistWidget*>();
        ASSERT_NE(step, nullptr) << c.entry;
        EXPECT_EQ(step->customerPin(), pin);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !uitest::shownTips(&list).isEmpty(); }, kWaitMs)) << c.entry;
        if (c.confirm) {
            auto* confirm = uitest::shownTips(&list).front()->findChild<QPushButton*>(QStringLiteral("confirmBtn"));
            ASSERT_NE(confirm, nullptr);
            EXPECT_EQ(confirm->text(), QString::fromLatin1(c.confirm));
        }
        qDeleteAll(uitest::shownTips(&list));
    }
}

// A shop with a designer store: a customer row offers "Consultation", which takes the
// customer into the current sessions and opens the chat.
TEST_F(WorkbenchTest, TheConsultationEntryOfADesignerShopMovesTheCustomerIntoTheCurrentSessions)
{
    const std::string vendor = VORQCore::shareInstance()->getVenderId();
    Json::Value store(Json::objectValue);
    store["tag"] = 1;
    store["relMark"] = "store_" + vendor + "_design_1";
    store["venderId"] = vendor;
    Json::Value answer(Json::objectValue);
    answer["code"] = "0";
    answer["subCode"] = "0";
    answer["data"]["mallList"].append(store);
    Json::Value script(Json::objectValue);
    script["answers"]["getMallAndStoreByPin"]["json"] = answer;
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    ASSERT_EQ(standIn().answerAs("/waiter/gateway", exchange).status, 200);
    const auto waiter = VORQCore::shareInstance()->waiterService();
    auto found = std::make_shared<int>(-1);
    waiter->queryDesignerVenderID([found](int code, std::string) { *found = code; });
    ASSERT_TRUE(testsupport::pumpUntil([found] { return *found != -1; }, kWaitMs));
    ASSERT_EQ(*found, 1);
    ASSERT_FALSE(waiter->designerVenderID().empty());

    const auto sessions = VORQCore::shareInstance()->sessionService();
    QWidget list;
    CustomerDelegate customers(&list);
    QCustomerInfo customer;
    customer.appID = QStringLiteral("im.customer");
    customer.pin = QStringLiteral("designer-buyer");
    auto texts = chooseInNextMenu(QStringLiteral("Consultation"));
    customers.showSessionRightMenu(rowInfo(customer.pin, 0), customer);
    ASSERT_TRUE(texts->contains(QStringLiteral("Consultation"))) << texts->join('|').toStdString();
    QSessionInfo opened;
    opened.sessionType = QSessionInfo::TypeConsultation;
    opened.appID = customer.appID;
    opened.pin = customer.pin;
    opened.venderID = QString::fromStdString(vendor);
    const QString openedID = sessions->makeSessionIDByInfo(opened);
    ASSERT_FALSE(openedID.isEmpty());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return sessions->receptionSessionID() == openedID; }, kWaitMs))
        << sessions->receptionSessionID().toStdString() << " " << openedID.toStdString();
    auto listed = std::make_shared<bool>(false);
    const u64 token = sessions->addSessionListListener(1, [listed, pin = customer.pin](std::vector<QSessionInfo> list,
                                                                                     int, int) {
        for (const QSessionInfo& session : list)
            *listed = *listed || session.pin == pin;
    });
    EXPECT_TRUE(testsupport::pumpUntil([listed] { return *listed; }, kWaitMs)) << "among the current sessions";
    sessions->removeSessionListListener(1, token);
}

} // namespace sessionmenuentriestest
