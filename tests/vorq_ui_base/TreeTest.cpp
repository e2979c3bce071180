#include "ControlTestSupport.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_base/LogCapture.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_base/tree/ITreeDelegate.h"
#include "vorq_ui_base/FocusMark.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeText.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QBackingStore>
#include <QCursor>
#include <QFontMetrics>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

using namespace vorq;

namespace {

const int kLeaf = 0;

// The application's record behind a node.
struct NodeRecord
{
    QString name;
};

QString nameOf(const TreeNode* node)
{
    return node->userData ? static_cast<NodeRecord*>(node->userData)->name : node->nodeKey();
}

// What the cells and the delegate were asked, shared with cells that outlive a test's
// checks.
struct Log
{
    QStringList calls;
    QStringList released;
    // The rows drawn hovered, and the mouse the last row drawn was told.
    QStringList hovered;
    QPoint cursor;
    int liveCells = 0;
    int resets = 0;

    QStringList take()
    {
        QStringList taken = calls;
        calls.clear();
        return taken;
    }
    // What the delegate was told, without the cells' binding and drawing.
    QStringList takeTold()
    {
        QStringList told;
        for (const QString& call : take()) {
            if (!call.startsWith("set ") && !call.startsWith("draw ") && !call.startsWith("reset "))
                told << call;
        }
        return told;
    }
};

// Draws the name it was bound to; its left half is area 0, the right half no area.
class RecordingCell : public ITreeCell
{
public:
    explicit RecordingCell(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
        ++m_log->liveCells;
    }
    ~RecordingCell() override { --m_log->liveCells; }

    void setNode(TreeNode* node) override
    {
        boundNode = node;
        m_name = nameOf(node);
        m_log->calls << "set " + m_name;
    }
    void resetNode() override
    {
        // Reads the node: it must still be alive.
        m_log->calls << "reset " + (boundNode ? nameOf(boundNode) : QString());
        ++m_log->resets;
        boundNode = nullptr;
    }
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override
    {
        m_log->calls << "draw " + m_name;
        if (option.hovered)
            m_log->hovered << m_name;
        m_log->cursor = option.cursorPos;
        const bool group = node->nodeType() == TreeNode::kGroupType;
        QColor background = option.hovered ? QColor("#E6F4FF") : QColor(Qt::white);
        if (option.selected)
            background = QColor("#BAE0FF");
        painter->fillRect(option.rect, background);
        painter->setPen(QColor("#1D2129"));
        // Design sizes, as the program's cells lay out at the density in use.
        const int indent = controls::s(12) * (node->nodeLevel() - 1);
        QRect text = option.rect.adjusted(controls::s(10) + indent, 0, -controls::s(10), 0);
        if (group) {
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, option.expanded ? "v" : ">");
            text.adjust(controls::s(16), 0, 0, 0);
        }
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, m_name);
        return 0;
    }
    int hitTest(TreeNode*, const QPoint& pos, const QRect& rect) override
    {
        return pos.x() < rect.center().x() ? 0 : -1;
    }
    QString tooltipText(int area) override { return QString::number(area); }

private:
    std::shared_ptr<Log> m_log;
    QString m_name;
};

class RecordingDelegate : public ITreeDelegate
{
public:
    RecordingDelegate(std::shared_ptr<Log> log, int rowHeight)
        : m_log(std::move(log))
        , m_rowHeight(rowHeight)
    {
    }

    int cellHeight() override { return m_rowHeight; }
    QSize cellSizeHint(TreeNode*, const QRect& rect) override { return QSize(rect.width(), controls::s(32)); }
    Cell createCell(TreeNode*) override { return std::make_shared<RecordingCell>(m_log); }
    Qt::ItemFlags nodeFlags(TreeNode*) override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }
    void releaseNodeData(int, void* data) override { m_log->released << static_cast<NodeRecord*>(data)->name; }
    // As the row draws it.
    QString accessibleText(TreeNode* node, ITreeCell*) const override { return nameOf(node); }
    void hoverProcess(Cell, TreeNode* node, int area, const QRect&) override
    {
        m_log->calls << QString("hover %1 %2").arg(nameOf(node)).arg(area);
    }
    void hoverLeave() override { m_log->calls << "leave"; }
    void leftClicked(Cell, TreeNode* node, int area) override
    {
        m_log->calls << QString("left %1 %2").arg(nameOf(node)).arg(area);
    }
    void rightClicked(Cell, TreeNode* node, int area) override
    {
        m_log->calls << QString("right %1 %2").arg(nameOf(node)).arg(area);
    }
    void curNodeChanged(TreeNode* node) override { m_log->calls << "current " + nameOf(node); }
    void escEventAction(TreeNode* node) override { m_log->calls << "escape " + nameOf(node); }
    void doubleClicked(Cell, TreeNode* node) override { m_log->calls << "double " + nameOf(node); }

private:
    std::shared_ptr<Log> m_log;
    int m_rowHeight;
};

// A cell that follows what its node's key names: it outlives a rebuild.
class KeyedCell : public RecordingCell
{
public:
    using RecordingCell::RecordingCell;
    bool rebindsByKey() const override { return true; }
    void nodeDropped() override
    {
        // The node is about to go: it is forgotten here, never read again.
        boundNode = nullptr;
    }
};

class KeyedDelegate : public RecordingDelegate
{
public:
    KeyedDelegate(std::shared_ptr<Log> log, int rowHeight)
        : RecordingDelegate(log, rowHeight)
        , m_cellLog(std::move(log))
    {
    }
    Cell createCell(TreeNode*) override { return std::make_shared<KeyedCell>(m_cellLog); }

private:
    std::shared_ptr<Log> m_cellLog;
};

const int kTall = 2;

// Rows of kTall are 48 high, the others 32; counts the rows it is asked to size.
class TypedHeightsDelegate : public RecordingDelegate
{
public:
    TypedHeightsDelegate(std::shared_ptr<Log> log, bool followsType)
        : RecordingDelegate(std::move(log), 32)
        , m_followsType(followsType)
    {
    }
    QSize cellSizeHint(TreeNode* node, const QRect& rect) override
    {
        ++sized;
        return QSize(rect.width(), node && node->nodeType() == kTall ? 48 : 32);
    }
    bool heightFollowsType() const override { return m_followsType; }

    int sized = 0;

private:
    bool m_followsType;
};

// A delegate whose leaves' cells fill their rows whole (RecordingCell does).
class FillingDelegate : public RecordingDelegate
{
public:
    using RecordingDelegate::RecordingDelegate;
    bool cellFillsRow(TreeNode* node) const override { return node->nodeType() == kLeaf; }
};

// Sums the areas of the rectangles filled on it: a widget's background and
// QPainter::fillRect come to it as rectangles.
class FilledArea : public QPaintDevice
{
public:
    explicit FilledArea(const QSize& size)
        : m_size(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    qint64 area() const { return m_engine.area; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine : QPaintEngine
    {
        Engine()
            : QPaintEngine(AllFeatures)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawRects(const QRect* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                area += qint64(rects[i].width()) * rects[i].height();
        }
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                area += qint64(rects[i].width() * rects[i].height());
        }
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {}
        Type type() const override { return User; }
        qint64 area = 0;
    };
    mutable Engine m_engine;
    QSize m_size;
};

TreeNode* group(const QString& id, const QVector<TreeNode*>& children = {})
{
    auto* node = new TreeNode(TreeNode::kGroupType, id, nullptr);
    for (TreeNode* child : children)
        node->appendChild(child);
    return node;
}

TreeNode* leaf(const QString& id)
{
    return new TreeNode(kLeaf, id, nullptr);
}

QVector<TreeNode*> leaves(int count)
{
    QVector<TreeNode*> nodes;
    for (int i = 0; i < count; ++i)
        nodes << leaf(QString("n%1").arg(i));
    return nodes;
}

class TreeWidgetTest : public UiTest
{
protected:
    std::unique_ptr<TreeWidget> makeTree(int rowHeight = 32, QSize size = QSize(240, 200))
    {
        auto tree = std::make_unique<TreeWidget>(new RecordingDelegate(log, rowHeight));
        tree->resize(size);
        return tree;
    }

