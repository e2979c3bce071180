// The chat head by the keyboard, over the main window as the program assembles it: the
// customer's business tag is a Tab stop of the head, shows its "business" placeholder
// while the keyboard is on it, and Space or Return opens the tag popup, which Escape
// closes with the keyboard back on the tag. Over the core logged in on the stand-in.
#include "AssembledWindow.h"

#include "common/Languages.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaHeadWidget.h"
#include "vorq_ui/reception/chat/ReceptionChatUserWidget.h"
#include "vorq_ui/reception/mark/BizTagWidget.h"

#include <QApplication>
#include <QTest>

#include <memory>

using namespace vorq;

namespace chatheadkeystest {

QString nameOf(const QWidget* widget)
{
    return widget ? QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName()
                  : QStringLiteral("nothing");
}

class ChatHeadKeysTest : public AssembledWindowTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            m_chinese = std::make_unique<testsupport::InChinese>();
        AssembledWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(testsupport::pumpUntil([] { return fromCore<&VORQCore::waiterService>()->isVenderInBizTagWhiteList(); },
                                           20000));
        ASSERT_TRUE(customersWrite({"head1"}));
        ASSERT_TRUE(openConsultation("head1"));
        ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
    }

    void TearDown() override
    {
        BizTagWidget::closeWidget();
        AssembledWindowTest::TearDown();
        m_chinese.reset();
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

private:
    std::unique_ptr<testsupport::InChinese> m_chinese;
};

// From the data strip's button before the head, Tab reaches the tag before the head's
// buttons; the placeholder shows while the keyboard is on it; Space opens the popup,
// Escape closes it, and Return opens it again.
TEST_P(ChatHeadKeysTest, TheBusinessTagIsAStopAndOpensItsPopupByKeys)
{
    auto* head = window->findChild<ReceptionChatAreaHeadWidget*>();
    ASSERT_NE(head, nullptr);
    BizTagAreaWidget* tag = head->findChild<BizTagAreaWidget*>();
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([tag] { return tag->focusPolicy() & Qt::TabFocus; }))
        << "the tag takes no keyboard while the customer may be tagged";
    QWidget* before = window->findChild<QWidget*>(QStringLiteral("ExpandDataBtn"));
    ASSERT_NE(before, nullptr);
    before->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([before] { return before->hasFocus(); }));
    QWidget* now = press(Qt::Key_Tab);
    ASSERT_EQ(now, tag) << "Tab from the data strip went to " << nameOf(now).toStdString();
    EXPECT_GT(tag->width(), 0) << "the placeholder shows while the keyboard is on the tag";
    EXPECT_FALSE(tag->accessibleName().isEmpty());

    QTest::keyClick(tag, Qt::Key_Space);
    ASSERT_TRUE(testsupport::pumpUntil([] { return BizTagWidget::isShowing(); })) << "Space opened no popup";
    QWidget* popup = BizTagWidget::instance();
    ASSERT_TRUE(testsupport::pumpUntil([popup] { return QApplication::activeWindow() == popup; }))
        << "the popup takes the keyboard";
    press(Qt::Key_Escape);
    ASSERT_TRUE(testsupport::pumpUntil([] { return !BizTagWidget::isShowing(); })) << "Escape closes the popup";
    EXPECT_TRUE(testsupport::pumpUntil([tag] { return QApplication::focusWidget() == tag; }))
        << "the keyboard is back on the tag, not on " << nameOf(QApplication::focusWidget()).toStdString();
    QTest::keyClick(tag, Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([] { return BizTagWidget::isShowing(); })) << "Return opened no popup";
}

INSTANTIATE_TEST_SUITE_P(Languages, ChatHeadKeysTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "zh" : "en"; });

} // namespace chatheadkeystest
