// What the agent reaches through the main window as the program assembles it, with clicks
// and keys on the controls shown: the chat tools' pages, the keys of the session list, a
// transferred chat, the close button and its setting. Over the core logged in on the
// stand-in.
#include "AssembledWindow.h"
#include "GatewayCalls.h"
#include "Clicks.h"
#include "Questions.h"

#include "common/Languages.h"
#include "common/Toasts.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/EmojiFiles.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_cef_business/FrameRecords.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/QuickEmojiWidget.h"
#include "vorq_ui/multiAccount/MultiAccountTabBar.h"
#include "vorq_ui/reception/ReceptionContainerWidget.h"
#include "vorq_ui/search/SearchAllWidget.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui/setting/ServiceSettings.h"
#include "vorq_ui/tray/SystemTrayIcon.h"
#include "vorq_ui/tray/TrayIcon.h"
#include "vorq_ui/reception/chat/ReceptionEditBoxWidget.h"
#include "vorq_ui/reception/tipOff/TipOffDialog.h"
#include "vorq_ui/reception/tipOff/TipOffResultDialog.h"
#include "vorq_ui/reception/transfer/TransferCell.h"
#include "vorq_ui/reception/transfer/TransferDialog.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui/webPage/RedPacketDialog.h"
#include "vorq_ui/webPage/TipOffPageDialog.h"
#include "vorq_ui/windows/QuitConfirmDialog.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/Toast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QHoverEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <map>

using testsupport::dropToasts;
using namespace vorq;

namespace assembledwindowtest {

const int kWaitMs = 10000;

class AssembledWindowCaseTest : public AssembledWindowTest
{
protected:
    void TearDown() override
    {
        if (RedPacketDialog* packet = RedPacketDialog::current())
            packet->close();
        CommonWebDialog::closeAllDialogs("invite_order_page");
        TransferDialog::closeDialog();
        AssembledWindowTest::TearDown();
    }

    template <typename T = QWidget>
    T* shown(const char* name) const
    {
        for (T* widget : window->findChildren<T*>(QString::fromLatin1(name)))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
    static std::size_t received(const std::string& type)
    {
        std::size_t count = 0;
        for (const Json::Value& packet : standIn().received())
            count += packet["type"].asString() == type;
        return count;
    }
    ReceptionEditBoxWidget* editBox() const { return window->findChild<ReceptionEditBoxWidget*>(); }

    // Hands the open consultation to the stored organisation's colleague as the agent
    // does: the head's transfer button, the first group, its colleague's transfer button.
    void handOverToAColleague()
    {
        devserver::HttpExchange organisation;
        organisation.method = "POST";
        organisation.body = R"({"cards": [{"app": "vi.ridiru", "pin": "alice", "nickname": "Alice Wong"}],
            "statuses": [{"uid": "alice", "app": "vi.ridiru", "inf": 1, "ct": 1}],
            "org": {"group": [{"groupid": 11, "groupname": "After-sales",
                               "users": [{"pin": "alice", "nickname": "Alice Wong"}]}]}})";
        ASSERT_EQ(standIn().answerAs("/user/script", organisation).status, 200);
        // Fetched, then read back from the store as the transfer dialog reads it: the store's
        // write may come a moment after the answer.
        for (const bool refresh : {true, false}) {
            auto listed = std::make_shared<int>(-1);
            const auto query = [listed, refresh] {
                using Members = QMap<QString, QVector<QUserInfo*>>;
                VORQCore::shareInstance()->userService()->queryOrgs(
                    refresh, !refresh, [listed](const QVector<QAdvisoryGroup*>& groups, const Members& members) {
                        *listed = int(groups.size());
                        qDeleteAll(groups);
                        for (const QVector<QUserInfo*>& list : members)
                            qDeleteAll(list);
                    });
            };
            query();
            ASSERT_TRUE(testsupport::pumpUntil(
                [&] {
                    if (*listed == 0 && !refresh) {
                        *listed = -1;
                        query();
                    }
                    return *listed > 0 || (refresh && *listed >= 0);
                },
                kWaitMs));
        }

        QAbstractButton* relay = shown<QAbstractButton>("RelayBtn");
        ASSERT_NE(relay, nullptr);
        QTest::mouseClick(relay, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([] { return TransferDialog::openDialog(); }, kWaitMs));
        TransferDialog* dialog = TransferDialog::openDialog();
        TreeWidget* people = dialog->tree();
        ASSERT_TRUE(testsupport::pumpUntil([people] { return people->nodeCount() >= 1; }, kWaitMs))
            << people->nodeCount();
        QTest::mouseClick(people->viewport(), Qt::LeftButton, Qt::NoModifier,
                          people->visualRect(people->model()->index(0, 0)).center());
        ASSERT_TRUE(testsupport::pumpUntil([people] { return people->isExpanded(people->model()->index(0, 0)); }));
        // The row's buttons show under the pointer; a busy machine may paint the row after
        // the click: the agent points and clicks again.
        bool handed = false;
        for (int attempt = 0; attempt < 5 && !handed; ++attempt) {
            people->viewport()->repaint();
            const QRect colleague = people->visualRect(people->indexBelow(people->model()->index(0, 0)));
            QRect transfer;
            QRect remark;
            TransferCell::hoverButtons(colleague, transfer, remark);
            QCursor::setPos(people->viewport()->mapToGlobal(colleague.center()));
            QHoverEvent hover(QEvent::HoverMove, colleague.center(), colleague.center());
            QApplication::sendEvent(people->viewport(), &hover);
            people->viewport()->repaint();
            QTest::mouseClick(people->viewport(), Qt::LeftButton, Qt::NoModifier, transfer.center());
            handed = testsupport::pumpUntil([] { return TransferDialog::openDialog() == nullptr; }, 3000);
        }
        ASSERT_TRUE(handed) << "the transfer succeeded";
    }
    QTextEdit* input() const { return editBox()->findChild<QTextEdit*>(QStringLiteral("TextEditBackZaved")); }
};

