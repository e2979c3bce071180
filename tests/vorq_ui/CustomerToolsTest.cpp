#include "GatewayCalls.h"
#include "Clicks.h"
#include "Questions.h"
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui/reception/black/AddBlacklistWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatUserWidget.h"
#include "vorq_ui/reception/mark/BizTagWidget.h"
#include "vorq_ui/reception/mark/MarkWidget.h"
#include "vorq_ui/reception/session/tree/SessionCell.h"
#include "vorq_ui/reception/session/tree/SessionDelegate.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::toastTexts;
using namespace vorq;

// Named: the cases share one unity build with the other programs' files.
namespace customertoolstest {

const int kWaitMs = 20000;
const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";

int dp(int value)
{
    return DpiTool::scaleDefault(value);
}

class CustomerToolsTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        m_shopTags = BizTagWidget::bizTagInfos();
        WorkbenchTest::SetUp();
        testsupport::useDpiAndSkin(96, "geekblue");
        m_timings = UiTimings::current();
        UiTimings timings = m_timings;
        timings.searchDelay = 10;
        timings.activationDelay = 10;
        UiTimings::set(timings);
    }
    void TearDown() override
    {
        BizTagWidget::closeWidget();
        MarkWidget::closeMarkWidget();
        UiTimings::set(m_timings);
        // The shop's tags a reception loaded: a later one loads them only for another shop.
        BizTagWidget::setBizTagInfos(m_shopTags);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Toast*>(widget) || qobject_cast<DialogBase*>(widget))
                delete widget;
        testsupport::pumpFor(50);
    }
    static std::shared_ptr<WaiterService> waiter() { return VORQCore::shareInstance()->waiterService(); }
    static Json::Value refusal(const std::string& message)
    {
        Json::Value answer(Json::objectValue);
        answer["code"] = "0";
        answer["subCode"] = "7";
        answer["msg"] = message;
        return answer;
    }
    static QBizTagInfo tag(const QString& id, const QString& name, const QString& level)
    {
        QBizTagInfo info;
        info.tagId = id;
        info.tagName = name;
        info.tagLevel = level;
        return info;
    }
    static QCustomerBizTag customerTag(const QString& id, const QString& name, const QString& level)
    {
        QCustomerBizTag info;
        info.tagId = id;
        info.tagName = name;
        info.tagLevel = level;
        return info;
    }
    static void clickRow(TreeWidget* tree, int row)
    {
        testsupport::pumpFor(30);
        const QRect rect = tree->visualRect(tree->model()->index(row, 0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    static void pushBlacklist(const char* subType, const std::string& pin)
    {
        Json::Value packet(Json::objectValue);
        packet["type"] = "event_message";
        packet["body"]["type"] = "black_list";
        packet["body"]["subType"] = subType;
        packet["body"]["uid"]["app"] = "im.customer";
        packet["body"]["uid"]["pin"] = pin;
        standIn().push(packet);
    }

    UiTimings m_timings;
    std::vector<QBizTagInfo> m_shopTags;
};

// --- The customer card ---------------------------------------------------------------------------

TEST_F(CustomerToolsTest, TheCustomerCardSharesItsWidthByItsRule)
{
    const QString longName = QStringLiteral("A very long customer display name that runs on");
    const QString longEntry = QStringLiteral("Product detail page of the spring sale campaign");
    struct Case
    {
        const char* name;
        int width; // of the card, design pixels
        QString user, shop, entrance, store;
        const char* branch; // "natural", "left short", "right short", "halves"
    };
    const std::vector<Case> cases = {
        {"everything fits", 700, "alice", "Northwind", "Search", "Flagship", "natural"},
        {"short names, long entrance", 520, "al", "", longEntry, longEntry, "left short"},
        {"long names, short entrance", 420, longName, longName, "Search page", "S1", "right short"},
        {"everything too wide", 420, longName, longName, longEntry, longEntry, "halves"},
        {"everything too wide, narrower", 300, longName, longName, longEntry, longEntry, "halves"},
    };
    for (const Case& c : cases) {
        ReceptionChatUserWidget card;
        card.resize(dp(c.width), dp(30));
        card.show();
        card.showCustomerTools(true);
        card.setUserInfo(c.user, c.shop.isEmpty() ? QString() : c.user, c.shop);
        card.setEntryInfo(c.entrance, QString());
        card.setStoreName(QStringLiteral("10001"), c.store);
        auto* name = card.findChild<Label*>(QStringLiteral("UserNameLbl"));
        auto* shop = card.findChild<Label*>(QStringLiteral("ShopNameLbl"));
        auto* entrance = card.findChild<Label*>(QStringLiteral("EntranceLabel"));
        auto* store = card.findChild<Label*>(QStringLiteral("StoreNameLabel"));
        auto natural = [](Label* label, const QString& text) {
            return text.isEmpty() ? 0 : UiUtils::getTextWidth(text, label->font()) + dp(2);
        };
        const int n = natural(name, c.user);
        const int s = c.shop.isEmpty() ? 0 : natural(shop, "@" + c.shop);
        const int e = natural(entrance, c.entrance);
        const int t = natural(store, c.store);
        const int available = dp(c.width) - dp(20);
        const int half = available / 2;
        const std::string branch = c.branch;
        EXPECT_EQ(entrance->isVisible(), true) << c.name;
        if (branch == "natural") {
            EXPECT_EQ(name->width(), n) << c.name;
            EXPECT_EQ(shop->width(), s) << c.name;
            EXPECT_EQ(entrance->width(), e) << c.name;
            EXPECT_EQ(store->width(), t) << c.name;
            EXPECT_EQ(entrance->text(), c.entrance) << c.name;
        } else if (branch == "left short") {
            const int right = available - n - s;
            EXPECT_EQ(name->width(), n) << c.name;
            EXPECT_EQ(entrance->width(), std::min(e, right / 2)) << c.name;
            EXPECT_EQ(store->width(), right - std::min(e, right / 2)) << c.name;
            EXPECT_TRUE(entrance->text().endsWith(QChar(0x2026))) << c.name;
        } else if (branch == "right short") {
            // The entrance has room for all of it: it is not cut.
            EXPECT_EQ(entrance->width(), e) << c.name;
            EXPECT_EQ(entrance->text(), c.entrance) << c.name;
            EXPECT_EQ(store->width(), t + dp(4)) << c.name;
            const int room = available - (e + t + dp(4)) - dp(2);
            EXPECT_EQ(name->width(), n > room ? dp(30) : std::max(room - s, dp(30))) << c.name;
            EXPECT_EQ(name->width() + shop->width(), room) << c.name;
        } else {
            EXPECT_EQ(entrance->width() + store->width(), half) << c.name;
            EXPECT_EQ(name->width(), dp(30)) << c.name;
            EXPECT_EQ(shop->width(), half - dp(2) - dp(30)) << c.name;
            EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << c.name;
        }
        EXPECT_EQ(name->toolTip(), c.user) << c.name;
    }
}

TEST_F(CustomerToolsTest, AHugeNameIsElidedAndTheCardKeepsItsHeight)
{
    ReceptionChatUserWidget card;
    card.resize(dp(400), dp(30));
    card.show();
    const int height = card.sizeHint().height();
    card.setUserInfo(QString(50000, QChar('w')), QString(), QString());
    testsupport::pumpFor(20);
    auto* name = card.findChild<Label*>(QStringLiteral("UserNameLbl"));
    EXPECT_LE(name->width(), dp(400));
    EXPECT_LT(name->text().size(), 1000);
    EXPECT_EQ(card.sizeHint().height(), height);
    EXPECT_FALSE(card.findChild<Label*>(QStringLiteral("ShopNameLbl"))->isVisible());
}

TEST_F(CustomerToolsTest, TheTypingHintShowsUntilTheNameChangesAndToolsStayHiddenWhenOff)
{
    ReceptionChatUserWidget card;
    card.resize(dp(500), dp(30));
    card.show();
    card.setUserInfo("bob", QString(), QString());
    auto* typing = card.findChild<Label*>(QStringLiteral("KeyTypingLbl"));
    card.showKeyTyping();
    EXPECT_TRUE(typing->isVisible());
    EXPECT_EQ(typing->text(), "(typing…)");
    card.setUserInfo("bob", QString(), QString());
    EXPECT_FALSE(typing->isVisible());
    card.setEntryInfo("Search", "red shoes");
    card.setStoreName("10001", QString());
    card.resize(dp(600), dp(30));
    testsupport::pumpFor(20);
    EXPECT_FALSE(card.findChild<Label*>(QStringLiteral("EntranceLabel"))->isVisible());
    EXPECT_FALSE(card.findChild<Label*>(QStringLiteral("StoreNameLabel"))->isVisible());
    card.showCustomerTools(true);
    EXPECT_EQ(card.findChild<Label*>(QStringLiteral("EntranceLabel"))->toolTip(), "Search - searched for: red shoes");
    EXPECT_EQ(card.findChild<Label*>(QStringLiteral("StoreNameLabel"))->text(), "10001");
}

class CustomerToolsGoldenTest : public testsupport::InEachLanguage, public CustomerToolsTest
{
    // What a check of the language leaves out: the customer, their shop, entry and tags.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("lin.cust"), QStringLiteral("@Har"), QStringLiteral("Harb"), QStringLiteral("Sear"),
        QStringLiteral("Harbour"), QStringLiteral("Lin"), QStringLiteral("High intent"), QStringLiteral("linen shirt"),
        QStringLiteral("Search"), QStringLiteral("late delivery"), QStringLiteral("Refund requested by the customer"),
        QStringLiteral("repeat buyer")}};
};

