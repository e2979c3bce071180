// The group field editor and the notice popup over the workbench's core; the group's
// fields are the stand-in's, saved through its "group_set".
#include "GroupWindowsTest.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_core/GroupService.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/group/GroupNoticeWidget.h"
#include "vorq_ui/group/GroupTextWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/UiTimings.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using testsupport::toastTexts;
using namespace vorq;

namespace {

const QString kTextGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");
const char kTextGroup[] = "gm-text";

QGroupInfo textGroup()
{
    QGroupInfo group;
    group.pin = kTextGroup;
    return group;
}

class GroupTextEditorTest : public GroupWindowsTest
{
protected:
    std::unique_ptr<GroupTextWidget> shownField(int identity, int field, const QString& text)
    {
        auto page = std::make_unique<GroupTextWidget>(1);
        page->initUi();
        page->resize(DpiTool::scaleDefault(QSize(350, 400)));
        page->show();
        page->setFieldInfo(textGroup(), identity, field, text);
        return page;
    }

    static QPushButton* button(QWidget* page, const char* name)
    {
        return page->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    static QString countText(QWidget* page)
    {
        return page->findChild<QLabel*>(QStringLiteral("countLabel"))->text();
    }

    // Replaces the content as the agent would after "edit".
    static void typeContent(GroupTextWidget& page, const QString& text)
    {
        QTest::mouseClick(button(&page, "editBtn"), Qt::LeftButton);
        page.editor()->clearText();
        page.editor()->insertText(text);
    }

    static size_t saves() { return sent("group_set").size(); }

    // The popup closes itself, and goes, once another window takes the activation (as a
    // click elsewhere does): a case holds it by a guarded pointer and asks after each wait
    // that it is still open, naming the window that took the activation.
    static ::testing::AssertionResult stillOpen(const QPointer<GroupNoticeWidget>& popup)
    {
        if (popup && popup->isVisible())
            return ::testing::AssertionSuccess();
        const QWidget* active = QApplication::activeWindow();
        return ::testing::AssertionFailure()
               << "the notice popup closed itself; the active window is "
               << (active ? active->metaObject()->className() + std::string(" ") + active->objectName().toStdString()
                          : std::string("none"));
    }
};

// The edit button shows for the owner and administrators, never for the threshold.
TEST_F(GroupTextEditorTest, TheEditButtonFollowsTheIdentityAndTheField)
{
    for (int identity : {0, 1, 2}) {
        for (int field : {1, 2, 3, 4}) {
            SCOPED_TRACE(std::to_string(identity) + " " + std::to_string(field));
            auto page = shownField(identity, field, "text");
            EXPECT_EQ(button(page.get(), "editBtn")->isVisible(), identity != 0 && field != 3);
            EXPECT_TRUE(page->editor()->isReadOnly());
        }
    }
}

// A notice of exactly 1000 saves; 1001 is refused and stays editable; the counter
// counts what the limit checks (an emoji code as 2).
TEST_F(GroupTextEditorTest, TheLimitAndTheCounterCountAlike)
{
    loadGroup(kTextGroup, "administrator", {});
    auto page = shownField(2, 2, "old notice");
    typeContent(*page, QString(1001, QLatin1Char('n')));
    EXPECT_EQ(countText(page.get()), "Enter the notice (1001/1000)");
    const size_t before = saves();
    QTest::mouseClick(button(page.get(), "confirmBtn"), Qt::LeftButton);
    EXPECT_TRUE(page->isEditing());
    EXPECT_TRUE(toastTexts(page.get()).contains("The text is too long"));
    testsupport::pumpFor(200);
    EXPECT_EQ(saves(), before);

    // 996 letters and two emoji: 1008 UTF-16 units of content, 1000 by the limit's count.
    typeContent(*page, QString(996, QLatin1Char('n')) + "#E-s01#E-s02");
    EXPECT_EQ(countText(page.get()), "Enter the notice (1000/1000)");
    EXPECT_EQ(GroupTextWidget::contentLength(page->editor()->getContent()), 1000);
    QTest::mouseClick(button(page.get(), "confirmBtn"), Qt::LeftButton);
    EXPECT_FALSE(page->isEditing());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return saves() == before + 1; }));
    EXPECT_EQ(sent("group_set").back()["body"]["modifyFiled"].asInt(), 128);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return toastTexts(page.get()).contains("Saved"); }));

    typeContent(*page, QString(1000, QLatin1Char('x')));
    QTest::mouseClick(button(page.get(), "confirmBtn"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return saves() == before + 2; }));
}