// A self-run shop with red packets (its switch on before the login).
class AssembledRedPacketShopTest : public AssembledWindowCaseTest
{
protected:
    void SetUp() override
    {
        static bool scripted = false;
        const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
            Json::Value script(Json::objectValue);
            script["config"]["redPacketSwitchToB"] = "1";
            script["config"]["enableBlacklistAbility"] = "1";
            devserver::HttpExchange exchange;
            exchange.method = "POST";
            exchange.body = JSONUtils::stringFromJSON(script);
            Json::Value shop(Json::objectValue);
            Json::Value& info = shop["waiterInfo"];
            info["mallId"] = Json::Int64(1001);
            info["mallName"] = "示例旗舰店";
            info["waiterAuth"] = 1;
            info["venderId"] = "10001";
            info["realType"] = 1;
            info["status"] = 1;
            info["statusStrate"] = "online";
            info["venderLogo"] = "";
            devserver::HttpExchange selfRun;
            selfRun.method = "POST";
            selfRun.body = JSONUtils::stringFromJSON(shop);
            scripted = made.server.answerAs("/support/script", exchange).status == 200
                       && made.server.answerAs("/waiter/script", selfRun).status == 200;
            return std::string(scripted ? "" : "the stand-in took no script");
        }).error;
        ASSERT_TRUE(error.empty()) << error;
        if (!scripted)
            GTEST_SKIP() << "another case started this process's workbench; run this one alone";
        AssembledWindowCaseTest::SetUp();
    }
};

// An emoji package whose meanings are markup, its faces the quick strip's: a package is
// outside text.
class AssembledEmojiPackageTest : public AssembledWindowCaseTest
{
protected:
    static constexpr const char* kMeaning = "<b>bold</b><img src=\"/etc/x.png\">";

    void SetUp() override
    {
        static bool scripted = false;
        const std::string& error = startWorkbench([](testsupport::UiWorkbench& made) {
            made.server.putFile("faces/marked.zip", package());
            const struct
            {
                const char* path;
                const char* body;
            } scripts[] = {{"/support/script", R"({"config":{"syncSmallEmojis":"true","vorqRollbackList":""}})"},
                           {"/emoji/script", R"({"package":"/files/faces/marked.zip"})"}};
            scripted = true;
            for (const auto& s : scripts) {
                devserver::HttpExchange script;
                script.method = "POST";
                script.body = s.body;
                scripted = scripted && made.server.answerAs(s.path, script).status == 200;
            }
            return std::string(scripted ? "" : "the stand-in took no script");
        }).error;
        ASSERT_TRUE(error.empty()) << error;
        if (!scripted)
            GTEST_SKIP() << "another case started this process's workbench; run this one alone";
        AssembledWindowCaseTest::SetUp();
    }

    // Two faces of its own, both on the quick strip (flag bits 0 and 1).
    static std::string package()
    {
        std::vector<devserver::ZipItem> items = {{"emojihd/", "", 0, false},
                                                 {"emojihd/2x/", "", 0, false},
                                                 {"emojihd/3x/", "", 0, false}};
        Json::Value list(Json::arrayValue);
        for (int id = 1; id <= 2; ++id) {
            const std::string prefix = "m0" + std::to_string(id);
            Json::Value entry(Json::objectValue);
            entry["id"] = id;
            entry["code"] = "#E-" + prefix;
            entry["filePrefixName"] = prefix;
            entry["fileExtName"] = "png";
            entry["flag"] = 3;
            entry["sort"] = id;
            entry["desc"]["zh_CN"] = kMeaning;
            list.append(entry);
            for (const char* scale : {"2x", "3x"})
                items.push_back({std::string("emojihd/") + scale + "/" + prefix + ".png",
                                 devserver::pixelPng(0x406080u + unsigned(id)), 0, false});
        }
        Json::Value root(Json::objectValue);
        root["data"]["list"] = list;
        items.push_back({"emojihd/emojis.json", JSONUtils::stringFromJSON(root), 0, true});
        return devserver::zipArchive(items);
    }
};