    // Paints the rows on show, as the screen would.
    static void paintRows(TreeWidget& tree) { controls::paint(&tree); }

    static QPoint centreOf(TreeWidget& tree, TreeNode* node, int dx = -40)
    {
        const QModelIndex index = tree.model()->match(tree.model()->index(0, 0), Qt::UserRole, node->nodeKey(), 1,
                                                      Qt::MatchExactly | Qt::MatchRecursive)
                                      .value(0);
        return tree.visualRect(index).center() + QPoint(dx, 0);
    }

    static void release(TreeWidget& tree, const QPoint& at, Qt::MouseButton button)
    {
        controls::sendMouse(tree.viewport(), QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }

    static void hover(TreeWidget& tree, const QPoint& at)
    {
        QCursor::setPos(tree.viewport()->mapToGlobal(at));
        QHoverEvent event(QEvent::HoverMove, at, at);
        QApplication::sendEvent(tree.viewport(), &event);
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    controls::ShortTimings timings;
};

} // namespace

TEST(TreeNodeTest, LevelsRowsAndIdentifierPaths)
{
    TreeNode root(TreeNode::kGroupType, "", nullptr);
    TreeNode* top = root.appendChild(TreeNode::kGroupType, "top", nullptr);
    TreeNode* unnamed = top->appendChild(TreeNode::kGroupType, "", nullptr);
    TreeNode* below = unnamed->appendChild(kLeaf, "below", nullptr);
    TreeNode* first = top->appendChild(kLeaf, "twin", nullptr);
    top->appendChild(kLeaf, "twin", nullptr);
    TreeNode* deep = top;
    for (int i = 0; i < 15; ++i)
        deep = deep->appendChild(kLeaf, QString("d%1").arg(i), nullptr);

    EXPECT_EQ(root.nodeLevel(), 0);
    EXPECT_EQ(top->nodeLevel(), 1);
    EXPECT_EQ(deep->nodeLevel(), 11);
    EXPECT_EQ(root.row(), 0);
    TreeNode unlisted(kLeaf, "x", top);
    EXPECT_EQ(unlisted.row(), -1);
    EXPECT_EQ(first->row(), 1);

    EXPECT_EQ(root.child(QStringList()), nullptr);
    EXPECT_EQ(root.child(QStringList{"top", "twin"}), first);
    EXPECT_EQ(top->child("twin"), first);
    EXPECT_EQ(root.child(QStringList{"top", "missing", "twin"}), nullptr);
    EXPECT_EQ(root.child(-1), nullptr);
    EXPECT_EQ(root.child(1), nullptr);

    // The level without identifier is left out of the path, which then does not resolve.
    QStringList keys{"kept"};
    below->parentKeys(keys);
    EXPECT_EQ(keys, QStringList({"kept", "top", "below"}));
    EXPECT_EQ(root.child(QStringList{"top", "below"}), nullptr);
}

TEST(TreeNodeTest, ANodeIsNeverOwnedTwiceNorLinkedBelowItself)
{
    TreeNode root(TreeNode::kGroupType, "", nullptr);
    TreeNode* a = root.appendChild(TreeNode::kGroupType, "a", nullptr);
    TreeNode* b = root.appendChild(kLeaf, "b", nullptr);
    a->appendChild(kLeaf, "inner", nullptr);

    // Children given again stay alive; null and repeated entries are left out.
    auto* fresh = new TreeNode(kLeaf, "fresh", nullptr);
    root.replaceChilds({b, nullptr, fresh, b});
    ASSERT_EQ(root.childCount(), 2);
    EXPECT_EQ(root.child(0), b);
    EXPECT_EQ(root.child(1), fresh);
    EXPECT_EQ(b->nodeKey(), "b");
    EXPECT_EQ(b->parentNode(), &root);

    // Below itself or below a descendant: nothing changes.
    fresh->appendChild(fresh);
    TreeNode* grandchild = fresh->appendChild(kLeaf, "grandchild", nullptr);
    grandchild->appendChild(fresh);
    grandchild->insertChild(&root);
    fresh->setParent(grandchild);
    EXPECT_EQ(fresh->parentNode(), &root);
    EXPECT_EQ(grandchild->childCount(), 0);
    EXPECT_EQ(fresh->nodeLevel(), 1);

    // A node linked elsewhere leaves its old list.
    auto* other = new TreeNode(TreeNode::kGroupType, "other", nullptr);
    other->appendChild(grandchild);
    EXPECT_EQ(fresh->childCount(), 0);
    EXPECT_EQ(grandchild->parentNode(), other);
    root.insertChild(other);
    EXPECT_EQ(root.child(0), other);

    // A node deleted on its own leaves its parent's list.
    delete b;
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(root.child(QStringList{"other", "grandchild"}), grandchild);
}

TEST(TreeNodeTest, ADeepChainIsDeletedAndWalkedWithoutRecursion)
{
    auto* top = new TreeNode(kLeaf, "0", nullptr);
    TreeNode* bottom = top;
    for (int i = 1; i < 300000; ++i)
        bottom = bottom->appendChild(kLeaf, "k", nullptr);
    QStringList keys;
    bottom->parentKeys(keys);
    EXPECT_EQ(keys.size(), 300000);
    EXPECT_EQ(bottom->nodeLevel(), 11);
    delete top;
}

TEST_F(TreeWidgetTest, OnlyTheLinkedLevelReleasesItsDataAndEveryChangeResetsOnce)
{
    std::deque<NodeRecord> records{{"alice"}, {"bob"}, {"carol"}};
    auto tree = makeTree();
    QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);
    TreeNode* chats = group("chats");
    chats->appendChild(kLeaf, "bob", &records[1]);
    auto* alice = new TreeNode(kLeaf, "alice", &records[0], nullptr);
    tree->replaceNodes({chats, alice}, false);
    EXPECT_EQ(resets.count(), 1);

    tree->rootNode()->appendChild(nullptr);
    tree->rootNode()->insertChild(nullptr);
    EXPECT_EQ(resets.count(), 1);
    TreeNode stranger(kLeaf, "stranger", nullptr);
    tree->rootNode()->removeChild(&stranger);
    EXPECT_EQ(resets.count(), 2);
    // A change below the linked level still tells the view.
    chats->appendChild(kLeaf, "carol", &records[2]);
    EXPECT_EQ(resets.count(), 3);
    EXPECT_EQ(tree->model()->rowCount(tree->model()->index(0, 0)), 2);