// Unchanged text sends nothing; cancelling restores the stored text; a refusal without
// a message says "Saving failed" and keeps the agent's text editable.
TEST_F(GroupTextEditorTest, UnchangedSendsNothingAndARefusalKeepsTheText)
{
    loadGroup(kTextGroup, "administrator", {});
    auto page = shownField(2, 1, "the intro");
    const size_t before = saves();
    QTest::mouseClick(button(page.get(), "editBtn"), Qt::LeftButton);
    QTest::mouseClick(button(page.get(), "confirmBtn"), Qt::LeftButton);
    testsupport::pumpFor(200);
    EXPECT_EQ(saves(), before);
    EXPECT_TRUE(toastTexts(page.get()).isEmpty());

    typeContent(*page, "changed");
    QTest::mouseClick(button(page.get(), "cancleBtn"), Qt::LeftButton);
    EXPECT_EQ(page->editor()->getContent(), "the intro");

    Json::Value failure(Json::objectValue);
    failure["fail"]["group_set"]["code"] = 7;
    failure["fail"]["group_set"]["msg"] = "";
    ASSERT_EQ(postScript("/group/script", failure), 200);
    typeContent(*page, "refused intro");
    QTest::mouseClick(button(page.get(), "confirmBtn"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(page.get()).contains("Saving failed"); }));
    EXPECT_TRUE(page->isEditing());
    EXPECT_EQ(page->editor()->getContent(), "refused intro");
    EXPECT_EQ(sent("group_set").back()["body"]["modifyFiled"].asInt(), 64);
}

// One popup, reused for the same group with its notice kept; another group queries
// again; a notice of 50,000 characters is bounded in the editor.
TEST_F(GroupTextEditorTest, TheNoticePopupIsOneAndKeepsItsGroup)
{
    Json::Value fields(Json::objectValue);
    fields["notice"] = "Opening hours #E-s01 nine to five";
    loadGroup(kTextGroup, "", {}, fields);
    QPointer<GroupNoticeWidget> popup =
        GroupNoticeWidget::showNotice(QPoint(800, 100), 500, 420, 1, kTextGroup, nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->geometry(), QRect(800 - DpiTool::scaleDefault(350) + 2, 100, DpiTool::scaleDefault(350), 420));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !popup || popup->stateText().isEmpty(); }, 10000))
        << (popup ? popup->stateText().toStdString() : std::string());
    ASSERT_TRUE(stillOpen(popup));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return !popup || popup->textPage()->editor()->getContent() == "Opening hours #E-s01 nine to five"; },
        10000));
    ASSERT_TRUE(stillOpen(popup));
    EXPECT_EQ(popup->textPage()->editor()->getContent(), "Opening hours #E-s01 nine to five");
    EXPECT_FALSE(button(popup->textPage(), "editBtn")->isVisible()) << "an ordinary member";

    const QPointer<GroupNoticeWidget> first = popup;
    EXPECT_EQ(GroupNoticeWidget::showNotice(QPoint(900, 120), 500, 300, 1, kTextGroup, nullptr), popup);
    ASSERT_TRUE(stillOpen(popup));
    EXPECT_EQ(popup->geometry().topLeft(), QPoint(900 - DpiTool::scaleDefault(350) + 2, 120));
    EXPECT_EQ(popup->textPage()->editor()->getContent(), "Opening hours #E-s01 nine to five");
    EXPECT_TRUE(popup->stateText().isEmpty());

    Json::Value huge(Json::objectValue);
    huge["notice"] = std::string(50000, 'h');
    loadGroup("gm-text-huge", "", {}, huge);
    ASSERT_TRUE(stillOpen(popup));
    EXPECT_EQ(GroupNoticeWidget::showNotice(QPoint(900, 120), 500, 300, 1, "gm-text-huge", nullptr), popup);
    EXPECT_EQ(popup->stateText(), "Loading the group…");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !popup || popup->stateText().isEmpty(); }, 10000));
    ASSERT_TRUE(stillOpen(popup));
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return !popup || !popup->textPage()->editor()->getContent().isEmpty(); }));
    ASSERT_TRUE(stillOpen(popup));
    EXPECT_LE(popup->textPage()->editor()->getContent().size(), 5000);

    popup->slotCloseClicked();
    EXPECT_EQ(GroupNoticeWidget::currentNotice(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

// Pushes for the group while an administrator edits its notice in the popup: the typed
// text stays; a change of the notice itself is told, and Confirm saves the typed text.
TEST_F(GroupTextEditorTest, ANoticeBeingEditedOutlivesPushesForItsGroup)
{
    Json::Value fields(Json::objectValue);
    fields["notice"] = "the old notice";
    loadGroup(kTextGroup, "sub_administrator", {}, fields);
    QPointer<GroupNoticeWidget> popup =
        GroupNoticeWidget::showNotice(QPoint(800, 100), 500, 420, 1, kTextGroup, nullptr);
    ASSERT_NE(popup, nullptr);
    GroupTextWidget* page = popup->textPage();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !popup || page->editor()->getContent() == "the old notice"; }, 10000));
    ASSERT_TRUE(stillOpen(popup));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !popup || button(page, "editBtn")->isVisible(); }));
    ASSERT_TRUE(stillOpen(popup));
    typeContent(*page, "typed by the agent");
    const auto push = [](int field, const char* key, const char* value) {
        Json::Value body(Json::objectValue);
        body["gid"] = kTextGroup;
        body["modifyFiled"] = field;
        body[key] = value;
        body["nickName"] = "another admin";
        return pushGroup("group_set", body);
    };
    // The test's own observer, told after the popup's, says when each push is in (its
    // registration asks for the group too, and that answer may come after a push).
    auto seen = std::make_shared<std::vector<QGroupInfo>>();
    auto* observer = new QGroupObserver;
    observer->groupInfoChanged = [seen](int, const QGroupInfo& group) { seen->push_back(group); };
    const auto arrived = [seen](const std::function<bool(const QGroupInfo&)>& which) {
        return std::any_of(seen->begin(), seen->end(), which);
    };
    const std::shared_ptr<GroupService> service = VORQCore::shareInstance()->groupService();
    service->addGroupObserver(0, 1, kTextGroup, observer, true);
    const size_t before = saves();

    ASSERT_EQ(push(0x10, "name", "renamed group"), 200);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return arrived([](const QGroupInfo& g) { return g.nickname == "renamed group"; }); }, 10000));
    testsupport::pumpFor(50);
    ASSERT_TRUE(stillOpen(popup));
    EXPECT_TRUE(page->isEditing());
    EXPECT_EQ(page->editor()->getContent(), "typed by the agent");
    EXPECT_TRUE(toastTexts(page).isEmpty()) << "the notice itself did not change";

    ASSERT_EQ(push(0x80, "notice", "the other admin's notice"), 200);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return arrived([](const QGroupInfo& g) { return g.notice == "the other admin's notice"; }); }, 10000));
    ASSERT_TRUE(stillOpen(popup));
    EXPECT_TRUE(page->isEditing());
    EXPECT_EQ(page->editor()->getContent(), "typed by the agent");
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return !popup
               || toastTexts(page).contains("Someone else changed this meanwhile: Confirm saves your text over theirs");
    }));
    ASSERT_TRUE(stillOpen(popup));

    QTest::mouseClick(button(page, "confirmBtn"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return saves() == before + 1; }, 10000));
    EXPECT_EQ(sent("group_set").back()["body"]["notice"].asString(), "typed by the agent");
    service->removeGroupObserver(kTextGroup, observer);
    ASSERT_TRUE(stillOpen(popup));
    popup->slotCloseClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The emoji picker opened from the notice popup's editor stays open while a push's toast