// The quick strip's faces say the package's meaning as written when the pointer rests on
// them, in either language: the tip took it for markup (a bold word, a picture of the disk).
TEST_F(AssembledEmojiPackageTest, TheQuickStripsTipsShowAPackagesMeaningAsWritten)
{
    ASSERT_TRUE(customersWrite({"quicktips"}));
    ASSERT_TRUE(openConsultation("quicktips"));
    auto* strip = window->findChild<QuickEmojiWidget*>();
    ASSERT_NE(strip, nullptr);
    const auto marked = [strip] {
        for (EmojiItem* item : strip->items())
            if (item->code() == QLatin1String("#E-m01"))
                return item;
        return static_cast<EmojiItem*>(nullptr);
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return marked() && marked()->isVisible(); }, 30000))
        << "the package's faces never reached the strip";
    // What the tip shows: Qt reads a text it takes for markup as markup.
    const auto shown = [](const QString& tip) {
        if (!Qt::mightBeRichText(tip))
            return tip;
        QTextDocument document;
        document.setHtml(tip);
        return document.toPlainText();
    };
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        EmojiItem* item = marked();
        ASSERT_NE(item, nullptr);
        const QPoint centre = item->rect().center();
        QHelpEvent hover(QEvent::ToolTip, centre, item->mapToGlobal(centre));
        QApplication::sendEvent(item, &hover);
        ASSERT_TRUE(testsupport::pumpUntil([] { return QToolTip::isVisible(); }, kWaitMs)) << "no tip came";
        EXPECT_EQ(shown(QToolTip::text()).toStdString(), kMeaning);
        QToolTip::hideText();
    }
}

// The chat tools of the classic reception screen open their pages: the red packet from
// the input box's tool bar, the invite-order page beside it.
TEST_F(AssembledRedPacketShopTest, TheChatToolsOfTheClassicScreenOpenTheirPages)
{
    ASSERT_TRUE(customersWrite({"tools1"}));
    ASSERT_TRUE(openConsultation("tools1"));
    QAbstractButton* redPacket = shown<QAbstractButton>("SendRedPacket");
    ASSERT_NE(redPacket, nullptr) << "the red-packet tool is shown for a consultation";
    QTest::mouseClick(redPacket, Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([] { return RedPacketDialog::current() && RedPacketDialog::current()->isVisible(); },
                                       kWaitMs))
        << "the red packet opens";
    if (RedPacketDialog* packet = RedPacketDialog::current())
        packet->close();

    // The shop is self-run: the invite order is on and reached by its click.
    QAbstractButton* invite = shown<QAbstractButton>("InviteOrder");
    ASSERT_NE(invite, nullptr) << "the invite-order tool is shown";
    ASSERT_TRUE(invite->isEnabled() && !invite->property("unavailable").toBool()) << invite->toolTip().toStdString();
    QTest::mouseClick(invite, Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([] { return CommonWebDialog::registeredDialog("invite_order_page"); }, kWaitMs))
        << "the invite-order page opens";
}

// Escape that closes a row's menu stops there; Escape on the list itself still ends the
// consultation, as its "Remove (Esc)" says.
TEST_F(AssembledWindowCaseTest, EscapeClosingARowsMenuKeepsTheConsultation)
{
    ASSERT_TRUE(customersWrite({"escape1", "escape2"}));
    ASSERT_TRUE(openConsultation("escape1"));
    QTest::mouseClick(input(), Qt::LeftButton);
    const QString key = agent::consultationInfo("escape1").sessionID;
    TreeWidget* tree = consultations()->onlineTree();
    auto menuSeen = std::make_shared<bool>(false);
    // The key goes down on the menu, which closes; it comes up where the focus is then.
    uitest::whenMenu([menuSeen, tree](QMenu* menu) {
        if (!menu)
            return;
        *menuSeen = true;
        QTest::keyPress(menu, Qt::Key_Escape);
        QTimer::singleShot(0, tree, [tree] {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyRelease(focused ? focused : tree, Qt::Key_Escape);
            QTest::keyRelease(tree, Qt::Key_Escape);
        });
    });
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, rowRect("escape1").center());
    ASSERT_TRUE(testsupport::pumpUntil([menuSeen] { return *menuSeen; }));
    testsupport::pumpFor(500);
    EXPECT_NE(tree->node(QStringList{key}), nullptr) << "the consultation stays";
    EXPECT_EQ(fromCore<&VORQCore::sessionService>()->receptionSessionID(), key) << "and stays open";

    // On the list itself the key ends it.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return tree->node(QStringList{key}) == nullptr; }, kWaitMs))
        << "Escape on the list ends the consultation";
}

// A chat handed to a colleague is read-only at once, and says why.
TEST_F(AssembledWindowCaseTest, ATransferredChatIsReadOnlyAtOnce)
{
    ASSERT_TRUE(customersWrite({"handed1", "handed2"}));
    ASSERT_TRUE(openConsultation("handed1"));
    QTest::mouseClick(input(), Qt::LeftButton);
    QTest::keyClicks(input(), QStringLiteral("before"));
    EXPECT_FALSE(input()->isReadOnly());
    ASSERT_NO_FATAL_FAILURE(handOverToAColleague());

    EXPECT_TRUE(testsupport::pumpUntil([&] { return input()->isReadOnly(); })) << "read-only at once";
    const std::size_t sent = received("chat_message");
    EXPECT_EQ(input()->placeholderText(), QStringLiteral("You transferred the customer to a colleague"));
    dropToasts(editBox());
    QAbstractButton* send = editBox()->findChild<QAbstractButton*>(QStringLiteral("sendBtn"));
    if (send && send->isEnabled())
        QTest::mouseClick(send, Qt::LeftButton);
    QTest::keyClick(input(), Qt::Key_Return);
    testsupport::pumpFor(300);
    EXPECT_EQ(received("chat_message"), sent) << "nothing goes to the customer";

    // The next customer's chat takes text again.
    ASSERT_TRUE(openConsultation("handed2"));
    EXPECT_FALSE(input()->isReadOnly());
}