TEST_P(CustomerToolsGoldenTest, TheCustomerCardWithATagPillMatchesItsGoldens)
{
    const int dpi = GetParam().dpi;
    for (int width : {260, 420, 640}) {
        const QString name = QStringLiteral("customer_card_%1_%2").arg(width).arg(dpi);
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", [width]() -> QWidget* {
                auto* card = new ReceptionChatUserWidget;
                card->setFixedSize(dp(width), dp(30));
                card->showCustomerTools(true);
                card->setUserInfo("Lin", "lin.customer", "Harbour Goods");
                card->setCustomerBizTags({customerTag("1", "", "1"), customerTag("2", "High intent", "2")});
                card->setEntryInfo("Search", "linen shirt");
                card->setStoreName("10001", "Harbour flagship");
                return card;
            });
        EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    }
}

TEST_P(CustomerToolsGoldenTest, TheCustomerCardInChinese)
{
    if (!chinese())
        GTEST_SKIP() << "a Chinese case: the English one is the suite's other cases";
    const int dpi = GetParam().dpi;
    const QString name = QStringLiteral("customer_card_zh_420_%1").arg(dpi);
    QStringList untranslated;
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", [&]() -> QWidget* {
            auto* card = new ReceptionChatUserWidget;
            card->setFixedSize(dp(420), dp(30));
            card->showCustomerTools(true);
            card->setUserInfo("Lin", "lin.customer", "Harbour Goods");
            card->setCustomerBizTags({customerTag("1", "", "1"), customerTag("2", "High intent", "2")});
            card->setEntryInfo("Search", "linen shirt");
            card->setStoreName("10001", "Harbour flagship");
            untranslated = testsupport::untranslatedTexts(
                card, {"Lin", "Harbour", "High intent", "linen shirt", "Search"});
            return card;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    EXPECT_TRUE(untranslated.isEmpty()) << dpi << untranslated.join(" | ").toStdString();
    // An open card follows a switch to English.
    ReceptionChatUserWidget card;
    card.setFixedSize(dp(420), dp(30));
    card.showCustomerTools(true);
    card.setUserInfo("Lin", "lin.customer", "Harbour Goods");
    card.setEntryInfo("Search", "linen shirt");
    card.show();
    vorq::LanguageManager::Instance()->changeLanguage(vorq::LANGUAGE_ENGLISH);
    testsupport::pumpFor(20);
    const QStringList chineseLeft = testsupport::chineseTexts(&card, {});
    EXPECT_TRUE(chineseLeft.isEmpty()) << chineseLeft.join(" | ").toStdString();
    EXPECT_EQ(card.findChild<Label*>(QStringLiteral("EntranceLabel"))->toolTip(), "Search - searched for: linen shirt");
}