    // Only alice was linked by replaceChilds: bob and carol are the application's.
    tree->removeAll();
    EXPECT_EQ(log->released, QStringList({"alice"}));
    EXPECT_EQ(tree->nodeCount(), 0);
    tree->rootNode()->replaceChild(leaf("x"));
    tree->rootNode()->replaceChild(nullptr);
    EXPECT_EQ(tree->nodeCount(), 0);
}

// A rebuild, a refresh and a removal trace their enter and leave at info level, below the
// warning level the workbench starts with: a workbench as started logs none of them.
TEST_F(TreeWidgetTest, TheTreesTraceLinesAreInfoAndSilentAtWarningLevel)
{
    const auto run = [this] {
        auto tree = makeTree();
        tree->replaceNodes(leaves(3), false);
        tree->refreshData();
        tree->removeAll();
    };
    const char* const lines[] = {"vorq::TreeWidget::replaceNodes enter", "vorq::TreeWidget::replaceNodes leave",
                                 "vorq::TreeWidget::refreshData enter",  "vorq::TreeWidget::refreshData leave",
                                 "vorq::TreeWidget::removeAll enter",    "vorq::TreeWidget::removeAll leave"};
    {
        LogCapture info(log4cplus::INFO_LOG_LEVEL);
        ASSERT_TRUE(info.ready());
        run();
        const std::string text = info.text();
        for (const char* line : lines)
            EXPECT_GE(testsupport::countOf(text, line), 1) << line;
    }
    LogCapture warning(log4cplus::WARN_LOG_LEVEL);
    run();
    EXPECT_EQ(testsupport::countOf(warning.text(), "vorq::Tree"), 0) << warning.text();
}

TEST_F(TreeWidgetTest, TheModelGivesIdentifiersAndTheDelegatesFlags)
{
    auto tree = makeTree();
    tree->replaceNodes({leaf("one")}, false);
    QAbstractItemModel* model = tree->model();
    const QModelIndex one = model->index(0, 0);
    EXPECT_EQ(model->data(one, Qt::UserRole).toString(), "one");
    EXPECT_FALSE(model->data(one, Qt::DisplayRole).isValid());
    EXPECT_EQ(model->flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_EQ(model->flags(one), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    EXPECT_FALSE(model->index(1, 0).isValid());
    EXPECT_EQ(model->columnCount(), 1);
    QMimeData data;
    EXPECT_FALSE(model->canDropMimeData(&data, Qt::MoveAction, -1, -1, QModelIndex()));
}

TEST_F(TreeWidgetTest, TheCacheKeepsTwiceTheRowsThatFitAndAtLeastTen)
{
    struct Case
    {
        int rowHeight;
        int viewHeight;
        int cells;
    };
    for (const Case& c : {Case{32, 1000, 62}, Case{32, 100, 10}, Case{0, 1000, 10}}) {
        auto tree = makeTree(c.rowHeight, QSize(240, c.viewHeight));
        tree->replaceNodes(leaves(200), false);
        tree->show();
        for (int row = 0; row < 200; row += 10) {
            tree->scrollToPos(true, row);
            paintRows(*tree);
        }
        EXPECT_EQ(log->liveCells, c.cells) << c.rowHeight << " " << c.viewHeight;
        tree.reset();
        EXPECT_EQ(log->liveCells, 0);
    }

    // Shrinking lets the least recently used cells go, each unbound first.
    auto tree = makeTree(32, QSize(240, 1000));
    tree->replaceNodes(leaves(200), false);
    tree->show();
    for (int row = 0; row < 200; row += 10) {
        tree->scrollToPos(true, row);
        paintRows(*tree);
    }
    log->resets = 0;
    tree->resize(240, 100);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return log->liveCells == 10; })) << log->liveCells;
    EXPECT_EQ(log->resets, 52);
}

TEST_F(TreeWidgetTest, ACellIsBoundToANodeBeforeItDrawsIt)
{
    auto tree = makeTree(32, QSize(240, 100));
    tree->replaceNodes(leaves(40), false);
    tree->show();
    paintRows(*tree);
    const QStringList first = log->take();
    ASSERT_GE(first.size(), 2);
    EXPECT_EQ(first.mid(0, 2), QStringList({"set n0", "draw n0"}));

    // Far down the cache is full: the least recently used cells are bound anew, and
    // drawing a node they show already binds nothing.
    for (int row = 4; row <= 36; row += 4) {
        tree->scrollToPos(true, row);
        paintRows(*tree);
    }
    QStringList later = log->take();
    const int at = later.indexOf("draw n36");
    ASSERT_GT(at, 0);
    EXPECT_EQ(later.at(at - 1), "set n36");
    EXPECT_FALSE(later.join(",").contains("reset"));
    paintRows(*tree);
    EXPECT_FALSE(log->take().join(",").contains("set"));
}

TEST_F(TreeWidgetTest, ANodeChangeDropsTheCellsWhileTheirNodesLive)
{
    std::deque<NodeRecord> records{{"alice"}, {"bob"}};
    auto tree = makeTree();
    tree->show();
    tree->rootNode()->appendChild(kLeaf, "a", &records[0]);
    paintRows(*tree);
    const void* aliceAt = tree->node(0);
    log->take();

    // Straight through the nodes, past the widget: the cell lets go while alice lives.
    tree->rootNode()->removeChilds();
    EXPECT_EQ(log->take(), QStringList({"reset alice"}));
    TreeNode* bob = tree->rootNode()->appendChild(kLeaf, "b", &records[1]);
    paintRows(*tree);
    // Where the allocator gave bob alice's place, a cell found by address would draw
    // alice again.
    EXPECT_EQ(log->take().mid(0, 2), QStringList({"set bob", "draw bob"})) << (bob == aliceAt ? "same address" : "");
}

TEST_F(TreeWidgetTest, CellsThatRebindByKeyOutliveARebuildOfTheSameKeys)
{
    auto tree = std::make_unique<TreeWidget>(new KeyedDelegate(log, 32));
    tree->resize(QSize(240, 100));
    tree->replaceNodes(leaves(5), false);
    tree->show();
    paintRows(*tree);
    const int cells = log->liveCells;
    ASSERT_GE(cells, 3);
    log->take();

    // The same keys again, as new nodes: the cells stay and are bound to the new nodes.
    tree->replaceNodes(leaves(5), false);
    paintRows(*tree);
    const QStringList again = log->take();
    EXPECT_EQ(log->liveCells, cells);
    EXPECT_EQ(log->resets, 0);
    EXPECT_TRUE(again.contains("set n0")) << again.join(",").toStdString();
    // Another key takes a cell of its own kind, and removing every node releases them.
    tree->replaceNodes({leaf("other")}, false);
    paintRows(*tree);
    EXPECT_TRUE(log->take().contains("set other"));
    tree->removeAll();
    EXPECT_EQ(log->liveCells, 0);
}

TEST_F(TreeWidgetTest, ARebuildKeepsTheCurrentRowAndTheOpenGroups)
{
    auto build = [] {
        return QVector<TreeNode*>{group("g1", {group("g1a", {leaf("x")}), leaf("y")}),
                                  group("g2", {leaf("c0"), leaf("c1")}), group("G3b", {leaf("z")}),
                                  group("g3", {leaf("w")})};
    };
    auto tree = makeTree(32, QSize(240, 400));
    tree->replaceNodes(build(), false);
    QAbstractItemModel* model = tree->model();
    const QModelIndex g1 = model->index(0, 0);
    tree->expand(g1);
    tree->expand(model->index(0, 0, g1));
    tree->expand(model->index(3, 0));
    tree->setCurrentNode(QStringList{"g2", "c1"});
    QStringList open;
    tree->expandNodeList(open);
    EXPECT_EQ(open, QStringList({"g1", "g1a", "g3"}));

    // The current row is kept though its group is closed. "g3" opens "G3b", the first
    // row that begins with it without regard to case.
    tree->replaceNodes(build(), true);
    EXPECT_EQ(tree->currentNode(), tree->node(QStringList{"g2", "c1"}));
    tree->expandNodeList(open);
    EXPECT_EQ(open, QStringList({"g1", "g1a", "G3b"}));

    // Without g1, the group saved inside it stays closed; the current row is not kept.
    QStringList saved{"g1", "g1a", "g2"};
    tree->replaceNodes({group("h1", {group("g1a", {leaf("x")})}), group("g2", {leaf("c0")})}, saved);
    tree->expandNodeList(open);
    EXPECT_EQ(open, QStringList({"g2"}));
    EXPECT_EQ(tree->currentNode(), nullptr);

    tree->replaceNodes(leaves(3), false);
    tree->expandNodeList(open);
    EXPECT_TRUE(open.isEmpty());
}

