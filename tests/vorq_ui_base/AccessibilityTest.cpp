/*
 * Checks what a screen reader is told about push buttons, tree rows and widgets that hold a page,
 * by asking Qt's accessibility interfaces as a reader would. The fixture runs the accessibility
 * setup before a test builds its widgets, and small helpers fetch an object's interface and its
 * action names. For the tree, a delegate supplies the row texts and writes the clicks it hears
 * into a list shared with the test, so a press made through accessibility can be compared with a
 * real click. Effects of actions are waited for by pumping the event loop, while names, roles and
 * states are read directly.
 */
#include "UiTestSupport.h"

#include "common/TestSupport.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

using namespace vorq;

namespace {

const int kLeaf = 0;

// Qt makes the interface on the first query and keeps it for the object, so callers must not
// delete the result, and asking again gives the same pointer.
QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A missing interface and one without actions both give an empty list, so a check on the names
// fails cleanly instead of dereferencing null.
QStringList actionsOf(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
    return actions ? actions->actionNames() : QStringList();
}

// Draws nothing; the rows' texts are the delegate's.
class SilentCell : public ITreeCell
{
public:
    void setNode(TreeNode* node) override { boundNode = node; }
    void resetNode() override { boundNode = nullptr; }
    int drawNode(TreeNode*, QPainter* painter, const TreeCellOption& option) override
    {
        painter->fillRect(option.rect, Qt::white);
        return 0;
    }
    // No spot of the cell is an area of its own; the tree test expects this same -1 as the area of
    // a row's click.
    int hitTest(TreeNode*, const QPoint&, const QRect&) override { return -1; }
    QString tooltipText(int) override { return QString(); }
};

// Says "<key> row" of a row and records the clicks it hears.
class ClickDelegate : public ITreeDelegate
{
public:
    // The list is shared because the delegate is handed to the tree; the test reads the clicks
    // through its own pointer and needs none to the delegate.
    explicit ClickDelegate(std::shared_ptr<QStringList> clicks)
        : m_clicks(std::move(clicks))
    {
    }
    int cellHeight() override { return 30; }
    QSize cellSizeHint(TreeNode*, const QRect& rect) override { return QSize(rect.width(), 30); }
    Cell createCell(TreeNode*) override { return std::make_shared<SilentCell>(); }
    Qt::ItemFlags nodeFlags(TreeNode*) override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }
    void releaseNodeData(int, void*) override {}
    QString accessibleText(TreeNode* node, ITreeCell*) const override { return node->nodeKey() + " row"; }
    // Key and area make one entry: a click on the body of cust2 is recorded as "cust2 -1".
    void leftClicked(Cell, TreeNode* node, int area) override
    {
        *m_clicks << QString("%1 %2").arg(node->nodeKey()).arg(area);
    }

private:
    std::shared_ptr<QStringList> m_clicks;
};

// The children hang under the group and are not top-level rows, so they count in the view's tree
// only through their group.
TreeNode* groupOf(const QString& key, const QStringList& children)
{
    auto* group = new TreeNode(TreeNode::kGroupType, key, nullptr);
    for (const QString& child : children)
        group->appendChild(new TreeNode(kLeaf, child, nullptr));
    return group;
}

class AccessibilityTest : public UiTest
{
protected:
    // Qt keeps the first interface it made for an object, so the setup has to come before a test
    // asks about its widgets.
    void SetUp() override
    {
        UiTest::SetUp();
        Accessibility::install();
    }
};

} // namespace

