#include "Questions.h"
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/face/EmojiBaseWidget.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/setting/InviteCommentsDialog.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using vorq::EmojiMainWidget;
using vorq::InviteCommentsDialog;

namespace {

using uitest::TipCatcher;

class InviteCommentsDialogTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (!HasFatalFailure())
            m_found = storedMessage();
    }
    // A confirmed text is the shop's: the later cases' settings pages show the one found.
    void TearDown() override
    {
        EmojiMainWidget::closeEmojiWidget();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!m_found || storedMessage() == *m_found)
            return;
        auto stored = std::make_shared<int>(0);
        const auto waiter = VORQCore::shareInstance()->waiterService();
        waiter->settingInviteMessage(*m_found, [stored](int code) { *stored = code; });
        EXPECT_TRUE(testsupport::pumpUntil([&] { return *stored == 1 && storedMessage() == *m_found; }, 10000))
            << "the invitation was not put back: " << storedMessage().toStdString();
    }

    static std::unique_ptr<InviteCommentsDialog> open(const QString& text)
    {
        auto dialog = std::make_unique<InviteCommentsDialog>(QStringLiteral("Invite comments settings"));
        dialog->setContent(text);
        dialog->show();
        return dialog;
    }

    static void confirm(InviteCommentsDialog& dialog)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("confirmBtn")), Qt::LeftButton);
    }

    static QString storedMessage()
    {
        return VORQCore::shareInstance()->waiterService()->inviteMessage();
    }

private:
    std::optional<QString> m_found;
};

TEST_F(InviteCommentsDialogTest, LengthsFromOneToFiftyAreStored)
{
    struct Row
    {
        QString text;
        bool stored;
        QString tip;
    };
    const std::vector<Row> rows = {
        {QString(50, 'a'), true, QString()},
        {QString(51, 'b'), false, QStringLiteral("The text is longer than 50 characters")},
        {QStringLiteral("   "), true, QString()},
        {QString(), false, QStringLiteral("Enter the text")},
        {QString(50000, 'c'), false, QStringLiteral("The text is longer than 50 characters")},
    };
    for (const Row& row : rows) {
        TipCatcher tips;
        auto dialog = open(row.text);
        EXPECT_EQ(dialog->size(), vorq::DpiTool::scaleDefault(QSize(540, 254)));
        QSignalSpy stored(dialog.get(), &InviteCommentsDialog::sigSetSuccessed);
        confirm(*dialog);
        if (row.stored) {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return stored.count() == 1; }, 10000)) << row.text.size();
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_TRUE(testsupport::pumpUntil([&] { return storedMessage() == row.text; }, 5000))
                << storedMessage().toStdString();
        } else {
            testsupport::pumpFor(100);
            EXPECT_EQ(stored.count(), 0);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(tips.texts().contains(row.tip)) << row.text.size();
            EXPECT_EQ(dialog->findChild<vorq::CountTextEdit*>()->getContent().size(), row.text.size())
                << "the text stays";
        }
    }
}

TEST_F(InviteCommentsDialogTest, TheSecondPickerReplacesTheFirstAndAnEmojiCountsItsText)
{
    auto dialog = open(QString());
    auto* face = dialog->findChild<vorq::PushButton*>(QStringLiteral("AddFace"));
    ASSERT_NE(face, nullptr);
    QTest::mouseClick(face, Qt::LeftButton);
    QPointer<EmojiMainWidget> first = EmojiMainWidget::openWidget();
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(face, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EmojiMainWidget* second = EmojiMainWidget::openWidget();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    int pickers = 0;
    for (QWidget* w : QApplication::allWidgets())
        pickers += qobject_cast<EmojiMainWidget*>(w) ? 1 : 0;
    EXPECT_EQ(pickers, 1);
    ASSERT_TRUE(testsupport::pumpUntil([second] { return second->currentPage(); }, 20000));
    const QList<vorq::EmojiItem*> items = second->currentPage()->findChildren<vorq::EmojiItem*>();
    ASSERT_FALSE(items.isEmpty());
    const QString code = items.front()->code();
    ASSERT_GT(code.size(), 1);
    QTest::mouseClick(items.front(), Qt::LeftButton);
    auto* editor = dialog->findChild<vorq::CountTextEdit*>();
    EXPECT_EQ(editor->getContent().size(), code.size()) << editor->getContent().toStdString();
}

} // namespace