// One letter a key: "abc" is the rows a, b and c.
QStringList letterKeys(const QString& letters)
{
    QStringList keys;
    for (const QChar letter : letters)
        keys << QString(letter);
    return keys;
}

QString topKeys(TreeWidget& tree)
{
    QString keys;
    for (int row = 0; row < tree.nodeCount(); ++row)
        keys += tree.node(row)->nodeKey();
    return keys;
}

TEST_F(TreeWidgetTest, ASyncAnnouncesOnlyTheRowsThatDiffer)
{
    struct Case
    {
        QString from;
        QString to;
        int steps; // rows inserted, moved and removed
    };
    // A run of new keys is one insertion, as a run of keys gone is one removal.
    const Case cases[] = {{"abcde", "abcde", 0}, {"abcde", "dabce", 1}, {"abcde", "bcdea", 1},
                          {"abcde", "abde", 1},  {"abcde", "xabcde", 1}, {"abcde", "abcdex", 1},
                          {"abcde", "abxde", 2}, {"abcde", "ab", 1},     {"abc", "", 1},
                          {"", "abc", 1},        {"abcde", "edcba", 4},  {"aab", "ab", 1},
                          {"ae", "abcde", 1},    {"c", "abcde", 2},      {"abc", "xaybz", 4}};
    for (const Case& c : cases) {
        std::deque<NodeRecord> records;
        auto tree = makeTree();
        TreeWidget::NodeSync sync;
        sync.make = [&](int at) {
            records.push_back({QString("new ") + c.to.at(at)});
            return new TreeNode(kLeaf, QString(c.to.at(at)), &records.back(), nullptr);
        };
        // Only c's data changes.
        sync.refresh = [&](TreeNode* node, int) { return node->nodeKey() == "c"; };
        QVector<TreeNode*> first;
        for (const QChar key : c.from) {
            records.push_back({QString(key)});
            first << new TreeNode(kLeaf, QString(key), &records.back(), nullptr);
        }
        tree->replaceNodes(first, false);
        QHash<QString, TreeNode*> before;
        for (int row = 0; row < tree->nodeCount(); ++row)
            before.insert(tree->node(row)->nodeKey(), tree->node(row));
        log->released.clear();
        QAbstractItemModel* model = tree->model();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

        tree->syncNodes(letterKeys(c.to), sync);
        const std::string name = (c.from + " -> " + c.to).toStdString();
        EXPECT_EQ(topKeys(*tree), c.to) << name;
        EXPECT_EQ(resets.count(), 0) << name;
        EXPECT_EQ(inserted.count() + moved.count() + removed.count(), c.steps) << name;
        // Kept keys keep their nodes; the rows beyond what the list holds of a key release
        // their data.
        int kept = 0;
        const QStringList fromKeys = letterKeys(c.from);
        for (const QString& key : QSet<QString>(fromKeys.begin(), fromKeys.end()))
            kept += std::min(c.from.count(key), c.to.count(key));
        EXPECT_EQ(log->released.size(), c.from.size() - kept) << name;
        for (int row = 0; row < tree->nodeCount(); ++row) {
            TreeNode* node = tree->node(row);
            if (c.from.count(node->nodeKey()) == 1) {
                EXPECT_EQ(node, before.value(node->nodeKey())) << name << " row " << row;
            }
        }
        const bool cKept = c.from.contains('c') && c.to.contains('c');
        ASSERT_EQ(changed.count(), cKept ? 1 : 0) << name;
        if (cKept) {
            EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), c.to.indexOf('c')) << name;
            EXPECT_EQ(changed.at(0).at(1).value<QModelIndex>().row(), c.to.indexOf('c')) << name;
        }
    }
}

