// The search popup's faces and the join dialog as the agent sees them, at 96 and 144 DPI.
#include "WorkbenchTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/search/GroupInDialog.h"
#include "vorq_ui/search/SearchAllWidget.h"
#include "vorq_ui/search/SearchHistoryWidget.h"
#include "vorq_ui/search/SearchPopupCallbacks.h"
#include "vorq_ui/search/SearchPopupWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <memory>
#include <string>

using namespace vorq;

namespace {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const QString kSkin = QStringLiteral("geekblue");

QSearchInfo* row(int sessionType, const char* app, const char* pin, const char* name)
{
    auto* info = new QSearchInfo;
    info->sessionType = sessionType;
    info->app = app;
    info->pin = pin;
    info->appPin = QString::fromLatin1(pin) + QLatin1Char(':') + info->app;
    info->nickname = name;
    info->showName = name;
    info->keyword = QStringLiteral("kw");
    info->status = 1;
    return info;
}

class SearchGoldensTest : public testsupport::InEachLanguage, public WorkbenchTest
{
    // What a check of the language leaves out: the agent's searches, the group's name and the server's
    // refusal, and the customers, colleagues, group and message the results name.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("size chart"), QStringLiteral("invoice"), QStringLiteral("refund for order 20261219"),
        QStringLiteral("Golden group"), QStringLiteral("The verification code is wrong"), QStringLiteral("kw-chat-buyer"),
        QStringLiteral("Is the kw order shipped?"), QStringLiteral("buyer-kw1"), QStringLiteral("buyer-kw2"),
        QStringLiteral("buyer-kw3"), QStringLiteral("Spring kw group"), QStringLiteral("mate-kw"), QStringLiteral("kw-mate2")}};
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        testsupport::useDpiAndSkin(GetParam().dpi, kSkin);
    }
    void TearDown() override
    {
        GroupInDialog::closeDialog();
        // Also a join dialog still shown that the dialog's record no longer holds: the next
        // case meets no dialog over its windows.
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (qobject_cast<GroupInDialog*>(shown) && shown->isVisible())
                shown->close();
        testsupport::pumpFor(50);
        testsupport::useDpiAndSkin(96, kSkin);
        WorkbenchTest::TearDown();
    }

    void expectPicture(const QString& name, const QImage& picture, QWidget* shown)
    {
        const QString full = name + QStringLiteral("_%1").arg(GetParam().dpi);
        const testsupport::GoldenResult result = testsupport::matchesGoldenImage(kGoldens, full, picture, shown);
        EXPECT_TRUE(result.matched) << full.toStdString() << ": " << result.message;
    }
};

// Four sections of the all-results page, the keyword highlighted in every row; the last
// section has no line under it.
TEST_P(SearchGoldensTest, TheAllResultsPage)
{
    SearchAllWidget page(nullptr);
    page.setFixedSize(DpiTool::scaleDefault(QSize(380, 560)));
    page.show();
    QSearchInfo* chat = row(4, "im.customer", "kw-chat-buyer", "kw-chat-buyer");
    chat->msgSummary = QStringLiteral(R"({"type": 1, "texts": [{"type": 1, "content": "Is the kw order shipped?"}]})");
    page.updateSearchResult(2, {chat});
    page.updateSearchResult(3, {row(4, "im.customer", "buyer-kw1", "Buyer kw one"),
                                row(4, "im.customer", "buyer-kw2", "Buyer kw two"),
                                row(4, "im.customer", "buyer-kw3", "Buyer kw three"),
                                row(4, "im.customer", "buyer-kw4", "Buyer kw four")});
    QSearchInfo* group = row(2, "", "gkw1", "Spring kw group");
    group->groupFlag = 3;
    group->ownerType = 1;
    page.updateSearchResult(4, {group});
    page.updateSearchResult(5, {row(1, "vi.ridiru", "mate-kw", "Mate kw"), row(1, "vi.ridiru", "kw-mate2", "kw-mate2")});
    // The customers' names the stand-in answers come in a moment later.
    testsupport::pumpUntilSettled(&page);
    expectPicture(QStringLiteral("search_all_results"), page.grab().toImage(), &page);
}

// The recent keywords, the one too long for a row elided to it.
TEST_P(SearchGoldensTest, TheHistoryFaceWithAnElidedKeyword)
{
    const auto core = VORQCore::shareInstance();
    core->clearSearchKey();
    const std::string keys[] = {"refund for order 20261219 that never arrived in the parcel locker at the gate",
                                "invoice", "size chart", "a"};
    for (const std::string& key : keys) {
        core->addSearchKey(key);
        auto done = std::make_shared<bool>(false);
        core->allSearchKey([done](const QVector<QString>&) { *done = true; });
        ASSERT_TRUE(testsupport::pumpUntil([done] { return *done; }, 10000));
        QTest::qWait(2);
    }
    SearchPopupWidget popup(new SearchPopupCallbacks, true);
    popup.show();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return popup.history()->isVisible() && popup.history()->findChildren<PushButton*>("HistoryRecord").size() == 4; },
        10000));
    popup.searchFrame()->clearSearchFocus(); // no caret in the picture
    testsupport::pumpFor(300);
    expectPicture(QStringLiteral("search_history"), popup.grab().toImage(), &popup);
    core->clearSearchKey();
}

// The join dialog of a group that asks for a code, after the server refused the code.
TEST_P(SearchGoldensTest, TheJoinDialogWithACodeAndAnError)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = R"({"clear": true, "groups": [{"gid": "gold-g", "name": "Golden group"}],
        "fail": {"group_in": {"code": 7, "msg": "The verification code is wrong"}}})";
    ASSERT_EQ(standIn().answerAs("/group/script", exchange).status, 200);
    auto* group = new QGroupInfo;
    group->pin = "gold-g";
    group->nickname = "Golden group";
    group->sCode = "1";
    GroupInDialog::openDialog(group, QString(), nullptr);
    GroupInDialog* dialog = GroupInDialog::currentDialog();
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->findChild<LineEdit*>("groupCodeEdit"), "1234");
    QTest::mouseClick(dialog->findChild<PushButton*>("confirmBtn"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !dialog->errorText().isEmpty(); }, 15000));
    dialog->findChild<LineEdit*>("groupCodeEdit")->clearFocus(); // no caret in the picture
    testsupport::pumpFor(300);
    expectPicture(QStringLiteral("search_join_dialog"), dialog->grab().toImage(), dialog);
    exchange.body = R"({"clear": true})";
    standIn().answerAs("/group/script", exchange);
}

INSTANTIATE_TEST_SUITE_P(Dpi, SearchGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