// comes and goes: the toast's end does not re-arm the popup over the picker.
TEST_F(GroupTextEditorTest, TheEmojiPickerOutlivesTheEditorsToasts)
{
    Json::Value fields(Json::objectValue);
    fields["notice"] = "the old notice";
    loadGroup(kTextGroup, "sub_administrator", {}, fields);
    QPointer<GroupNoticeWidget> popup =
        GroupNoticeWidget::showNotice(QPoint(800, 100), 500, 420, 1, kTextGroup, nullptr);
    ASSERT_NE(popup, nullptr);
    GroupTextWidget* page = popup->textPage();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return page->editor()->getContent() == "the old notice"; }, 10000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return button(page, "editBtn")->isVisible(); }));
    typeContent(*page, "typed by the agent");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return button(page, "AddFace")->isVisible(); }));
    // The popup arms itself a while after it shows: the picker opens over an armed popup.
    testsupport::pumpFor(UiTimings::current().activationDelay + 100);
    QTest::mouseClick(button(page, "AddFace"), Qt::LeftButton);
    QPointer<EmojiMainWidget> picker = EmojiMainWidget::openWidget();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return picker && picker->isVisible() && picker->currentPage(); }, 20000));
    picker->activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == picker; }));

    Json::Value body(Json::objectValue);
    body["gid"] = kTextGroup;
    body["modifyFiled"] = 0x80;
    body["notice"] = "the other admin's notice";
    body["nickName"] = "another admin";
    ASSERT_EQ(pushGroup("group_set", body), 200);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(page).isEmpty(); }, 10000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toastTexts(page).isEmpty(); }, 10000));
    testsupport::pumpFor(UiTimings::current().activationDelay + 300);
    EXPECT_TRUE(picker && picker->isVisible()) << "the picker closed under the agent";
    EXPECT_TRUE(popup && popup->isVisible());
    if (picker)
        picker->close();
    if (popup)
        popup->slotCloseClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class NoticeEditGoldenTest : public testsupport::InEachLanguage, public GroupTextEditorTest
{
};

TEST_P(NoticeEditGoldenTest, GroupNoticeEdit)
{
    const testsupport::GoldenResult result = testsupport::matchesGolden(
        kTextGoldens, QStringLiteral("group_notice_edit_%1").arg(GetParam().dpi), GetParam().dpi, "geekblue", [] {
            auto* page = new GroupTextWidget(1);
            page->initUi();
            page->resize(DpiTool::scaleDefault(QSize(350, 320)));
            page->setFieldInfo(textGroup(), 2, 2, "Shipping within 48 hours #E-s01");
            page->slotEnableEdit();
            // The editor takes the keyboard a moment later; the picture is taken without its caret.
            page->setAttribute(Qt::WA_ShowWithoutActivating);
            page->show();
            testsupport::pumpUntil([page] { return page->focusWidget() != nullptr; }, 5000);
            if (QWidget* focused = page->focusWidget())
                focused->clearFocus();
            return page;
        });
    EXPECT_TRUE(result.matched) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, NoticeEditGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