// The rows' place in the view painted by a sync, as the window's backing store shows them
// against a whole paint of the view.
class PaintedRows : public QObject
{
public:
    explicit PaintedRows(QWidget* viewport)
        : m_viewport(viewport)
    {
        viewport->installEventFilter(this);
    }
    QRegion region;
    bool showsWhatAWholePaintDraws() const
    {
        const auto* shown = static_cast<const QImage*>(m_viewport->window()->backingStore()->paintDevice());
        const qreal ratio = shown->devicePixelRatio();
        const QRect area(m_viewport->mapTo(m_viewport->window(), QPoint()), m_viewport->size());
        const QImage onScreen =
            shown->copy(QRect(area.topLeft() * ratio, area.size() * ratio)).convertToFormat(QImage::Format_RGB32);
        return onScreen == m_viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QWidget* m_viewport;
};

// Rows that only move paint the rows between their old and new places, the rows there
// moved a place each; a move beside another change of the rows paints them all.
TEST_F(TreeWidgetTest, AMovePaintsOnlyTheRowsBetweenItsPlaces)
{
    struct Case
    {
        const char* name;
        QString from;
        QString to;
        // The rows painted, first to last; none for every row in sight.
        int first;
        int last;
    };
    const Case cases[] = {
        {"the sixth row to the top", "abcdefgh", "fabcdegh", 0, 5},
        {"the first row down to the fourth place", "abcdefgh", "bcdaefgh", 0, 3},
        {"two moves apart", "abcdefgh", "abdcefhg", 2, 7},
        {"the last row up one place", "abcdefgh", "abcdefhg", 6, 7},
        {"a move and a row added", "abcdefgh", "fabcdeghx", -1, -1},
        {"a move and a row removed", "abcdefgh", "fabcdeg", -1, -1},
    };
    for (const Case& c : cases) {
        std::deque<NodeRecord> records;
        auto tree = makeTree(32, QSize(240, 300));
        TreeWidget::NodeSync sync;
        sync.make = [&](int at) {
            records.push_back({QString(c.to.at(at))});
            return new TreeNode(kLeaf, QString(c.to.at(at)), &records.back(), nullptr);
        };
        sync.refresh = [](TreeNode*, int) { return false; };
        QVector<TreeNode*> first;
        for (const QChar key : c.from) {
            records.push_back({QString(key)});
            first << new TreeNode(kLeaf, QString(key), &records.back(), nullptr);
        }
        tree->replaceNodes(first, false);
        tree->show();
        paintRows(*tree);
        // The view's own layout and paint after the show.
        QTest::qWait(30);
        PaintedRows painted(tree->viewport());

        tree->syncNodes(letterKeys(c.to), sync);
        // Laid out at once or after a zero timer, then painted.
        QTest::qWait(30);
        ASSERT_EQ(topKeys(*tree), c.to) << c.name;
        const QRect all = tree->viewport()->rect();
        const QRect rows = c.first < 0 ? all
                                       : tree->visualRect(tree->model()->index(c.first, 0))
                                             .united(tree->visualRect(tree->model()->index(c.last, 0)))
                                             .intersected(all);
        const QRect box = painted.region.boundingRect();
        EXPECT_TRUE((QRegion(rows) - painted.region).isEmpty()) << c.name << ": every row between is painted";
        EXPECT_TRUE(rows.contains(box)) << c.name << ": painted " << box.y() << "-" << box.bottom();
        EXPECT_TRUE(painted.showsWhatAWholePaintDraws()) << c.name;
    }
}

// A click on a row takes the focus, and what the row opens gives it to another control:
// nothing the list draws follows the focus, so neither change paints it; a current row
// the focus sets (the keyboard coming to a list without one) is painted alone.
TEST_F(TreeWidgetTest, TheFocusComingAndGoingPaintsNoRowItDoesNotChange)
{
    QWidget window;
    window.resize(240, 260);
    auto* box = new QLineEdit(&window);
    box->setGeometry(0, 220, 240, 30);
    auto tree = makeTree();
    tree->setParent(&window);
    tree->setGeometry(0, 0, 240, 200);
    tree->replaceNodes(leaves(8), false);
    tree->setCurrentNode(QStringList{"n2"});
    window.show();
    QApplication::setActiveWindow(&window);
    box->setFocus(Qt::OtherFocusReason);
    paintRows(*tree);
    QTest::qWait(30);
    PaintedRows painted(tree->viewport());
    PaintedRows frame(tree.get());

    tree->setFocus(Qt::MouseFocusReason);
    QTest::qWait(30);
    ASSERT_TRUE(tree->hasFocus());
    box->setFocus(Qt::OtherFocusReason);
    QTest::qWait(30);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_TRUE(painted.region.isEmpty()) << "painted " << painted.region.boundingRect().height() << " px";
    EXPECT_TRUE(frame.region.isEmpty());
    EXPECT_TRUE(painted.showsWhatAWholePaintDraws());

    // By the keyboard, into the list without a current row: its first row becomes current.
    tree->selectionModel()->clear();
    tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QTest::qWait(30);
    painted.region = QRegion();
    tree->setFocus(Qt::TabFocusReason);
    QTest::qWait(30);
    ASSERT_EQ(tree->currentIndex(), tree->model()->index(0, 0));
    const QRect first = tree->visualRect(tree->model()->index(0, 0));
    EXPECT_TRUE(first.contains(painted.region.boundingRect())) << "painted " << painted.region.boundingRect().height() << " px";
}

// A search narrowing a long list to a slice of it: the rows before and after the slice go
// in one removal each, the slice keeps its nodes, nothing is reset.
TEST_F(TreeWidgetTest, ARunOfRowsTheListNoLongerHoldsGoesInOneRemoval)
{
    auto tree = makeTree();
    tree->replaceNodes(leaves(1001), false);
    QStringList slice;
    QVector<const TreeNode*> kept;
    for (int i = 100; i < 200; ++i) {
        slice << QString("n%1").arg(i);
        kept << tree->node(i);
    }
    TreeWidget::NodeSync sync;
    sync.make = [&](int at) { return leaf(slice.at(at)); };
    sync.refresh = [](TreeNode*, int) { return false; };
    QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(tree->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(tree->model(), &QAbstractItemModel::rowsInserted);
    tree->syncNodes(slice, sync);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(inserted.count(), 0);
    ASSERT_EQ(tree->nodeCount(), 100);
    for (int row = 0; row < 100; ++row)
        EXPECT_EQ(tree->node(row), kept.at(row)) << "row " << row;
}

TEST_F(TreeWidgetTest, ASyncOfAListChangedInManyPlacesIsOneResetThatKeepsTheNodes)
{
    auto tree = makeTree();
    tree->replaceNodes(leaves(60), false);
    const TreeNode* last = tree->node(59);
    QStringList reversed;
    for (int i = 59; i >= 0; --i)
        reversed << QString("n%1").arg(i);
    reversed.insert(30, "fresh");
    TreeWidget::NodeSync sync;
    int refreshed = 0;
    sync.make = [&](int at) { return leaf(reversed.at(at)); };
    sync.refresh = [&](TreeNode*, int) {
        ++refreshed;
        return false;
    };
    QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);
    tree->syncNodes(reversed, sync);
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(tree->nodeCount(), 61);
    for (int row = 0; row < 61; ++row)
        EXPECT_EQ(tree->node(row)->nodeKey(), reversed.at(row));
    EXPECT_EQ(tree->node(0), last);
    EXPECT_EQ(refreshed, 60);
}

// A search widening a slice to the whole list: the rows before the slice and after it go
// in one insertion each, without a reset.
TEST_F(TreeWidgetTest, AListGrownByManyRowsIsOneInsertionARunThatKeepsTheNodes)
{
    auto tree = makeTree();
    QVector<TreeNode*> slice;
    for (int i = 420; i < 430; ++i)
        slice << leaf(QString("n%1").arg(i));
    tree->replaceNodes(slice, false);
    const QVector<TreeNode*> kept = slice;
    QStringList all;
    for (int i = 0; i < 1001; ++i)
        all << QString("n%1").arg(i);
    TreeWidget::NodeSync sync;
    int refreshed = 0;
    sync.make = [&](int at) { return leaf(all.at(at)); };
    sync.refresh = [&](TreeNode*, int) {
        ++refreshed;
        return false;
    };
    QAbstractItemModel* model = tree->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    tree->syncNodes(all, sync);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(moved.count() + removed.count(), 0);
    ASSERT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 419);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 430);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 1000);
    ASSERT_EQ(tree->nodeCount(), 1001);
    for (int row = 0; row < 1001; ++row)
        ASSERT_EQ(tree->node(row)->nodeKey(), all.at(row));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(tree->node(420 + i), kept.at(i)) << "row " << 420 + i;
    EXPECT_EQ(refreshed, 10);
}

// Heights that follow the row's type: a list of childless rows of one type sizes one row
// for all, any other list each row, and either lays out as a tree asking every row does.
TEST_F(TreeWidgetTest, RowsOfOneTypeAreSizedOnceAndMixedRowsEach)
{
    auto* followsType = new TypedHeightsDelegate(log, true);
    auto* asksEach = new TypedHeightsDelegate(log, false);
    TreeWidget tree(followsType);
    TreeWidget reference(asksEach);
    for (TreeWidget* view : {&tree, &reference}) {
        view->resize(240, 400);
        view->show();
    }
    auto show = [&](const std::function<QVector<TreeNode*>()>& make) {
        tree.replaceNodes(make(), false);
        reference.replaceNodes(make(), false);
        followsType->sized = asksEach->sized = 0;
        paintRows(tree);
        paintRows(reference);
    };
    auto expectSameLayout = [&](const char* name) {
        EXPECT_EQ(tree.verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum()) << name;
        for (bool atEnd : {false, true}) {
            for (TreeWidget* view : {&tree, &reference}) {
                atEnd ? view->scrollToBottom() : view->scrollToTop();
                paintRows(*view);
            }
            for (int row = 0; row < tree.nodeCount(); ++row) {
                const QRect rect = tree.visualRect(tree.model()->index(row, 0));
                ASSERT_EQ(rect, reference.visualRect(reference.model()->index(row, 0)))
                    << name << " row " << row << (atEnd ? " at the end" : "");
            }
        }
    };

    show([] { return leaves(1000); });
    EXPECT_LE(followsType->sized, 2);
    EXPECT_GE(asksEach->sized, 400 / 32);
    expectSameLayout("one type");

    const auto withTall = [] {
        QVector<TreeNode*> nodes = leaves(1000);
        delete nodes[3];
        nodes[3] = new TreeNode(kTall, "tall", nullptr);
        return nodes;
    };
    show(withTall);
    EXPECT_GE(followsType->sized, 400 / 48);
    EXPECT_EQ(tree.visualRect(tree.model()->index(3, 0)).height(), 48);
    expectSameLayout("a taller row");

    const auto withGroup = [] {
        QVector<TreeNode*> nodes = leaves(100);
        nodes.prepend(group("g", {new TreeNode(kTall, "inside", nullptr)}));
        return nodes;
    };
    show(withGroup);
    tree.expandAllNode(true);
    reference.expandAllNode(true);
    paintRows(tree);
    paintRows(reference);
    EXPECT_EQ(tree.visualRect(tree.model()->index(0, 0, tree.model()->index(0, 0))).height(), 48);
    expectSameLayout("an open group");

    // A sync back to one type: its rows are sized as one again.
    TreeWidget::NodeSync sync;
    sync.make = [](int at) { return leaf(QString("n%1").arg(at)); };
    sync.refresh = [](TreeNode*, int) { return false; };
    QStringList keys;
    for (int i = 0; i < 100; ++i)
        keys << QString("n%1").arg(i);
    tree.syncNodes(keys, sync);
    reference.syncNodes(keys, sync);
    followsType->sized = 0;
    paintRows(tree);
    paintRows(reference);
    EXPECT_LE(followsType->sized, 2);
    expectSameLayout("back to one type");
}

