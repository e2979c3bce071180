#include "ControlTestSupport.h"
#include "vorq_ui_base/TabBars.h"
#include "vorq_ui_base/TabData.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace vorq;

namespace {

// An item showing its name, checked when asked.
class LabelledItem : public TabItem
{
public:
    LabelledItem(const QString& name, QWidget* parent, bool checked = false)
        : TabItem(parent)
    {
        setObjectName("NamedItem");
        setAccessibleName(name);
        setProperty("name", name);
        m_checked = checked;
        auto* const layout = new QVBoxLayout(this);
        auto* const label = new QLabel(name, this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        layout->setContentsMargins(0, 0, 0, 0);
    }
};

class NamedVTabBar : public VTabBar
{
public:
    using VTabBar::VTabBar;

protected:
    TabItem* createItem(TabData* data) override
    {
        return data->GetTitle().isEmpty() ? nullptr : new LabelledItem(data->GetTitle(), this, true);
    }
};

// A bar that scrolls by its first shown index.
class ScrollingBar : public HTabBar
{
public:
    using HTabBar::HTabBar;
    void showFrom(int index)
    {
        m_firstShownIndex = index;
        resizeItems();
    }
};

QStringList names(HTabBar& bar)
{
    QStringList all;
    for (int i = 0; i < bar.itemCount(); ++i)
        all << bar.tabItem(i)->property("name").toString();
    return all;
}

class TabBarsTest : public UiTest
{
protected:
    void fill(HTabBar& bar, int count, int checked = -1)
    {
        for (int i = 0; i < count; ++i)
            bar.addTab(new LabelledItem(QString("i%1").arg(i), &bar, i == checked));
    }

    // Drags the item by dx from a point 10 pixels into it.
    static void dragBy(TabItem* item, int dx)
    {
        const QPoint grip(10, 10);
        controls::sendMouse(item, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        controls::sendMouse(item, QEvent::MouseMove, grip + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
        controls::sendMouse(item, QEvent::MouseButtonRelease, grip + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
    }
};

} // namespace

TEST_F(TabBarsTest, ARowOfItemsSharesTheWidth)
{
    HTabBar bar;
    bar.resize(800, 40);
    fill(bar, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar.tabItem(i)->geometry(), QRect(4 + 157 * i, 4, 155, 32)) << i;
    EXPECT_EQ(bar.itemsRightX(), 632 + 154);
    EXPECT_EQ(bar.computeItemWidth(800), 5);

    HTabBar few;
    few.resize(800, 40);
    fill(few, 3);
    EXPECT_EQ(few.tabItem(0)->width(), 164);

    HTabBar many;
    many.resize(800, 40);
    fill(many, 20);
    EXPECT_EQ(many.tabItem(0)->width(), 63);
    EXPECT_FALSE(many.tabItem(11)->isHidden());
    EXPECT_TRUE(many.tabItem(12)->isHidden());
    EXPECT_TRUE(many.tabItem(19)->isHidden());
}

TEST_F(TabBarsTest, ItemsBeforeTheFirstShownIndexAreHidden)
{
    ScrollingBar bar;
    bar.resize(800, 40);
    fill(bar, 5);
    bar.showFrom(2);
    EXPECT_TRUE(bar.tabItem(0)->isHidden());
    EXPECT_TRUE(bar.tabItem(1)->isHidden());
    EXPECT_EQ(bar.tabItem(2)->pos(), QPoint(4, 4));
}

TEST_F(TabBarsTest, NullItemsAndIndexesOutOfRangeChangeNothing)
{
    HTabBar bar;
    bar.resize(800, 40);
    fill(bar, 2);
    EXPECT_EQ(bar.addTab(nullptr), 2);
    EXPECT_EQ(bar.tabItem(2), nullptr);
    EXPECT_EQ(bar.tabItem(-1), nullptr);
    delete bar.tabItem(0);
    bar.resizeItems(); // the deleted item reads as null
    EXPECT_EQ(bar.tabItem(0), nullptr);
    EXPECT_EQ(bar.tabItem(1)->pos(), QPoint(170, 4));
    bar.deleteAllItems();
    EXPECT_EQ(bar.itemCount(), 0);
    EXPECT_EQ(bar.itemsRightX(), 0);
}

TEST_F(TabBarsTest, OnlyTheCheckedItemIsDraggedAndSwapsPastTwoThirds)
{
    HTabBar bar;
    bar.resize(800, 40);
    fill(bar, 5, 2);
    bar.show();
    const QStringList start{"i0", "i1", "i2", "i3", "i4"};

    dragBy(bar.tabItem(1), -120); // unchecked
    EXPECT_EQ(names(bar), start);
    EXPECT_EQ(bar.tabItem(1)->pos(), QPoint(161, 4));

    // Item 2 at 318; its left edge at 318 - 100 = 218 lies past the first third of item 1.
    dragBy(bar.tabItem(2), -100);
    EXPECT_EQ(names(bar), start);
    EXPECT_EQ(bar.tabItem(2)->pos(), QPoint(318, 4));

    // At 318 - 130 = 188, within the first third of item 1 (161 to 212): they swap.
    dragBy(bar.tabItem(2), -130);
    EXPECT_EQ(names(bar), QStringList({"i0", "i2", "i1", "i3", "i4"}));
    EXPECT_EQ(bar.tabItem(1)->pos(), QPoint(161, 4));
    EXPECT_EQ(bar.tabItem(2)->pos(), QPoint(318, 4));
}

TEST_F(TabBarsTest, AColumnOfItems)
{
    NamedVTabBar bar;
    bar.resize(100, 300);
    std::vector<std::unique_ptr<TabData>> records;
    for (const char* title : {"a", "b", "", "c", "d"}) {
        records.push_back(std::make_unique<TabData>());
        records.back()->SetTitle(title);
        bar.addTab(records.back().get());
    }
    EXPECT_EQ(bar.addTab(nullptr), 4);
    const QList<TabItem*> items = bar.findChildren<TabItem*>();
    ASSERT_EQ(items.size(), 4);
    QList<QRect> places;
    for (TabItem* item : items)
        places.append(item->geometry());
    std::sort(places.begin(), places.end(), [](const QRect& a, const QRect& b) { return a.y() < b.y(); });
    EXPECT_EQ(places, QList<QRect>({QRect(4, 0, 80, 50), QRect(4, 52, 80, 50), QRect(4, 104, 80, 50),
                                    QRect(4, 156, 80, 50)}));
}

TEST_F(TabBarsTest, TabsAddedLateAreReachedByTabWhereTheBarIs)
{
    // The window is made first, as the title bar is before the accounts come: Tab meets the
    // tabs between what comes before the bar and what comes after it.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QPushButton("Before", &window);
    auto* bar = new HTabBar(&window);
    bar->setFixedHeight(40);
    auto* after = new QPushButton("After", &window);
    layout->addWidget(before);
    layout->addWidget(bar);
    layout->addWidget(after);
    window.resize(600, 200);
    fill(*bar, 2);
    QList<QWidget*> walk;
    for (QWidget* at = before->nextInFocusChain(); at && at != before; at = at->nextInFocusChain())
        if (at == after || qobject_cast<TabItem*>(at))
            walk << at;
    ASSERT_EQ(walk.size(), 3);
    EXPECT_EQ(walk.at(0), bar->tabItem(0));
    EXPECT_EQ(walk.at(1), bar->tabItem(1));
    EXPECT_EQ(walk.at(2), after);
}