// Once handed over, the chat offers nothing more for its customer: the transfer button
// and its key open no second transfer, the quick-emoji strip writes nothing into the box,
// and the list marks no other customer's row as the one shown. The next chat offers all.
TEST_F(AssembledWindowCaseTest, AHandedOverChatOffersNoSecondTransferAndTakesNoEmoji)
{
    ASSERT_TRUE(customersWrite({"offered1", "offered2", "offered3"}));
    ASSERT_TRUE(openConsultation("offered2"));
    ASSERT_NO_FATAL_FAILURE(handOverToAColleague());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return input()->isReadOnly(); }));
    const QString handed = agent::consultationInfo("offered2").sessionID;
    TreeWidget* tree = consultations()->onlineTree();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->node(QStringList{handed}) == nullptr; }, kWaitMs));
    EXPECT_EQ(fromCore<&VORQCore::sessionService>()->receptionSessionID(), handed) << "the chat stays open";
    // Neither the current row nor a selected one is another customer's.
    TreeNode* marked = tree->currentNode();
    EXPECT_TRUE(marked == nullptr || marked->nodeKey() == handed)
        << "the list marks " << marked->nodeKey().toStdString() << " while the chat shows " << handed.toStdString();
    testsupport::pumpFor(300);
    QStringList selected;
    for (const QModelIndex& index : tree->selectionModel()->selectedIndexes())
        selected << static_cast<TreeNode*>(index.internalPointer())->nodeKey();
    EXPECT_TRUE(selected.isEmpty()) << "the list shows selected " << selected.join('|').toStdString();

    QAbstractButton* relay = shown<QAbstractButton>("RelayBtn");
    ASSERT_NE(relay, nullptr);
    EXPECT_FALSE(relay->isEnabled());
    QTest::mouseClick(relay, Qt::LeftButton);
    QTest::keyClick(input(), Qt::Key_R, Qt::ControlModifier);
    testsupport::pumpFor(300);
    EXPECT_EQ(TransferDialog::openDialog(), nullptr) << "a second transfer of the handed-over customer";

    auto* strip = window->findChild<QuickEmojiWidget*>();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([strip] { return !strip->items().isEmpty(); }, kWaitMs));
    const QString before = editBox()->textEdit()->getContent();
    QTest::mouseClick(strip->items().front(), Qt::LeftButton);
    EXPECT_EQ(editBox()->textEdit()->getContent(), before) << "an emoji went into the read-only box";

    ASSERT_TRUE(openConsultation("offered3"));
    EXPECT_TRUE(shown<QAbstractButton>("RelayBtn") && shown<QAbstractButton>("RelayBtn")->isEnabled());
    QTest::mouseClick(strip->items().front(), Qt::LeftButton);
    EXPECT_FALSE(editBox()->textEdit()->getContent().isEmpty()) << "the next chat takes the emoji";
}

// The darkest grey of a picture: a button drawn grey has no dark stroke.
int darkest(const QImage& picture)
{
    int least = 255;
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor colour = argb.pixelColor(x, y);
            if (colour.alpha() > 200)
                least = std::min(least, qGray(colour.rgb()));
        }
    return least;
}