// Rows their cells fill whole leave the view's background to what lies beside them, and
// the view looks as one that paints its background beneath them first.
TEST_F(TreeWidgetTest, RowsTheirCellsFillAreNotPaintedOverTwice)
{
    TreeWidget tree(new FillingDelegate(log, 32));
    TreeWidget reference(new RecordingDelegate(log, 32));
    for (TreeWidget* view : {&tree, &reference}) {
        view->resize(240, 200);
        view->show();
    }
    struct Case
    {
        const char* name;
        std::function<QVector<TreeNode*>()> rows;
        int scrolledTo;
        // Of the rows from the top of the view; 0 where the background goes beneath them.
        int filledRowsHeight;
    };
    const Case cases[] = {
        {"three rows", [] { return leaves(3); }, 0, 3 * 32},
        {"forty rows, scrolled", [] { return leaves(40); }, 10, 30 * 32},
        {"a group among them", [] { return leaves(3) << group("g", {leaf("inside")}); }, 0, 0},
        {"no rows", [] { return QVector<TreeNode*>(); }, 0, 0},
    };
    for (const Case& c : cases) {
        for (TreeWidget* view : {&tree, &reference}) {
            view->replaceNodes(c.rows(), false);
            view->expandAllNode(true);
            view->scrollToPos(true, c.scrolledTo);
            paintRows(*view);
        }
        const QSize size = tree.viewport()->size();
        ASSERT_EQ(size, reference.viewport()->size()) << c.name;
        EXPECT_EQ(tree.viewport()->grab().toImage(), reference.viewport()->grab().toImage()) << c.name;
        // A hovered row painted alone.
        const QPoint at = tree.visualRect(tree.model()->index(1, 0)).center();
        hover(tree, at);
        hover(reference, at);
        EXPECT_EQ(tree.viewport()->grab().toImage(), reference.viewport()->grab().toImage()) << c.name << " hovered";

        FilledArea filled(size);
        FilledArea referenceFilled(size);
        tree.viewport()->render(&filled);
        reference.viewport()->render(&referenceFilled);
        // What the rows in sight hide of the view is filled once less.
        const int hidden = std::min(c.filledRowsHeight, size.height());
        EXPECT_GE(referenceFilled.area(), qint64(size.width()) * size.height()) << c.name;
        EXPECT_EQ(referenceFilled.area() - filled.area(), qint64(size.width()) * hidden) << c.name;
    }
}

TEST_F(TreeWidgetTest, ClicksAndKeysReachTheDelegate)
{
    auto tree = makeTree(32, QSize(240, 300));
    TreeNode* chats = group("chats", {leaf("c0")});
    TreeNode* alice = leaf("alice");
    tree->replaceNodes({chats, alice}, false);
    QSignalSpy expanded(tree.get(), &TreeWidget::sigExpandedNode);

    // A row never painted has no cell: nothing is told.
    release(*tree, centreOf(*tree, alice), Qt::LeftButton);
    EXPECT_TRUE(log->take().isEmpty());

    // Shown but not painted yet (the paint waits for the event loop): the click paints the
    // row it lands on and reaches the delegate.
    tree->show();
    release(*tree, centreOf(*tree, alice), Qt::LeftButton);
    EXPECT_TRUE(log->take().contains("left alice 0"));

    paintRows(*tree);
    log->take();
    release(*tree, centreOf(*tree, chats), Qt::LeftButton);
    EXPECT_EQ(expanded.count(), 1);
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));
    release(*tree, centreOf(*tree, alice), Qt::LeftButton);
    release(*tree, centreOf(*tree, alice, 40), Qt::MiddleButton);
    controls::sendMouse(tree->viewport(), QEvent::MouseButtonDblClick, centreOf(*tree, alice), Qt::LeftButton,
                        Qt::LeftButton);
    controls::sendMouse(tree->viewport(), QEvent::MouseButtonDblClick, QPoint(20, 290), Qt::LeftButton,
                        Qt::LeftButton);
    EXPECT_EQ(log->take(), QStringList({"left alice 0", "right alice -1", "double alice"}));

    tree->setCurrentNode(alice);
    // A release whose press went elsewhere (a menu that closed on it) removes nothing.
    QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(tree.get(), &escape);
    EXPECT_EQ(log->take(), QStringList());
    QKeyEvent escapeDown(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(tree.get(), &escapeDown);
    QApplication::sendEvent(tree.get(), &escape);
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(tree.get(), &repeated);
    QKeyEvent down(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(tree.get(), &down);
    EXPECT_EQ(log->take(), QStringList({"escape alice", "current alice"}));
}

// A list whose rows open on a double click opens them by Return and Space too; its menus
// say where they would come up.
class DoubleOpeningDelegate : public RecordingDelegate
{
public:
    DoubleOpeningDelegate(std::shared_ptr<Log> log, QPoint* menuAt)
        : RecordingDelegate(log, 32)
        , m_menuAt(menuAt)
    {
    }
    void keyActivated(Cell cell, TreeNode* node) override { doubleClicked(std::move(cell), node); }
    void rightClicked(Cell cell, TreeNode* node, int area) override
    {
        *m_menuAt = Menu::openingPoint(QPoint(1, 1));
        RecordingDelegate::rightClicked(std::move(cell), node, area);
    }

private:
    QPoint* m_menuAt;
};

TEST_F(TreeWidgetTest, ReturnSpaceAndTheMenuKeysActOnTheCurrentRowAsItsClicksDo)
{
    // In a window, as every list is.
    QWidget window;
    window.resize(260, 320);
    auto tree = makeTree(32, QSize(240, 300));
    tree->setParent(&window);
    TreeNode* chats = group("chats", {leaf("c0")});
    TreeNode* alice = leaf("alice");
    TreeNode* bob = leaf("bob");
    tree->replaceNodes({chats, alice, bob}, false);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window; }));
    tree->setFocus(Qt::TabFocusReason);
    paintRows(*tree);
    log->take();

    tree->setCurrentNode(alice);
    log->take();
    QTest::keyClick(tree.get(), Qt::Key_Return);
    QTest::keyClick(tree.get(), Qt::Key_Space);
    QTest::keyClick(tree.get(), Qt::Key_Menu);
    QTest::keyClick(tree.get(), Qt::Key_F10, Qt::ShiftModifier);
    // Held down: one act, not one a repeat.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(tree.get(), &repeated);
    EXPECT_EQ(log->take(), QStringList({"left alice -1", "left alice -1", "right alice -1", "right alice -1"}));
    // A group's menu too; its Space opens it.
    tree->setCurrentNode(chats);
    log->take();
    QTest::keyClick(tree.get(), Qt::Key_Menu);
    EXPECT_EQ(log->take(), QStringList({"right chats -1"}));
    QTest::keyClick(tree.get(), Qt::Key_Space);
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));

    // The mark lies over the row the keyboard is on, and follows it.
    tree->setCurrentNode(bob);
    testsupport::pumpFor(50);
    const auto rowInWindow = [&](TreeNode* node) {
        const QRect row = tree->visualRect(tree->model()->match(tree->model()->index(0, 0), Qt::UserRole,
                                                                node->nodeKey(), 1, Qt::MatchExactly)
                                               .value(0));
        return QRect(tree->viewport()->mapTo(&window, row.topLeft()), row.size());
    };
    auto* mark = window.findChild<FocusMark*>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(FocusMark::markedControl(), tree.get());
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->geometry(), rowInWindow(bob));
    tree->setCurrentNode(alice);
    testsupport::pumpFor(50);
    EXPECT_EQ(mark->geometry(), rowInWindow(alice));
    // The list is the window's: it goes with it.
    tree.reset();
}

