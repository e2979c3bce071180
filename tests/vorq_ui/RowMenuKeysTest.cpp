// Row menus by the keyboard, over the main window as the program assembles it: on the
// consultation list and on the quick replies the Menu key and Shift+F10 open the current
// row's menu under that row, wherever the pointer is, as a right click opens it at the
// pointer. Over the core logged in on the stand-in.
#include "AssembledWindow.h"

#include "Questions.h"
#include "QuickReplyTestKit.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <memory>
#include <utility>

using namespace vorq;

namespace rowmenukeystest {

class RowMenuKeysTest : public AssembledWindowTest
{
protected:
    void SetUp() override
    {
        AssembledWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(customersWrite({"menu1", "menu2"}));
        ASSERT_TRUE(openConsultation("menu1"));
        ASSERT_TRUE(closeNewFeatureNotes()) << "the new-feature notes did not come";
        window->activateWindow();
        ASSERT_TRUE(testsupport::pumpUntil([this] { return QApplication::activeWindow() == window; }));
        // The pointer away from every row.
        QCursor::setPos(window->mapToGlobal(QPoint(window->width() - 5, window->height() - 5)));
    }

    // The menu each key opens on the tree's current row: its entries and where it came.
    struct Opened
    {
        QStringList entries;
        QPoint at;
        // The menu ends at the screen's right edge: Qt moved it in to fit.
        bool keptOnScreen = false;
    };
    static Opened menuBy(TreeWidget* tree, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        auto seen = std::make_shared<Opened>();
        uitest::whenMenu([seen](QMenu* menu) {
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    seen->entries << action->text();
            seen->at = menu->pos();
            seen->keptOnScreen = menu->geometry().right() >= menu->screen()->geometry().right() - 1;
            menu->close();
        });
        QTest::keyClick(tree, key, modifiers);
        testsupport::pumpUntil([seen] { return !seen->entries.isEmpty(); });
        return *seen;
    }

    static QPoint underTheRow(TreeWidget* tree)
    {
        const QRect row = tree->visualRect(tree->currentIndex());
        return tree->viewport()->mapToGlobal(QPoint(row.left(), row.bottom() + 1));
    }

    void expectTheMenuUnderTheRow(TreeWidget* tree)
    {
        for (const auto& key : {std::make_pair(Qt::Key_Menu, Qt::NoModifier), std::make_pair(Qt::Key_F10, Qt::ShiftModifier)}) {
            SCOPED_TRACE(key.first == Qt::Key_Menu ? "Menu" : "Shift+F10");
            const Opened opened = menuBy(tree, key.first, key.second);
            EXPECT_FALSE(opened.entries.isEmpty()) << "no menu";
            const QPoint under = underTheRow(tree);
            EXPECT_EQ(opened.at.y(), under.y()) << "entries " << opened.entries.join('|').toStdString();
            EXPECT_TRUE(opened.at.x() == under.x() || (opened.keptOnScreen && opened.at.x() < under.x()))
                << "the menu at x " << opened.at.x() << ", the row at " << under.x();
            window->activateWindow();
            testsupport::pumpUntil([tree] { return tree->hasFocus(); });
        }
    }
};

// The consultation's row: its menu (remark, add to contacts, …) by the keys.
TEST_F(RowMenuKeysTest, AConsultationsMenuOpensUnderItsRow)
{
    TreeWidget* tree = consultations()->onlineTree();
    tree->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->hasFocus() && tree->currentIndex().isValid(); }));
    expectTheMenuUnderTheRow(tree);
}

// A quick reply's row in the side panel: its group's and its own entries by the keys.
TEST_F(RowMenuKeysTest, AQuickRepliesMenuOpensUnderItsRow)
{
    auto* panel = window->findChild<QuickReplyPanel*>();
    ASSERT_NE(panel, nullptr);
    // The agent's own replies: a group with a phrase, and none of the groups earlier cases
    // left (a second group of its name would be refused).
    ASSERT_TRUE(qrkit::removeAll());
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Greetings"));
    ASSERT_NE(group, 0u);
    ASSERT_EQ(qrkit::addPhrase(1, group, QStringLiteral("Hello, how can I help?")), 1);
    TreeWidget* tree = panel->tree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->isVisible() && tree->nodeCount() > 0; }, 20000));
    tree->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->hasFocus() && tree->currentIndex().isValid(); }));
    // The group first, then a phrase of it.
    expectTheMenuUnderTheRow(tree);
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([tree] { return tree->isExpanded(tree->currentIndex()); })) << "Return opens the group";
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_TRUE(tree->currentIndex().parent().isValid()) << "a phrase is the current row";
    expectTheMenuUnderTheRow(tree);
}

} // namespace rowmenukeystest