// --- Business tags -------------------------------------------------------------------------------

TEST_F(CustomerToolsTest, TheTagPopupSearchesWithoutCaseAndSizesItsList)
{
    std::vector<QBizTagInfo> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(tag(QString::number(i), QStringLiteral("tag %1").arg(i), "1"));
    struct Case
    {
        const char* name;
        std::vector<QBizTagInfo> tags;
        QString search;
        int rows;
        QString tip; // when no row
        int stack;
    };
    const std::vector<Case> cases = {
        {"three", {tag("1", "late delivery", "1"), tag("2", "Refund", "2"), tag("3", "repeat buyer", "3")}, "", 3,
         "", 96},
        {"search in capitals", {tag("1", "late delivery", "1"), tag("2", "Refund", "2"), tag("3", "lately", "3")},
         "LATE", 2, "", 64},
        {"search finds nothing", {tag("1", "late delivery", "1")}, "zzz", 0, "No tag found", 32},
        {"no tags", {}, "", 0, "No tag selected", 32},
        {"300 tags", many, "", 300, "", 256},
    };
    for (const Case& c : cases) {
        BizTagWidget::setBizTagInfos(c.tags);
        BizTagWidget::showBizTagWidget("sid-tags", "tag-buyer", {});
        BizTagWidget* popup = BizTagWidget::instance();
        ASSERT_NE(popup, nullptr) << c.name;
        if (!c.search.isEmpty())
            popup->onSearchTextChanged(c.search);
        auto* tree = popup->findChild<TreeWidget*>();
        EXPECT_EQ(tree->model()->rowCount(), c.rows) << c.name;
        if (c.rows == 2) {
            EXPECT_EQ(tree->node(0)->nodeKey(), "1") << c.name;
            EXPECT_EQ(tree->node(1)->nodeKey(), "3") << c.name;
        }
        auto* stack = popup->findChild<QStackedWidget*>();
        EXPECT_EQ(stack->currentIndex(), c.rows ? 1 : 0) << c.name;
        if (!c.rows) {
            EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("BizTagEmptyTip"))->text(), c.tip) << c.name;
        }
        EXPECT_EQ(popup->height(), dp(8 + 28 + 36 + c.stack)) << c.name;
        EXPECT_EQ(popup->width(), dp(170)) << c.name;
        BizTagWidget::closeWidget();
    }
}