TEST_F(TreeWidgetTest, ADelegateMayOpenItsRowsByTheirKeysAsByADoubleClickAndItsMenusComeUnderTheRow)
{
    QPoint menuAt;
    TreeWidget tree(new DoubleOpeningDelegate(log, &menuAt));
    tree.resize(240, 300);
    // A list alone in its window: Menu::openingPoint still finds its row.
    TreeNode* alice = leaf("alice");
    tree.replaceNodes({leaf("first"), alice}, false);
    tree.show();
    tree.activateWindow();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &tree; }));
    tree.setFocus(Qt::TabFocusReason);
    paintRows(tree);
    tree.setCurrentNode(alice);
    log->take();

    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(log->take(), QStringList({"double alice"}));
    QTest::keyClick(&tree, Qt::Key_Menu);
    const QRect row = tree.visualRect(tree.currentIndex());
    EXPECT_EQ(menuAt, tree.viewport()->mapToGlobal(QPoint(row.left(), row.bottom() + 1)));
    // By the pointer, at the pointer.
    controls::click(tree.viewport(), centreOf(tree, alice), Qt::RightButton);
    EXPECT_EQ(menuAt, QPoint(1, 1));
}

// Setting the row that is already the one current and selected changes nothing (a list
// delivered again sets the open row each time, and a change would paint it); any other
// state ends with that row alone selected and current.
TEST_F(TreeWidgetTest, SettingTheCurrentRowAgainChangesNothing)
{
    auto tree = makeTree();
    tree->replaceNodes(leaves(3), false);
    tree->show();
    paintRows(*tree);
    QItemSelectionModel* selection = tree->selectionModel();
    const QModelIndex first = tree->model()->index(0, 0);
    const QModelIndex second = tree->model()->index(1, 0);
    tree->setCurrentNode(QStringList{"n1"});
    QSignalSpy changed(selection, &QItemSelectionModel::selectionChanged);
    tree->setCurrentNode(QStringList{"n1"});
    EXPECT_EQ(changed.count(), 0);

    // Another row selected beside it, or the row selected without being current.
    selection->select(first, QItemSelectionModel::Select);
    tree->setCurrentNode(QStringList{"n1"});
    EXPECT_EQ(selection->selectedIndexes(), QModelIndexList{second});
    selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    tree->setCurrentNode(QStringList{"n1"});
    EXPECT_EQ(selection->currentIndex(), second);
    EXPECT_EQ(selection->selectedIndexes(), QModelIndexList{second});
}

TEST_F(TreeWidgetTest, TheMouseRestingOverAnAreaIsToldOnce)
{
    auto tree = makeTree(32, QSize(240, 200));
    TreeNode* alice = leaf("alice");
    tree->replaceNodes({alice}, false);
    tree->show();
    paintRows(*tree);
    log->take();

    hover(*tree, centreOf(*tree, alice));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log->calls.contains("hover alice 0"); }));
    EXPECT_EQ(log->takeTold(), QStringList({"hover alice 0"}));
    // Moving on to no area stops the wait; below the last row the hover ends.
    hover(*tree, centreOf(*tree, alice));
    hover(*tree, centreOf(*tree, alice, 60));
    QTest::qWait(60);
    EXPECT_TRUE(log->takeTold().isEmpty());
    hover(*tree, QPoint(20, 150));
    QTest::qWait(60);
    const QStringList told = log->takeTold();
    EXPECT_FALSE(told.isEmpty());
    EXPECT_EQ(told.filter("leave"), told);
}

// A paint takes the mouse from the viewport's hover events, never from the pointer: a
// scroll under a resting mouse hovers the row that came under it.
TEST_F(TreeWidgetTest, TheHoveredRowFollowsTheMouseAndAScrollWithoutAskingThePointer)
{
    auto tree = makeTree(32, QSize(240, 100));
    tree->replaceNodes(leaves(10), false);
    tree->show();
    paintRows(*tree);
    const QPoint over(60, 32 + 16);
    hover(*tree, over);
    log->hovered.clear();
    paintRows(*tree);
    EXPECT_EQ(log->hovered, QStringList({"n1"}));
    EXPECT_EQ(log->cursor, over) << "in the viewport's coordinates";
    // The pointer read elsewhere: a paint does not ask it.
    QCursor::setPos(tree->viewport()->mapToGlobal(QPoint(60, 80)));
    paintRows(*tree);
    EXPECT_EQ(log->cursor, over);

    // One wheel step down under the resting mouse.
    QCursor::setPos(tree->viewport()->mapToGlobal(over));
    const int before = tree->verticalScrollBar()->value();
    QWheelEvent wheel(QPointF(over), QPointF(tree->viewport()->mapToGlobal(over)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree->viewport(), &wheel);
    ASSERT_GT(tree->verticalScrollBar()->value(), before);
    const QString under = tree->model()->data(tree->indexAt(over), Qt::UserRole).toString();
    ASSERT_NE(under, "n1");
    log->hovered.clear();
    paintRows(*tree);
    EXPECT_EQ(log->hovered, QStringList({under}));
    EXPECT_EQ(log->cursor, over);

    QEvent leave(QEvent::HoverLeave);
    QApplication::sendEvent(tree->viewport(), &leave);
    log->hovered.clear();
    paintRows(*tree);
    EXPECT_TRUE(log->hovered.isEmpty());
    EXPECT_FALSE(tree->viewport()->rect().contains(log->cursor)) << "beside every row";
}

TEST_F(TreeWidgetTest, NavigationMovesOverTheTopLevelRows)
{
    struct Case
    {
        const char* name;
        QStringList current;
        void (TreeWidget::*move)();
        int topRows;
        QString expected;
        bool told;
    };
    const Case cases[] = {
        {"next without current", {}, &TreeWidget::selectNextNode, 4, "t1", false},
        {"previous without current", {}, &TreeWidget::selectPrevNode, 4, "", false},
        {"switch back without current", {}, &TreeWidget::switchPrevNode, 4, "t3", true},
        {"next at the end", {"t3"}, &TreeWidget::selectNextNode, 4, "t3", false},
        {"switch on from a child", {"t0", "c2"}, &TreeWidget::switchNextNode, 4, "t3", true},
        {"switch on wraps", {"t0", "c2"}, &TreeWidget::switchNextNode, 3, "t0", true},
    };
    for (const Case& c : cases) {
        auto tree = makeTree();
        QVector<TreeNode*> nodes{group("t0", {leaf("c0"), leaf("c1"), leaf("c2")})};
        for (int i = 1; i < c.topRows; ++i)
            nodes << leaf(QString("t%1").arg(i));
        tree->replaceNodes(nodes, false);
        tree->expandAllNode(true);
        tree->setCurrentNode(c.current);
        log->take();
        (tree.get()->*c.move)();
        TreeNode* current = tree->currentNode();
        EXPECT_EQ(current ? current->nodeKey() : QString(), c.expected) << c.name;
        EXPECT_EQ(log->take(), c.told ? QStringList{"current " + c.expected} : QStringList()) << c.name;
    }

    auto tree = makeTree(32, QSize(240, 100));
    tree->replaceNodes(leaves(50), false);
    tree->show();
    tree->scrollToPos(true, -5);
    EXPECT_EQ(tree->scrollPos(true), 0);
    tree->scrollToPos(true, 1000000);
    EXPECT_EQ(tree->scrollPos(true), tree->verticalScrollBar()->maximum());
    EXPECT_GT(tree->scrollPos(true), 0);
}

namespace {

// The golden of the tree in each density and language.
class TreeWidgetGoldenTest : public testsupport::InEachLanguage, public TreeWidgetTest
{
    // The rows' names are the test's: what the language check leaves out.
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Alice Chen"), QStringLiteral("Bob Li"),
        QStringLiteral("Carol Wu"), QStringLiteral("Dan Xu"), QStringLiteral("Chats"), QStringLiteral("Groups"),
        QStringLiteral("Contacts")}};
};

} // namespace