TEST_F(AccessibilityTest, AButtonIsNamedByItsCaptionElseItsTooltipAndHasTheRoleOfWhatItDoes)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* icon = new PushButton(&panel);
    icon->setToolTip("<b>send image</b>");
    // A single & marks a shortcut letter and && stands for a literal one, so the expected name is
    // "Save & close". With a caption present, the tooltip moves to the description.
    auto* caption = new PushButton("&Save && close", &panel);
    caption->setToolTip("Saves the phrase");
    // Neither caption nor tooltip: the name stays empty, but the role is still that of a button.
    auto* plain = new PushButton(&panel);
    auto* picture = new PushButton(&panel);
    picture->setToolTip("arrow");
    // Both settings together make this a graphic without actions: neither mouse nor keyboard can
    // reach it. The next button has just the first of them.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setFocusPolicy(Qt::NoFocus);
    // Transparent for the mouse, but the keyboard stops at it: a button.
    auto* keyed = new PushButton(&panel);
    keyed->setToolTip("open the list");
    keyed->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The group is exclusive by default, so checking one tab unchecks the other. Membership is
    // also what sets the tabs apart from the lone checkable button below, which is expected as a
    // check box. The group does not own the buttons; the panel does.
    QButtonGroup tabs;
    auto* firstTab = new PushButton("Person", &panel);
    auto* secondTab = new PushButton("Group", &panel);
    for (PushButton* tab : {firstTab, secondTab}) {
        tab->setCheckable(true);
        tabs.addButton(tab);
    }
    firstTab->setChecked(true);
    auto* toggle = new PushButton(&panel);
    toggle->setCheckable(true);
    toggle->setToolTip("mute");
    auto* box = new QCheckBox("Remember password", &panel);
    // The element type is spelled out because the list mixes PushButton and QCheckBox pointers,
    // from which no common type would be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{icon, caption, plain, picture, keyed, firstTab, secondTab, toggle, box})
        layout->addWidget(widget);
    panel.show();

    // The description is expected empty where the tooltip already served as the name, so a reader
    // does not say the same text twice.
    struct Case
    {
        QWidget* widget;
        QString name;
        QString description;
        QAccessible::Role role;
        QStringList actions;
    };
    const Case cases[] = {
        {icon, "send image", "", QAccessible::PushButton, {QAccessibleActionInterface::pressAction()}},
        {caption, "Save & close", "Saves the phrase", QAccessible::PushButton, {QAccessibleActionInterface::pressAction()}},
        {plain, "", "", QAccessible::PushButton, {QAccessibleActionInterface::pressAction()}},
        {picture, "arrow", "", QAccessible::Graphic, {}},
        {keyed, "open the list", "", QAccessible::PushButton, {QAccessibleActionInterface::pressAction()}},
        {firstTab, "Person", "", QAccessible::PageTab, {QAccessibleActionInterface::toggleAction()}},
        {toggle, "mute", "", QAccessible::CheckBox, {QAccessibleActionInterface::toggleAction()}},
        // Qt's own interface says all of a check box.
        {box, "Remember password", "", QAccessible::CheckBox, {QAccessibleActionInterface::toggleAction()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* iface = accessibleOf(c.widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(iface->text(QAccessible::Description), c.description);
        EXPECT_EQ(iface->role(), c.role);
        QStringList actions = actionsOf(iface);
        // Qt offers a focus action on widgets that accept focus; it is taken out so that the table
        // compares just press and toggle.
        actions.removeAll(QAccessibleActionInterface::setFocusAction());
        EXPECT_EQ(actions, c.actions);
    }
    EXPECT_TRUE(accessibleOf(firstTab)->state().checked);
    EXPECT_FALSE(accessibleOf(secondTab)->state().checked);

    // The name follows the tooltip, as a language change sets it again.
    icon->setToolTip("发送图片");
    EXPECT_EQ(accessibleOf(icon)->text(QAccessible::Name), "发送图片");

    // The actions do what a click does: a press clicks, a toggle switches the tab.
    QSignalSpy clicked(icon, &QAbstractButton::clicked);
    accessibleOf(icon)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return clicked.count() == 1; }));
    accessibleOf(secondTab)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    // Both halves matter: the toggle must go through the exclusive group, which releases the first
    // tab.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return secondTab->isChecked() && !firstTab->isChecked(); }));
    QSignalSpy keyedClicked(keyed, &QAbstractButton::clicked);
    accessibleOf(keyed)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return keyedClicked.count() == 1; }));
    // A picture and a disabled button do nothing.
    QSignalSpy pictureClicked(picture, &QAbstractButton::clicked);
    // The action is called although the picture does not list it, since a reader could still ask
    // for it.
    accessibleOf(picture)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    icon->setEnabled(false);
    EXPECT_TRUE(actionsOf(accessibleOf(icon)).filter(QAccessibleActionInterface::pressAction()).isEmpty());
    accessibleOf(icon)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time
    // in which a late click would show up.
    testsupport::pumpFor(300);
    EXPECT_EQ(pictureClicked.count(), 0);
    // The one click is the press made earlier, while the button was enabled.
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(AccessibilityTest, TreeRowsAreNamedItemsWhosePressDoesWhatAClickDoes)
{
    auto clicks = std::make_shared<QStringList>();
    TreeWidget tree(new ClickDelegate(clicks));
    tree.resize(240, 300);
    // Three top-level rows: cust1, the group team and cust2. The phrase inside team is not among
    // the view's three children.
    tree.replaceNodes({new TreeNode(kLeaf, "cust1", nullptr), groupOf("team", {"phrase"}),
                       new TreeNode(kLeaf, "cust2", nullptr)},
                      false);
    tree.show();

    QAccessibleInterface* view = accessibleOf(&tree);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::Tree);
    ASSERT_EQ(view->childCount(), 3);
    QAccessibleInterface* first = view->child(0);
    QAccessibleInterface* group = view->child(1);
    ASSERT_TRUE(first && group);
    EXPECT_EQ(first->text(QAccessible::Name), "cust1 row");
    EXPECT_EQ(first->role(), QAccessible::TreeItem);
    EXPECT_EQ(first->parent(), view);
    EXPECT_EQ(view->indexOfChild(group), 1);
    // Asked again, the same interface answers.
    EXPECT_EQ(view->child(0), first);
    EXPECT_EQ(QAccessible::uniqueId(view->child(0)), QAccessible::uniqueId(first));
    // A row's rectangle is in screen coordinates, as childAt expects, so looking up its centre
    // must lead back to the same row.
    EXPECT_EQ(view->childAt(first->rect().center().x(), first->rect().center().y()), first);

    // A closed group has no rows on the screen; its press opens it, as a click does.
    EXPECT_TRUE(group->state().expandable);
    EXPECT_TRUE(group->state().collapsed);
    EXPECT_EQ(group->childCount(), 0);
    group->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The group's child count doubles as the sign that it opened: it goes from 0 to 1 once its
    // phrase is on the screen.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return group->childCount() == 1; }));
    EXPECT_TRUE(group->state().expanded);
    QAccessibleInterface* phrase = group->child(0);
    ASSERT_NE(phrase, nullptr);
    EXPECT_EQ(phrase->text(QAccessible::Name), "phrase row");
    EXPECT_EQ(phrase->parent(), group);
    // Opening the group is the tree's own doing; the delegate must not hear it as a row click.
    EXPECT_TRUE(clicks->isEmpty()) << clicks->join(", ").toStdString();

    // A row's press is the click on its body: it becomes the current row and the delegate hears it.
    QAccessibleInterface* last = view->child(2);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->state().selected);
    ASSERT_EQ(actionsOf(last), QStringList{QAccessibleActionInterface::pressAction()});
    last->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !clicks->isEmpty(); }));
    EXPECT_EQ(*clicks, QStringList{"cust2 -1"});
    EXPECT_TRUE(last->state().selected);
    EXPECT_FALSE(first->state().selected);

    // A rebuild ends the old rows' interfaces; the new rows are read afresh.
    const QAccessible::Id old = QAccessible::uniqueId(first);
    tree.replaceNodes({new TreeNode(kLeaf, "cust3", nullptr)}, false);
    EXPECT_EQ(QAccessible::accessibleInterface(old), nullptr);
    ASSERT_EQ(view->childCount(), 1);
    EXPECT_EQ(view->child(0)->text(QAccessible::Name), "cust3 row");
    // An index past the last row gives null; index 1 was the group before the rebuild.
    EXPECT_EQ(view->child(1), nullptr);
}