// A customer handed over to a colleague and found again by the left bar's Find opens
// as the colleague's: its chat shows, read-only as right after the handover, and it does
// not come back into the current list (with the transfer's tip as its last line).
TEST_F(AssembledWindowCaseTest, ACustomerHandedOverAndFoundAgainOpensWithoutComingBackIntoTheCurrentList)
{
    ASSERT_TRUE(customersWrite({"found1", "found2"}));
    ASSERT_TRUE(openConsultation("found1"));
    ASSERT_NO_FATAL_FAILURE(handOverToAColleague());
    const QString handed = agent::consultationInfo("found1").sessionID;
    TreeWidget* tree = consultations()->onlineTree();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tree->node(QStringList{handed}) == nullptr; }, kWaitMs));
    ASSERT_TRUE(openConsultation("found2"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !input()->isReadOnly(); }));

    // The new-feature notes, which the offscreen platform activates as they come (and a
    // later case of the process reads), give the keyboard back to the window.
    testsupport::pumpUntil(
        [] {
            for (QWidget* shown : QApplication::topLevelWidgets())
                if (shown->inherits("vorq::NewFeaturesDialog") && shown->isVisible())
                    return true;
            return false;
        },
        3000);
    window->activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
    // The left bar's Find, by Space; the name typed in its field.
    QWidget* find = window->findChild<QWidget*>(QStringLiteral("LeftBarSearch"));
    ASSERT_NE(find, nullptr);
    find->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find, Qt::Key_Space);
    SearchPopupWidget* popup = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<SearchPopupWidget*>(top); shown && shown->isVisible())
                popup = shown;
        return popup != nullptr;
    })) << "Find opened nothing";
    auto* field = popup->findChild<QLineEdit*>(QStringLiteral("InputLineEdit"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("found1"));
    TreeWidget* rows = nullptr;
    int at = -1;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            SearchAllItem* customers = popup->allResults()->section(3);
            rows = customers && customers->isVisible() ? customers->resultTree() : nullptr;
            for (int row = 0; rows && row < rows->nodeCount(); ++row)
                if (static_cast<const QSearchInfo*>(rows->node(row)->userData)->pin == QLatin1String("found1"))
                    at = row;
            return at >= 0;
        },
        kWaitMs))
        << "Find lists no found1: " << [&] {
               QStringList seen;
               for (SearchAllItem* section : popup->allResults()->sections())
                   for (int row = 0; row < section->resultTree()->nodeCount(); ++row)
                       seen << QString::number(section->typeId()) + QLatin1Char(':')
                                   + static_cast<const QSearchInfo*>(section->resultTree()->node(row)->userData)->pin;
               return seen.join(QLatin1Char(' ')).toStdString();
           }();
    rows->viewport()->repaint();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                      rows->visualRect(rows->model()->index(at, 0)).center());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return fromCore<&VORQCore::sessionService>()->receptionSessionID() == handed; }, kWaitMs))
        << "the chat of the customer found did not open";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return input()->isReadOnly(); }, kWaitMs)) << "the colleague's chat takes text";
    EXPECT_EQ(input()->placeholderText().toStdString(), "You transferred the customer to a colleague");
    // The lists are refreshed after the opening; the customer stays out of the current one.
    testsupport::pumpFor(1500);
    EXPECT_EQ(tree->node(QStringList{handed}), nullptr) << "the customer handed over is back in the current list";
    EXPECT_NE(tree->node(QStringList{agent::consultationInfo("found2").sessionID}), nullptr);
}

// Once handed over, the head's transfer, call and text buttons are grey, their tips say
// why in the program's language, and neither a click nor a plug-in's page opens the phone
// or the text dialog for the customer; the next chat offers them again as they were.
TEST_F(AssembledWindowCaseTest, AHandedOverChatsTransferCallAndTextAreGreyAndSayWhy)
{
    ASSERT_TRUE(customersWrite({"grey1", "grey2"}));
    ASSERT_TRUE(openConsultation("grey1"));
    const char* names[] = {"RelayBtn", "CallBtn", "SendMsgBtn"};
    std::map<std::string, QImage> live;
    std::map<std::string, QString> liveTips;
    for (const char* name : names) {
        QAbstractButton* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        live[name] = button->grab().toImage();
        liveTips[name] = button->toolTip();
    }
    ASSERT_NO_FATAL_FAILURE(handOverToAColleague());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return input()->isReadOnly(); }));
    const QString why = QStringLiteral("You transferred the customer to a colleague");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        QAbstractButton* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), why);
        const QImage grey = button->grab().toImage();
        EXPECT_NE(grey, live[name]) << "the button keeps its look";
        EXPECT_GT(darkest(grey), darkest(live[name]) + 60) << "not drawn grey";
    }
    {
        testsupport::InChinese chinese;
        for (const char* name : names)
            EXPECT_EQ(shown<QAbstractButton>(name)->toolTip(), QStringLiteral("你已将客户成功转给其他同事！")) << name;
    }

    // Neither the buttons nor a plug-in's page reach the customer.
    QSet<QWidget*> before;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            before.insert(widget);
    QTest::mouseClick(shown<QAbstractButton>("CallBtn"), Qt::LeftButton);
    QTest::mouseClick(shown<QAbstractButton>("SendMsgBtn"), Qt::LeftButton);
    dropToasts();
    emit VORQCefBusiness::Instance()->SigPluginFrameCallOrSms(1, QStringLiteral("{}"));
    EXPECT_TRUE(testsupport::pumpUntil([] { return testsupport::toastTexts().contains(
                                                        QStringLiteral("You transferred the customer to a colleague")); },
                                       kWaitMs))
        << "the page's call is refused with the reason";
    emit VORQCefBusiness::Instance()->SigPluginFrameCallOrSms(2, QStringLiteral("{}"));
    testsupport::pumpFor(1000);
    QStringList opened;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !before.contains(widget) && !qobject_cast<Toast*>(widget))
            opened << QString::fromLatin1(widget->metaObject()->className());
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();

    ASSERT_TRUE(openConsultation("grey2"));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        QAbstractButton* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), liveTips[name]);
        EXPECT_EQ(darkest(button->grab().toImage()), darkest(live[name]));
    }
}

