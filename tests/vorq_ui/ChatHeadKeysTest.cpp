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
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <map>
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

    // The pointer rests in the screen's far corner: the popup comes up at the tag, not there.
    const QRect screen = tag->screen()->geometry();
    QCursor::setPos(screen.bottomRight() - QPoint(2, 2));
    QTest::keyClick(tag, Qt::Key_Space);
    ASSERT_TRUE(testsupport::pumpUntil([] { return BizTagWidget::isShowing(); })) << "Space opened no popup";
    QWidget* popup = BizTagWidget::instance();
    ASSERT_TRUE(testsupport::pumpUntil([popup] { return QApplication::activeWindow() == popup; }))
        << "the popup takes the keyboard";
    const QPoint under = tag->mapToGlobal(QPoint(0, tag->height()));
    EXPECT_LE((popup->frameGeometry().topLeft() - under).manhattanLength(), DpiTool::scaleDefault(50))
        << "the popup at " << popup->frameGeometry().x() << "," << popup->frameGeometry().y() << ", the tag's corner at "
        << under.x() << "," << under.y();
    press(Qt::Key_Escape);
    ASSERT_TRUE(testsupport::pumpUntil([] { return !BizTagWidget::isShowing(); })) << "Escape closes the popup";
    EXPECT_TRUE(testsupport::pumpUntil([tag] { return QApplication::focusWidget() == tag; }))
        << "the keyboard is back on the tag, not on " << nameOf(QApplication::focusWidget()).toStdString();
    QTest::keyClick(tag, Qt::Key_Return);
    EXPECT_TRUE(testsupport::pumpUntil([] { return BizTagWidget::isShowing(); })) << "Return opened no popup";
}

// The tag the arrows are on is drawn as such: in the popup opened by keys, the row the
// keyboard's Down is on looks other than it does once the arrows have left it (the rows
// looked the same, so an agent set tags blind).
TEST_P(ChatHeadKeysTest, TheTagTheArrowsAreOnIsDrawnApart)
{
    auto* head = window->findChild<ReceptionChatAreaHeadWidget*>();
    ASSERT_NE(head, nullptr);
    BizTagAreaWidget* tag = head->findChild<BizTagAreaWidget*>();
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([tag] { return tag->focusPolicy() & Qt::TabFocus; }));
    tag->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tag, Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([] { return BizTagWidget::isShowing(); }));
    QWidget* popup = BizTagWidget::instance();
    ASSERT_TRUE(testsupport::pumpUntil([popup] { return QApplication::activeWindow() == popup; }));
    auto* tree = popup->findChild<TreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->nodeCount() >= 2; })) << tree->nodeCount();
    for (int i = 0; i < 6 && QApplication::focusWidget() != tree; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tree) << "Tab never reached the tags";
    press(Qt::Key_Down);
    testsupport::pumpFor(100);
    const QModelIndex current = tree->currentIndex();
    ASSERT_TRUE(current.isValid());
    const QRect row(tree->viewport()->mapTo(popup, tree->visualRect(current).topLeft()), tree->visualRect(current).size());
    const QImage on = popup->grab(row).toImage();
    press(current.row() > 0 ? Qt::Key_Up : Qt::Key_Down);
    testsupport::pumpFor(100);
    ASSERT_NE(tree->currentIndex(), current) << "the arrow moved nowhere";
    const QImage past = popup->grab(row).toImage();
    ASSERT_EQ(on.size(), past.size());
    int differing = 0;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            differing += on.pixel(x, y) != past.pixel(x, y);
    EXPECT_GT(differing, on.width()) << "the current tag looks as the others do";
}