TEST_F(CustomerToolsTest, ChoosingATagMarksTheSessionAndClearingItTellsTheOwner)
{
    BizTagWidget::setBizTagInfos({tag("11", "late delivery", "1"), tag("12", "Refund", "2")});
    const std::string venderId = VORQCore::shareInstance()->getVenderId();
    {
        const std::shared_ptr<GatewayCalls> marks = GatewayCalls::answer(standIn(), "addMark", gatewayBody(Json::objectValue));
        BizTagWidget::showBizTagWidget("sid-mark", "tag-buyer", {}, "sku-9");
        QPointer<BizTagWidget> popup = BizTagWidget::instance();
        clickRow(popup->findChild<TreeWidget*>(), 1);
        EXPECT_FALSE(BizTagWidget::isShowing());
        ASSERT_TRUE(testsupport::pumpUntil([&] { return marks->count() == 1; }, kWaitMs));
        EXPECT_EQ(marks->last()["tagId"].asString(), "12");
        EXPECT_EQ(marks->last()["sid"].asString(), "sid-mark");
        EXPECT_EQ(marks->last()["customerPin"].asString(), "tag-buyer");
        EXPECT_EQ(marks->last()["skuId"].asString(), "sku-9");
        EXPECT_EQ(marks->last()["venderId"].asString(), venderId);
    }
    {
        const std::shared_ptr<GatewayCalls> marks = GatewayCalls::answer(standIn(), "addMark", refusal("no"));
        BizTagWidget::showBizTagWidget("sid-mark", "tag-buyer", {});
        clickRow(BizTagWidget::instance()->findChild<TreeWidget*>(), 0);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts().contains("Marking failed"); }, kWaitMs));
    }
    struct Case
    {
        const char* name;
        bool cancelButton; // else a click on the ticked tag
        Json::Value reply;
        int changes;
        QString toast;
    };
    const std::vector<Case> cases = {
        {"ticked tag, cleared", false, gatewayBody(Json::objectValue), 1, ""},
        {"ticked tag, refused", false, refusal("busy"), 0, "取消标签失败"},
        {"cancel button, cleared", true, gatewayBody(Json::objectValue), 1, ""},
        {"cancel button, refused", true, refusal("busy"), 0, "取消打标失败"},
    };
    for (const Case& c : cases) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Toast*>(widget))
                delete widget;
        const std::shared_ptr<GatewayCalls> cancels = GatewayCalls::answer(standIn(), "cancelTagCustomer", c.reply);
        BizTagWidget::showBizTagWidget("sid-clear", "tag-buyer", {customerTag("11", "late delivery", "1")});
        QPointer<BizTagWidget> popup = BizTagWidget::instance();
        auto told = std::make_shared<std::vector<std::pair<QString, int>>>();
        QObject::connect(popup, &BizTagWidget::sigBizTagChanged,
                         [told](const QString& sid, const QCustomerBizTags& tags) { told->emplace_back(sid, tags.size()); });
        if (c.cancelButton)
            uitest::click(popup->findChild<QPushButton*>(QStringLiteral("BizTagCancelBtn")));
        else
            clickRow(popup->findChild<TreeWidget*>(), 0);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !popup; }, kWaitMs)) << c.name;
        EXPECT_EQ(cancels->count(), 1u) << c.name;
        EXPECT_EQ(cancels->last()["sid"].asString(), "sid-clear") << c.name;
        EXPECT_FALSE(cancels->last().isMember("tagId")) << c.name;
        ASSERT_EQ(static_cast<int>(told->size()), c.changes) << c.name;
        if (c.changes) {
            EXPECT_EQ(told->front().first, "sid-clear") << c.name;
            EXPECT_EQ(told->front().second, 0) << c.name;
        } else {
            EXPECT_TRUE(toastTexts().contains(c.toast)) << c.name;
        }
    }
}

TEST_F(CustomerToolsTest, TheCardOpensTheTagPopupAndTakesOnlyItsSessionsChange)
{
    ASSERT_TRUE(testsupport::pumpUntil([] { return waiter()->isVenderInBizTagWhiteList(); }, kWaitMs));
    BizTagWidget::setBizTagInfos({tag("11", "late delivery", "1")});
    ReceptionChatUserWidget card;
    card.resize(dp(500), dp(30));
    card.show();
    card.setUserInfo("dan", QString(), QString());
    card.setTagContext("sid-card", "card-buyer");
    card.setCustomerBizTags({customerTag("11", "late delivery", "1")});
    auto* area = card.findChild<BizTagAreaWidget*>();
    EXPECT_EQ(area->width(), dp(6) + UiUtils::getTextWidth("late delivery", UiUtils::getDefaultFont(12, 50)) + dp(8));
    uitest::click(area);
    BizTagWidget* popup = BizTagWidget::instance();
    ASSERT_NE(popup, nullptr);
    emit popup->sigBizTagChanged("sid-other", {});
    EXPECT_TRUE(area->hasNamedTag());
    emit popup->sigBizTagChanged("sid-card", {});
    EXPECT_FALSE(area->hasNamedTag());
    EXPECT_EQ(area->width(), 0);
    // Without a sid the area does nothing, in the white list or not.
    BizTagWidget::closeWidget();
    card.clearInfo();
    card.setCustomerBizTags({customerTag("11", "late delivery", "1")});
    uitest::click(area);
    EXPECT_FALSE(BizTagWidget::isShowing());
}