// The close button follows the settings page's box: checked, the reminder shows; cleared,
// the window closes as chosen without asking.
TEST_F(AssembledWindowCaseTest, TheCloseButtonFollowsTheSettingsReminderBox)
{
    auto stored = std::make_shared<bool>(false);
    VORQCore::shareInstance()->settingService()->setMainClose(0, 0, [stored](int) { *stored = true; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored; }));
    // The title's menu, its "Settings".
    QAbstractButton* settings = window->tabBar()->findChild<QAbstractButton*>(QStringLiteral("Setting"));
    ASSERT_NE(settings, nullptr);
    uitest::whenMenu([](QMenu* menu) { uitest::choose(menu, QStringLiteral("Settings")); });
    QTest::mouseClick(settings, Qt::LeftButton);
    QCheckBox* box = nullptr;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        for (QCheckBox* found : window->findChildren<QCheckBox*>())
            if (found->text() == QLatin1String("Ask when the main window's close button is clicked"))
                box = found;
        return box != nullptr;
    }));
    EXPECT_TRUE(box->isChecked()) << "nothing stored: the reminder shows";

    const auto closeAndSee = [&] {
        QAbstractButton* close = window->tabBar()->findChild<QAbstractButton*>(QStringLiteral("CloseBtn"));
        if (!close)
            return std::string("no close button");
        QTest::mouseClick(close, Qt::LeftButton);
        testsupport::pumpFor(300);
        auto* prompt = window->findChild<QuitConfirmDialog*>();
        const bool asked = prompt && prompt->isVisible();
        if (prompt)
            prompt->close();
        const bool hidden = !window->isVisible() || window->isMinimized();
        window->showMainWindow();
        testsupport::pumpFor(100);
        return std::string(asked ? "asked" : "") + (hidden ? "hidden" : "");
    };
    EXPECT_EQ(closeAndSee(), "asked");

    box->scroll(0, 0);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    ASSERT_TRUE(testsupport::pumpUntil([] { return VORQCore::shareInstance()->settingService()->showCloseConfirm() == 1; }))
        << "a cleared box stores closing without asking";
    EXPECT_EQ(closeAndSee(), "hidden");
}

namespace {

// The colour of the widget's top edge midway along it, or, with an inset, of what lies that
// far inside it, as the window draws it.
QColor topEdge(QWidget* widget, int inset = 0)
{
    const QImage shot = widget->grab().toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(shot.width() / 2, inset);
}

// The darkest sum of the three channels the label's text is drawn in (765 for white only).
int darkestInk(QWidget* label)
{
    const QImage shot = label->grab().toImage();
    int darkest = 765;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            darkest = std::min(darkest, c.red() + c.green() + c.blue());
        }
    return darkest;
}

} // namespace

// The settings page as the title's menu opens it: each area a framed box, the box of the
// area the navigation reached drawn apart from the others, and the explanations lighter
// than the headings they follow.
TEST_F(AssembledWindowCaseTest, TheSettingsAreaReachedIsFramedApartAndExplanationsStandBack)
{
    QAbstractButton* settings = window->tabBar()->findChild<QAbstractButton*>(QStringLiteral("Setting"));
    ASSERT_NE(settings, nullptr);
    uitest::whenMenu([](QMenu* menu) { uitest::choose(menu, QStringLiteral("Settings")); });
    QTest::mouseClick(settings, Qt::LeftButton);
    QList<QWidget*> areas;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        areas = window->findChildren<QWidget*>(QStringLiteral("AreaWidget"));
        return areas.size() >= 8 && areas.first()->isVisible();
    }));
    const QColor normal = topEdge(areas.at(1));
    EXPECT_NE(normal, topEdge(areas.at(1), 3)) << "an area's box is drawn";
    EXPECT_NE(topEdge(areas.at(0)), normal) << "the first area is the one reached when the page opens";

    // The navigation's "General settings": its area is set apart, the first one is not.
    QAbstractButton* general = nullptr;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>(QStringLiteral("VerticalNavBarBtn")))
        if (button->text() == QLatin1String("General settings"))
            general = button;
    ASSERT_NE(general, nullptr);
    QTest::mouseClick(general, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return areas.at(4)->property("state").toString() == "select"; }));
    EXPECT_NE(topEdge(areas.at(4)), normal);
    EXPECT_EQ(topEdge(areas.at(0)), normal) << "the area left goes back to the plain box";

    // "Status" and its explanation, side by side in the first area.
    QLabel* heading = nullptr;
    QLabel* explanation = nullptr;
    for (QLabel* label : areas.at(0)->findChildren<QLabel*>()) {
        if (label->objectName() == QLatin1String("SubTitleLabel") && label->text() == QLatin1String("Status"))
            heading = label;
        if (label->objectName() == QLatin1String("ExplainLabel") && !explanation)
            explanation = label;
    }
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(explanation, nullptr);
    EXPECT_GT(darkestInk(explanation), darkestInk(heading) + 150)
        << "heading " << darkestInk(heading) << ", explanation " << darkestInk(explanation);
}