TEST_P(TreeWidgetGoldenTest, AnOpenGroupAndAHoveredRowLookAsTheirGolden)
{
    using controls::s;
    const int dpi = GetParam().dpi;
    std::deque<NodeRecord> records{{"Alice Chen"}, {"Bob Li"}, {"Carol Wu"}, {"Dan Xu"}};
    const QString name = QString("tree_hovered_%1").arg(dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(QString(VORQ_UI_TEST_DIR) + "/goldens", name, dpi, "geekblue", [&] {
            auto* tree = new TreeWidget(new RecordingDelegate(log, s(32)));
            tree->resize(s(240), s(200));
            // Named as a window names the list it places.
            tree->setAccessibleName("Contacts");
            TreeNode* open = group("Chats");
            open->appendChild(kLeaf, "a", &records[0]);
            open->appendChild(kLeaf, "b", &records[1]);
            tree->replaceNodes({open, group("Groups", {leaf("g")}), new TreeNode(kLeaf, "c", &records[2], nullptr),
                                new TreeNode(kLeaf, "d", &records[3], nullptr)},
                               false);
            tree->expand(tree->model()->index(0, 0));
            tree->setCurrentNode(QStringList{"c"});
            // The mouse over Bob's row.
            const QPoint over(s(60), s(32) * 2 + s(16));
            QHoverEvent event(QEvent::HoverMove, over, over);
            QApplication::sendEvent(tree->viewport(), &event);
            return tree;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

INSTANTIATE_TEST_SUITE_P(Dpi, TreeWidgetGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

// A namespace of its own: the sources are compiled in batches.
namespace treetexttest {

// The box of the dark pixels of a white picture.
QRect inkOf(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QImage drawnLine(const std::function<void(QPainter&, const QRect&)>& draw)
{
    QImage image(240, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    draw(painter, QRect(10, 4, 220, 32));
    return image;
}

// A row's line is laid out once per text, font, room and cut: asked again it lays out
// nothing, and any of the four changed lays it out anew.
TEST(TreeTextTest, ALineIsLaidOutOncePerTextFontRoomAndCut)
{
    const QFont font = UiUtils::getDefaultFont(12, 50);
    const QFont bold = UiUtils::getDefaultFont(12, 75);
    const QString name = QStringLiteral("a name laid out once %1").arg(quintptr(&font));
    TreeText::line(name, font, 400);
    struct Case
    {
        const char* what;
        QString text;
        QFont font;
        int room;
        Qt::TextElideMode mode;
        int newLayouts;
    };
    const Case cases[] = {
        {"the same line", name, font, 400, Qt::ElideRight, 0},
        {"another text", name + QLatin1Char('!'), font, 400, Qt::ElideRight, 1},
        {"another font", name, bold, 400, Qt::ElideRight, 1},
        {"another room", name, font, 60, Qt::ElideRight, 1},
        {"another cut", name, font, 60, Qt::ElideMiddle, 1},
        {"each of them again", name, bold, 400, Qt::ElideRight, 0},
    };
    for (const Case& c : cases) {
        const int before = TreeText::layouts();
        TreeText::line(c.text, c.font, c.room, c.mode);
        EXPECT_EQ(TreeText::layouts() - before, c.newLayouts) << c.what;
    }
}

// Only a text wider than its room is cut, with "…" where the mode says; the width is the
// whole text's.
TEST(TreeTextTest, OnlyATextWiderThanItsRoomIsCut)
{
    const QFont font = UiUtils::getDefaultFont(12, 50);
    const QString text = QStringLiteral("document number 4711 of the year.pdf");
    const int width = QFontMetrics(font).horizontalAdvance(text);
    EXPECT_EQ(TreeText::width(text, font), width);
    const TreeText::Line& fits = TreeText::line(text, font, width);
    EXPECT_EQ(fits.shown, text) << "a text exactly as wide as the room";
    EXPECT_EQ(TreeText::line(text, font, -1).shown, text) << "no room given";
    const TreeText::Line& right = TreeText::line(text, font, width / 2, Qt::ElideRight);
    EXPECT_TRUE(right.shown.endsWith(QChar(0x2026))) << right.shown.toStdString();
    EXPECT_TRUE(text.startsWith(right.shown.chopped(1)));
    EXPECT_EQ(right.width, width);
    const QString middle = TreeText::line(text, font, width / 2, Qt::ElideMiddle).shown;
    EXPECT_TRUE(middle.contains(QChar(0x2026)) && middle.endsWith(QStringLiteral(".pdf"))) << middle.toStdString();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(middle), width / 2);
}

// Drawn where the painter draws the same text with the same alignment, give or take a pixel.
TEST(TreeTextTest, ALineIsDrawnWhereThePainterPlacesTheText)
{
    const QFont font = UiUtils::getDefaultFont(14, 50);
    const QString text = QStringLiteral("Customer Gwen 42");
    for (int flags : {int(Qt::AlignLeft | Qt::AlignVCenter), int(Qt::AlignCenter), int(Qt::AlignRight | Qt::AlignBottom)}) {
        const QRect kept = inkOf(drawnLine([&](QPainter& painter, const QRect& rect) {
            TreeText::draw(&painter, rect, text, font, flags);
        }));
        const QRect painted = inkOf(drawnLine([&](QPainter& painter, const QRect& rect) {
            painter.setFont(font);
            painter.drawText(rect, flags, text);
        }));
        ASSERT_FALSE(painted.isEmpty());
        EXPECT_LE(std::abs(kept.left() - painted.left()), 1) << flags;
        EXPECT_LE(std::abs(kept.top() - painted.top()), 1) << flags;
        EXPECT_LE(std::abs(kept.width() - painted.width()), 1) << flags;
        EXPECT_LE(std::abs(kept.height() - painted.height()), 1) << flags;
    }
}

} // namespace treetexttest