// The placeholder of a session without a tag is named in the language the agent switches to.
TEST_F(CustomerToolsTest, TheTagPlaceholdersNameFollowsTheLanguage)
{
    ASSERT_TRUE(testsupport::pumpUntil([] { return waiter()->isVenderInBizTagWhiteList(); }, kWaitMs));
    ReceptionChatUserWidget card;
    card.resize(dp(500), dp(30));
    card.show();
    card.setUserInfo("dan", QString(), QString());
    card.setTagContext("sid-card", "card-buyer");
    auto* area = card.findChild<BizTagAreaWidget*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->accessibleName(), "Business");
    {
        const testsupport::InChinese chinese;
        EXPECT_EQ(area->accessibleName(), QStringLiteral("业务"));
    }
    EXPECT_EQ(area->accessibleName(), "Business");
}

// A session of a shop other than the agent's own is marked under its shop, the key its
// chat card and its list row hear the new tag under.
TEST_F(CustomerToolsTest, ASessionIsMarkedUnderItsShopAndItsCardAndRowHearTheTag)
{
    ASSERT_TRUE(testsupport::pumpUntil([] { return waiter()->isVenderInBizTagWhiteList(); }, kWaitMs));
    BizTagWidget::setBizTagInfos({tag("1", "tag 1", "1"), tag("2", "tag 2", "2")});
    const QString shop = QStringLiteral("v-shop");
    ASSERT_NE(VORQCore::shareInstance()->getVenderId(), shop.toStdString());
    const std::shared_ptr<GatewayCalls> marks =
        GatewayCalls::answer(standIn(), "addMark", gatewayBody(Json::objectValue));
    const auto taggedWith = [](const QVector<QCustomerBizTag>& tags, const char* tagId) {
        return tags.size() == 1 && tags.front().tagId == QLatin1String(tagId);
    };

    // The card, given the session's store and sid as the chat head gives them, and the
    // chat panel's observer of the session's tags under its shop.
    auto heard = std::make_shared<QVector<QCustomerBizTag>>();
    auto* observer = new QCustomerObserver;
    observer->key = shop;
    observer->tagKey = QStringLiteral("sid-shop-card");
    observer->onTagsChanged = [heard](const QString&, const QString&, const QVector<QCustomerBizTag>& tags) {
        *heard = tags;
    };
    waiter()->addCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("card-buyer"), observer, false);
    ReceptionChatUserWidget card;
    card.resize(dp(500), dp(30));
    card.show();
    card.setUserInfo("dan", QString(), QString());
    card.setStoreName(shop, QStringLiteral("Shop V"));
    card.setTagContext("sid-shop-card", "card-buyer");
    card.setCustomerBizTags({customerTag("1", "tag 1", "1")});
    uitest::click(card.findChild<BizTagAreaWidget*>());
    ASSERT_TRUE(BizTagWidget::isShowing());
    clickRow(BizTagWidget::instance()->findChild<TreeWidget*>(), 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return marks->count() == 1; }, kWaitMs));
    EXPECT_EQ(marks->last()["venderId"].asString(), shop.toStdString());
    EXPECT_EQ(marks->last()["sid"].asString(), "sid-shop-card");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return taggedWith(*heard, "2"); }, kWaitMs)) << "the card heard nothing";
    waiter()->removeCustomerObserver(QStringLiteral("im.customer"), QStringLiteral("card-buyer"), observer);

    // A row of the session list, its tag chip clicked.
    SessionDelegate delegate(1, nullptr);
    QSessionInfo session;
    session.sessionType = QSessionInfo::TypeConsultation;
    session.venderID = shop;
    session.appID = QStringLiteral("im.customer");
    session.pin = QStringLiteral("row-buyer");
    session.sid = QStringLiteral("sid-shop-row");
    session.sessionID = QStringLiteral("row-buyer:im.customer:v-shop");
    TreeNode node(SessionBaseCell::kRowNode, session.sessionID, new QSessionInfo(session), nullptr);
    auto cell = std::dynamic_pointer_cast<SessionCell>(delegate.createCell(&node));
    ASSERT_NE(cell, nullptr);
    cell->setNode(&node);
    delegate.leftClicked(cell, &node, SessionBaseCell::SESSION_ADD_BIZ_TAG_ROLE);
    ASSERT_TRUE(BizTagWidget::isShowing());
    clickRow(BizTagWidget::instance()->findChild<TreeWidget*>(), 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return marks->count() == 2; }, kWaitMs));
    EXPECT_EQ(marks->last()["venderId"].asString(), shop.toStdString());
    EXPECT_EQ(marks->last()["sid"].asString(), "sid-shop-row");
    EXPECT_TRUE(testsupport::pumpUntil([&] { return taggedWith(cell->cellInfo()->bizTags, "2"); }, kWaitMs))
        << "the row heard nothing";
    cell->resetNode();
    delegate.releaseNodeData(node.nodeType(), node.userData);
    node.userData = nullptr;
}