// The report: the check's answer that comes after a switch opens nothing for the next
// customer; a filed report's result stays up for the agent to read.
TEST_F(AssembledWindowCaseTest, ATipOffFollowsItsCustomerAndItsResultStays)
{
    ASSERT_TRUE(customersWrite({"tipoff1", "tipoff2"}));
    ASSERT_TRUE(openConsultation("tipoff1"));
    const auto chooseTipOff = [this] {
        uitest::whenMenu([](QMenu* menu) { uitest::choose(menu, QStringLiteral("Report")); });
        QTest::mouseClick(shown<QAbstractButton>("TipOffBtn"), Qt::LeftButton);
    };
    Json::Value allowed(Json::objectValue);
    allowed["can"] = true;
    allowed["forceCan"] = false;
    allowed["tip"] = "";
    // The answer comes while the agent has gone on to the next customer.
    std::shared_ptr<GatewayCalls> checks =
        GatewayCalls::answer(standIn(), "checkTalloBlackAndAssault", gatewayBody(allowed), 1500);
    chooseTipOff();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return checks->count() == 1; }, kWaitMs));
    dropToasts();
    ASSERT_TRUE(openConsultation("tipoff2"));
    // The late answer acts on nobody, and says so.
    EXPECT_TRUE(testsupport::pumpUntil(
        [] {
            return testsupport::toastTexts().contains(
                QStringLiteral("Another chat was opened before you answered: nothing was done"));
        },
        kWaitMs))
        << testsupport::toastTexts().join('|').toStdString();
    EXPECT_EQ(TipOffDialog::instance(), nullptr) << "the form of the customer left opens over the next one";
    TipOffDialog::closeDialog();

    // Filed from the form of the customer shown: the form goes, the result stays.
    checks = GatewayCalls::answer(standIn(), "checkTalloBlackAndAssault", gatewayBody(allowed));
    Json::Value types(Json::objectValue);
    Json::Value type(Json::objectValue);
    type["code"] = "JA";
    type["name"] = "harassment";
    types["businessList"].append(type);
    GatewayCalls::answer(standIn(), "queryRiskReportInfo", gatewayBody(types));
    Json::Value filed(Json::objectValue);
    filed["traceId"] = "trace-wired";
    GatewayCalls::answer(standIn(), "submitRiskReport", gatewayBody(filed));
    chooseTipOff();
    ASSERT_TRUE(testsupport::pumpUntil([] { return TipOffDialog::instance() != nullptr; }, kWaitMs));
    TipOffDialog* form = TipOffDialog::instance();
    QList<PushButton*> typeButtons;
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        typeButtons.clear();
        for (PushButton* button : form->findChildren<PushButton*>())
            if (button->property(TipOffDialog::kTypeIndexProperty).isValid())
                typeButtons << button;
        return !typeButtons.isEmpty();
    }, kWaitMs));
    // The form's record link opens the report management page.
    for (PushButton* button : form->findChildren<PushButton*>())
        if (button->text() == QLatin1String("Reports")) {
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
    EXPECT_TRUE(testsupport::pumpUntil([] { return TipOffPageDialog::current() != nullptr; }, kWaitMs))
        << "the report management page opens";
    if (TipOffPageDialog* page = TipOffPageDialog::current())
        page->close();
    // The messages as the chat page hands over the agent's choice.
    ReportedMsg record{"tipoff2", "vi.ridiru", "2026-12-01 10:00:00", "bad words", "msg-1", "sid-1"};
    form->setSelectMsgs({&record});
    QTest::mouseClick(typeButtons.first(), Qt::LeftButton);
    for (PushButton* button : form->findChildren<PushButton*>())
        if (button->text() == QLatin1String("Submit")) {
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
    ASSERT_TRUE(testsupport::pumpUntil([] { return TipOffResultDialog::instance() != nullptr; }, kWaitMs));
    EXPECT_TRUE(testsupport::pumpUntil([] { return TipOffDialog::instance() == nullptr; }, kWaitMs)) << "the form goes";
    testsupport::pumpFor(1500);
    ASSERT_NE(TipOffResultDialog::instance(), nullptr) << "the result stays";
    EXPECT_TRUE(TipOffResultDialog::instance()->isVisible());
    TipOffDialog::closeDialog();
}

// "Choose messages" puts the report form away while the agent picks the messages in the
// chat, so that the selection bar's Done and Cancel are in sight; either ends with the
// form back, Done with the messages picked.
TEST_F(AssembledWindowCaseTest, TheReportFormMakesWayForTheChatsSelectionBar)
{
    ASSERT_TRUE(customersWrite({"picking1"}));
    ASSERT_TRUE(openConsultation("picking1"));
    Json::Value allowed(Json::objectValue);
    allowed["can"] = true;
    allowed["forceCan"] = false;
    allowed["tip"] = "";
    GatewayCalls::answer(standIn(), "checkTalloBlackAndAssault", gatewayBody(allowed));
    uitest::whenMenu([](QMenu* menu) { uitest::choose(menu, QStringLiteral("Report")); });
    QTest::mouseClick(shown<QAbstractButton>("TipOffBtn"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([] { return TipOffDialog::instance() && TipOffDialog::instance()->isVisible(); },
                                       kWaitMs));
    QPointer<TipOffDialog> form = TipOffDialog::instance();
    const auto formButton = [&form](const char* text) {
        for (PushButton* button : form->findChildren<PushButton*>())
            if (button->text() == QLatin1String(text))
                return button;
        return static_cast<PushButton*>(nullptr);
    };
    const auto formInSight = [&form] { return form && form->isVisible() && !form->isMinimized(); };
    // Hidden, not minimised: a window manager may keep a minimised dialog of the main
    // window on the screen, over the bar (the form stayed up so under openbox).
    const auto formPutAway = [&form] { return form && !form->isVisible(); };
    auto msg = std::make_shared<SelectMsg>();
    msg->msgId = QStringLiteral("picked-1");
    msg->pin = QStringLiteral("picking1");
    msg->app = QStringLiteral("vi.ridiru");
    msg->data = QStringLiteral("{\"text\":\"picked\"}");
    msg->time = 1767000000000;
    // The chat page's Cancel (4), then its Done (1) with one message.
    for (const int ending : {4, 1}) {
        SCOPED_TRACE(ending);
        ASSERT_NE(formButton("Choose messages"), nullptr);
        QTest::mouseClick(formButton("Choose messages"), Qt::LeftButton);
        EXPECT_TRUE(testsupport::pumpUntil(formPutAway)) << "the form stays over the selection bar";
        ASSERT_TRUE(form);
        emit VORQCefBusiness::Instance()->SigReceptSelectMore(SelectMsgList{msg}, ending);
        EXPECT_TRUE(testsupport::pumpUntil(formInSight)) << "the form is back";
    }
    ASSERT_TRUE(form);
    EXPECT_TRUE(uitest::labelTexts(form).contains(QStringLiteral("1 message chosen")))
        << uitest::labelTexts(form).join('|').toStdString();
    TipOffDialog::closeDialog();
}

// The switches stored on while it lives, then as they were found: the settings pages of
// the later cases show those.
class ServiceSwitchesOn
{
public:
    ServiceSwitchesOn()
        : m_settings(VORQCore::shareInstance()->settingService())
        , m_found{m_settings->getCAFreeLogin(), m_settings->getCABakupUrlEnable(), m_settings->qrAutoMatching()}
    {
        store({1, 1, 1});
    }
    ~ServiceSwitchesOn() { store(m_found); }

private:
    void store(const std::array<int, 3>& values)
    {
        auto stored = std::make_shared<int>(0);
        const auto done = [stored](int) { ++*stored; };
        m_settings->setCAFreeLogin(values[0], done);
        m_settings->setCABakupUrlEnable(values[1], done);
        m_settings->qrAutoMatching(values[2], done);
        EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored == 3; })) << "the switches were not stored";
    }

    const std::shared_ptr<SettingService> m_settings;
    const std::array<int, 3> m_found;
};