// Down in the tag popup's search goes to its tags, on the first; Tab is not needed to
// reach them, and the arrows then walk them.
TEST_P(ChatHeadKeysTest, DownInTheTagPopupsSearchGoesToItsTags)
{
    auto* head = window->findChild<ReceptionChatAreaHeadWidget*>();
    ASSERT_NE(head, nullptr);
    BizTagAreaWidget* tag = head->findChild<BizTagAreaWidget*>();
    ASSERT_NE(tag, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([tag] { return tag->focusPolicy() & Qt::TabFocus; }));
    tag->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tag, Qt::Key_Space);
    ASSERT_TRUE(testsupport::pumpUntil([] { return BizTagWidget::isShowing(); }));
    QWidget* popup = BizTagWidget::instance();
    ASSERT_TRUE(testsupport::pumpUntil([popup] { return QApplication::activeWindow() == popup; }));
    auto* tree = popup->findChild<TreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->nodeCount() >= 2; })) << tree->nodeCount();
    QWidget* search = popup->findChild<QWidget*>(QStringLiteral("BizTagSearchFrame"));
    ASSERT_NE(search, nullptr);
    // The search's field, by Shift+Tab from the tags when the popup opened elsewhere.
    for (int i = 0; i < 6 && !(QApplication::focusWidget() && search->isAncestorOf(QApplication::focusWidget())); ++i)
        press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(QApplication::focusWidget() && search->isAncestorOf(QApplication::focusWidget()))
        << "the keyboard is on " << nameOf(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(press(Qt::Key_Down), tree) << "Down in the search went to " << nameOf(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(tree->currentIndex().row(), 0) << "Down landed on no tag";
    press(Qt::Key_Down);
    EXPECT_EQ(tree->currentIndex().row(), 1) << "the arrows do not walk the tags";
    EXPECT_EQ(QApplication::focusWidget(), tree);
}

// Return on the reception's push buttons presses them as Space does (out of dialogs they
// took Space alone): the data strip's expand, the left bar's Find, the head's transfer,
// to-do and report buttons each click once on either key and open the same window or menu.
TEST_P(ChatHeadKeysTest, ReturnPressesTheReceptionsButtonsAsSpaceDoes)
{
    for (const char* name : {"ExpandDataBtn", "LeftBarSearch", "RelayBtn", "TodoBtn", "TipOffBtn"}) {
        SCOPED_TRACE(name);
        auto* button = window->findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(testsupport::pumpUntil([button] { return button->isVisible() && button->isEnabled(); }));
        std::map<Qt::Key, std::pair<int, QStringList>> pressed;
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            window->activateWindow();
            ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
            button->setFocus(Qt::TabFocusReason);
            QSet<QWidget*> before;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    before << top;
            // What the key opens, closed again, from inside the loop of a menu or dialog.
            auto opened = std::make_shared<QStringList>();
            QTimer closer;
            closer.setInterval(20);
            QObject::connect(&closer, &QTimer::timeout, [before, opened] {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (!top->isVisible() || before.contains(top) || top->inherits("QTipLabel") || top->inherits("vorq::Toast"))
                        continue;
                    *opened << QString::fromLatin1(top->metaObject()->className());
                    if (auto* dialog = qobject_cast<QDialog*>(top))
                        dialog->reject();
                    else
                        top->close();
                }
            });
            closer.start();
            int clicks = 0;
            const QMetaObject::Connection counting =
                QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
            QTimer::singleShot(0, button, [button, key] { QTest::keyClick(button, key); });
            testsupport::pumpUntil([&clicks] { return clicks > 0; }, 2000);
            testsupport::pumpFor(400);
            closer.stop();
            QObject::disconnect(counting);
            pressed[key] = {clicks, *opened};
        }
        EXPECT_EQ(pressed[Qt::Key_Space].first, 1) << "Space did not press it";
        EXPECT_EQ(pressed[Qt::Key_Return].first, 1) << "Return did not press it";
        EXPECT_EQ(pressed[Qt::Key_Return].second, pressed[Qt::Key_Space].second);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ChatHeadKeysTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "zh" : "en"; });

} // namespace chatheadkeystest