TEST_P(CustomerToolsGoldenTest, TheTagPopupMatchesItsGoldens)
{
    BizTagWidget::setBizTagInfos({tag("1", "late delivery", "1"), tag("2", "Refund requested by the customer", "2"),
                                  tag("3", "repeat buyer", "3")});
    const int dpi = GetParam().dpi;
    const QString name = QStringLiteral("biz_tag_popup_%1").arg(dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", []() -> QWidget* {
            auto* popup = new BizTagWidget;
            popup->setAttribute(Qt::WA_TranslucentBackground, false);
            popup->refreshTagList({customerTag("2", "Refund", "2")}, BizTagWidget::bizTagInfos());
            return popup;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

// --- Marks ---------------------------------------------------------------------------------------

TEST_F(CustomerToolsTest, TheMarkPopupSendsAChangedCombinationOnceWhenItCloses)
{
    struct Case
    {
        const char* name;
        int flags;
        std::vector<const char*> clicks;
        int sent; // -1 for nothing sent
    };
    const std::vector<Case> cases = {
        {"no change", 5, {}, -1},
        {"red ticked", 5, {"RedMark"}, 13},
        {"cleared", 5, {"GreyMark"}, 0},
        {"cleared and ticked back", 5, {"GreyMark", "YellowMark", "BlueMark"}, -1},
    };
    for (const Case& c : cases) {
        const auto seen = std::make_shared<GatewayCalls>();
        standIn().handle("set_customer_starred_flag", [seen](const Json::Value& request) {
            std::lock_guard<std::mutex> lock(seen->mutex);
            seen->bodies.push_back(request["body"]);
            return devserver::Reply::body(request["body"]);
        });
        const QString pin = QStringLiteral("mark-buyer-%1").arg(c.sent);
        MarkWidget::showMarkWidget("im.customer", pin, c.flags);
        QPointer<MarkWidget> popup = MarkWidget::instance();
        ASSERT_NE(popup, nullptr);
        for (const char* item : c.clicks)
            uitest::click(popup->findChild<MarkItemWidget*>(QLatin1String(item)));
        EXPECT_TRUE(MarkWidget::isShowing()) << c.name;
        // The agent clicks elsewhere, once the popup has armed itself.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                if (popup) {
                    QEvent deactivate(QEvent::WindowDeactivate);
                    QApplication::sendEvent(popup, &deactivate);
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !popup;
            },
            kWaitMs))
            << c.name;
        testsupport::pumpFor(300);
        EXPECT_EQ(seen->count(), c.sent < 0 ? 0u : 1u) << c.name;
        if (c.sent >= 0) {
            EXPECT_EQ(seen->last()["status"].asInt(), c.sent) << c.name;
            EXPECT_EQ(seen->last()["pin"].asString(), pin.toStdString()) << c.name;
        }
        standIn().handle("set_customer_starred_flag", devserver::PacketHandler());
    }
}

TEST_F(CustomerToolsTest, ARefusedMarkToastsAtTheCursor)
{
    standIn().fail("set_customer_starred_flag", 2, "refused");
    MarkWidget::showMarkWidget("im.customer", "mark-refused", 0);
    QPointer<MarkWidget> popup = MarkWidget::instance();
    uitest::click(popup->findChild<MarkItemWidget*>(QStringLiteral("GreenMark")));
    uitest::click(popup->findChild<MarkItemWidget*>(QStringLiteral("SettingMark")));
    EXPECT_FALSE(MarkWidget::isShowing());
    ASSERT_TRUE(testsupport::pumpUntil([] { return toastTexts().contains("Marking failed"); }, kWaitMs));
    standIn().handle("set_customer_starred_flag", devserver::PacketHandler());
}