const char* const kServiceSwitches[] = {"Customer assistant without logging in", "Use the customer assistant's backup address",
                                        "Suggest quick replies as you type"};

// The service tab of the tabbed settings, which the library offers beside the page the
// window shows, shows them as stored too.
TEST_F(AssembledWindowCaseTest, TheServiceTabShowsTheStoredSwitches)
{
    const ServiceSwitchesOn switches;
    ServiceSettings tab;
    tab.setHostChannelProbe([] { return false; });
    tab.init();
    tab.resize(1200, 700);
    tab.show();
    for (const char* text : kServiceSwitches) {
        QCheckBox* shownBox = nullptr;
        for (QCheckBox* found : tab.findChildren<QCheckBox*>())
            if (found->text() == QLatin1String(text))
                shownBox = found;
        ASSERT_NE(shownBox, nullptr) << text;
        EXPECT_TRUE(shownBox->isChecked()) << text;
    }
}

// The settings page shows the switches as stored, reached from the tray's menu.
TEST_F(AssembledWindowCaseTest, TheServiceSettingsShowTheStoredSwitches)
{
    const ServiceSwitchesOn switches;
    QTimer::singleShot(200, window.data(), [this] {
        auto* menu = qobject_cast<QMenu*>(window->trayIcon()->contextMenu());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Service settings")) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                break;
            }
        menu->close();
    });
    window->trayIcon()->slotActivated(TrayIcon::Context);
    const auto box = [this](const char* text) -> QCheckBox* {
        for (QCheckBox* found : window->findChildren<QCheckBox*>())
            if (found->text() == QLatin1String(text))
                return found;
        return nullptr;
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return box("Customer assistant without logging in") != nullptr; }, kWaitMs));
    for (const char* text : kServiceSwitches) {
        ASSERT_NE(box(text), nullptr) << text;
        EXPECT_TRUE(box(text)->isChecked()) << text;
    }
}

// The store holds the new features unread as the window comes up, whichever case of the
// process closed or read them, and what the case found again once it ends.
class AssembledWindowNotesTest : public AssembledWindowCaseTest
{
protected:
    void beforeTheWindow() override
    {
        m_seen = seenMarks();
        SeenMarks unread = m_seen;
        unread.featureStates.clear();
        putBack(unread);
    }

    void TearDown() override
    {
        AssembledWindowCaseTest::TearDown();
        putBack(m_seen);
    }

private:
    SeenMarks m_seen;
};

// The new-feature notes come up with the window once the account group has shown it.
TEST_F(AssembledWindowNotesTest, TheNewFeatureNotesComeUpWithTheWindow)
{
    EXPECT_TRUE(testsupport::pumpUntil(
        [] {
            for (QWidget* shown : QApplication::topLevelWidgets())
                if (shown->inherits("vorq::NewFeaturesDialog") && shown->isVisible())
                    return true;
            for (QWidget* shown : QApplication::allWidgets())
                if (shown->inherits("vorq::NewFeaturesDialog") && shown->isVisible())
                    return true;
            return false;
        },
        kWaitMs));
}

} // namespace assembledwindowtest