// A web page's engine says its page shows wherever its widget is: the widget that holds it
// gives the reader its children only while it is on the screen. (That the reader is told
// when they come and go, the reader's own test hears.)
TEST_F(AccessibilityTest, APageHolderGivesItsPageToTheReaderOnlyWhileOnTheScreen)
{
    // A stack shows one page at a time, so switching its current widget takes the holder off the
    // screen without destroying it.
    QStackedWidget pages;
    auto* holder = new QWidget;
    Accessibility::holdsPage(holder);
    // A plain label plays the page; what is tested is the holder's answer about its children,
    // whatever they are.
    auto* page = new QLabel(QStringLiteral("page"), holder);
    (new QVBoxLayout(holder))->addWidget(page);
    auto* other = new QWidget;
    pages.addWidget(holder);
    pages.addWidget(other);
    pages.show();

    // This one pointer is used through all the switches below, so the interface has to work out
    // its children at each call and not remember them.
    QAccessibleInterface* reader = accessibleOf(holder);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->childCount(), 1);
    EXPECT_EQ(reader->child(0), accessibleOf(page));
    EXPECT_EQ(reader->indexOfChild(accessibleOf(page)), 0);

    // Another page over it: the holder stays, saying it is hidden, with nothing under it.
    pages.setCurrentWidget(other);
    EXPECT_EQ(accessibleOf(&pages)->childCount(), 2);
    EXPECT_TRUE(reader->state().invisible);
    EXPECT_EQ(reader->childCount(), 0);
    EXPECT_EQ(reader->child(0), nullptr);
    // The label still has an interface of its own; it is the holder that stops counting it, so the
    // index goes from 0 to -1.
    EXPECT_EQ(reader->indexOfChild(accessibleOf(page)), -1);

    // On the screen again: the page is back.
    pages.setCurrentWidget(holder);
    ASSERT_EQ(reader->childCount(), 1);
    EXPECT_EQ(reader->child(0), accessibleOf(page));
}