TEST_F(CustomerToolsTest, PopupsOpenedNearTheScreensCornerStayOnIt)
{
    BizTagWidget::setBizTagInfos({tag("1", "late delivery", "1")});
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCursor::setPos(area.right() - 2, area.bottom() - 2);
    if (QCursor::pos() != QPoint(area.right() - 2, area.bottom() - 2))
        GTEST_SKIP() << "the platform does not move the cursor";
    MarkWidget::showMarkWidget("im.customer", "corner-buyer", 0);
    EXPECT_TRUE(area.contains(MarkWidget::instance()->frameGeometry())) << "mark popup";
    MarkWidget::closeMarkWidget();
    BizTagWidget::showBizTagWidget("sid-corner", "corner-buyer", {});
    EXPECT_TRUE(area.contains(BizTagWidget::instance()->frameGeometry())) << "tag popup";
}

TEST_F(CustomerToolsTest, TheFilterReportsItsStateOnceToTheCallerConnectedLast)
{
    auto first = std::make_shared<std::vector<int>>();
    auto second = std::make_shared<std::vector<int>>();
    MarkFilterWidget* filter = MarkFilterWidget::showFilterWidget(2);
    QObject::connect(filter, &MarkFilterWidget::sigFilterState, [first](int flags) { first->push_back(flags); });
    // The same popup, shown again by another caller.
    MarkFilterWidget* again = MarkFilterWidget::showFilterWidget(2);
    ASSERT_EQ(again, filter);
    QObject::connect(again, &MarkFilterWidget::sigFilterState, [second](int flags) { second->push_back(flags); });
    EXPECT_EQ(again->markState(), 2);
    uitest::click(again->findChild<MarkItemWidget*>(QStringLiteral("RedMark")));
    QPointer<MarkFilterWidget> watched = again;
    uitest::click(again->findChild<QPushButton*>(QStringLiteral("filterConfirm")));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !watched;
        },
        kWaitMs));
    EXPECT_TRUE(first->empty());
    EXPECT_EQ(*second, std::vector<int>{10});
}

TEST_P(CustomerToolsGoldenTest, TheMarkPopupMatchesItsGoldens)
{
    const int dpi = GetParam().dpi;
    const QString name = QStringLiteral("mark_popup_%1").arg(dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, dpi, "geekblue", []() -> QWidget* {
            auto* popup = new MarkWidget;
            popup->setAttribute(Qt::WA_TranslucentBackground, false);
            popup->findChild<MarkItemWidget*>(QStringLiteral("YellowMark"))->setChecked(true);
            popup->findChild<MarkItemWidget*>(QStringLiteral("BlueMark"))->setChecked(true);
            return popup;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, CustomerToolsGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

// --- Blacklist -----------------------------------------------------------------------------------

TEST_F(CustomerToolsTest, TheBlacklistFlowsShowTheirDialogsAndOutcomes)
{
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    const std::string venderId = VORQCore::shareInstance()->getVenderId();
    {
        auto* popup = new AddBlacklistWidget(&owner);
        popup->setCustomerInfo("denied-buyer", QString::fromStdString(venderId), "sid-b", 0);
        popup->checkAddBlackFunction();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !uitest::shownTips(&owner).isEmpty(); }, kWaitMs));
        // The program says what failed, and the server's tip why, below it.
        EXPECT_TRUE(uitest::labelTexts(uitest::shownTips(&owner).front())
                        .contains("Adding to the blacklist failed. Try again later\nServer: reported recently"))
            << uitest::labelTexts(uitest::shownTips(&owner).front()).join('|').toStdString();
        EXPECT_NE(uitest::shownTips(&owner).front()->findChild<QPushButton*>(QStringLiteral("recordBtn")), nullptr);
        qDeleteAll(uitest::shownTips(&owner));
    }
    struct Case
    {
        const char* name;
        const char* push;
        QString outcome;
    };
    const std::vector<Case> cases = {
        {"added", "add", " was added to the blacklist. See it in Service > Consulted > Shop blacklist"},
        {"adding failed", "add_failue", " could not be added to the blacklist"},
    };
    for (const Case& c : cases) {
        const std::string pin = std::string("black-buyer-") + c.push;
        auto* popup = new AddBlacklistWidget(&owner);
        popup->setCustomerInfo(QString::fromStdString(pin), QString::fromStdString(venderId), "sid-b", 0);
        popup->checkAddBlackFunction();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !uitest::shownTips(&owner).isEmpty(); }, kWaitMs)) << c.name;
        CommonTipDialog* warn = uitest::shownTips(&owner).front();
        EXPECT_EQ(warn->findChild<QPushButton*>(QStringLiteral("confirmBtn"))->text(), "Add to blacklist") << c.name;
        const int reports = standIn().gatewayCalls("submitRiskReport");
        uitest::click(warn->findChild<QPushButton*>(QStringLiteral("confirmBtn")));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().gatewayCalls("submitRiskReport") > reports; },
                                           kWaitMs))
            << c.name;
        testsupport::pumpFor(300);
        pushBlacklist(c.push, pin);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !uitest::shownTips(&owner).isEmpty(); }, kWaitMs)) << c.name;
        EXPECT_TRUE(uitest::labelTexts(uitest::shownTips(&owner).front()).contains(QString::fromStdString(pin) + c.outcome))
            << c.name;
        qDeleteAll(uitest::shownTips(&owner));
    }
    EXPECT_EQ(testsupport::gatewayBodies(standIn(), "submitRiskReport").back()["venderId"].asString(), venderId);
    // A removal refused by the server's outcome, for a session of another shop than the
    // agent's: the request names that shop.
    auto* remover = new AddBlacklistWidget(&owner);
    remover->setCustomerInfo("black-removed", QStringLiteral("70070"), "sid-b", 1);
    remover->showDelBlackWarn();
    ASSERT_EQ(uitest::shownTips(&owner).size(), 1);
    const int reports = standIn().gatewayCalls("submitRiskReport");
    uitest::click(uitest::shownTips(&owner).front()->findChild<QPushButton*>(QStringLiteral("confirmBtn")));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().gatewayCalls("submitRiskReport") > reports; }, kWaitMs));
    EXPECT_EQ(testsupport::gatewayBodies(standIn(), "submitRiskReport").back()["venderId"].asString(), "70070");
    testsupport::pumpFor(300);
    pushBlacklist("delete_failue", "black-removed");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !uitest::shownTips(&owner).isEmpty(); }, kWaitMs));
    EXPECT_TRUE(uitest::labelTexts(uitest::shownTips(&owner).front()).contains("black-removed could not be removed from the blacklist"));
}

// Each use makes a popup: it goes once its flow ended, by a cancel or after its outcome, so
// that a window used all day does not gather them.
TEST_F(CustomerToolsTest, ABlacklistPopupGoesOnceItsFlowEnded)
{
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    const QString venderId = QString::fromStdString(VORQCore::shareInstance()->getVenderId());
    // The deletes the main loop would run, run here too.
    const auto popups = [&owner] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return owner.findChildren<AddBlacklistWidget*>().size();
    };
    for (int use = 0; use < 5; ++use) {
        auto* popup = new AddBlacklistWidget(&owner);
        popup->setCustomerInfo("cancelled-buyer", venderId, "sid-c", 1);
        popup->showDelBlackWarn();
        ASSERT_EQ(uitest::shownTips(&owner).size(), 1) << use;
        uitest::click(uitest::shownTips(&owner).front()->findChild<QPushButton*>(QStringLiteral("cancleBtn")));
        ASSERT_TRUE(testsupport::pumpUntil([&] { return popups() == 0; }, kWaitMs)) << use;
    }
    // Through the request and its outcome: the popup waits for the outcome, then for its dialog.
    auto* popup = new AddBlacklistWidget(&owner);
    popup->setCustomerInfo("outcome-buyer", venderId, "sid-o", 0);
    const int reports = standIn().gatewayCalls("submitRiskReport");
    popup->slotAddBlacklist();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().gatewayCalls("submitRiskReport") > reports; }, kWaitMs));
    testsupport::pumpFor(300);
    EXPECT_EQ(popups(), 1) << "the outcome is still awaited";
    pushBlacklist("add", "outcome-buyer");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !uitest::shownTips(&owner).isEmpty(); }, kWaitMs));
    testsupport::pumpFor(100);
    EXPECT_EQ(popups(), 1) << "its dialog is open";
    uitest::click(uitest::shownTips(&owner).front()->findChild<QPushButton*>(QStringLiteral("confirmBtn")));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return popups() == 0; }, kWaitMs));
}

TEST_F(CustomerToolsTest, TwoPendingBlacklistRequestsEachGetTheirOwnOutcome)
{
    QWidget ownerA;
    QWidget ownerB;
    const QString venderId = QString::fromStdString(VORQCore::shareInstance()->getVenderId());
    auto* first = new AddBlacklistWidget(&ownerA);
    first->setCustomerInfo("Pending-One", venderId, "sid-1", 0);
    auto* second = new AddBlacklistWidget(&ownerB);
    second->setCustomerInfo("pending-two", venderId, "sid-2", 0);
    const int reports = standIn().gatewayCalls("submitRiskReport");
    first->slotAddBlacklist();
    second->slotAddBlacklist();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return standIn().gatewayCalls("submitRiskReport") == reports + 2; },
                                       kWaitMs));
    testsupport::pumpFor(300);
    // The second customer's outcome first: the service reports pins in lower case.
    pushBlacklist("add", "pending-two");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !uitest::shownTips(&ownerB).isEmpty(); }, kWaitMs));
    EXPECT_TRUE(uitest::shownTips(&ownerA).isEmpty());
    pushBlacklist("add_failue", "pending-one");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !uitest::shownTips(&ownerA).isEmpty(); }, kWaitMs));
    EXPECT_TRUE(uitest::labelTexts(uitest::shownTips(&ownerA).front()).contains("pending-one could not be added to the blacklist"));
    EXPECT_EQ(uitest::shownTips(&ownerB).size(), 1);
}

} // namespace customertoolstest
