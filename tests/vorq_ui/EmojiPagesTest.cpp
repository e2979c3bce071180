// The picker's grid pages: their geometry, the drag payload, drops refused unless they are
// the page's own, no drags outside edit mode, and menus whose loop outlives the page.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/ClassicEmojiWidget.h"
#include "vorq_ui/face/CustomizeEmojiWidget.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NestedLoop.h"

#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

using vorq::CustomizeEmojiWidget;
using vorq::DpiTool;
using vorq::EmojiItem;

// The custom pages here and the emojis given to them share this group; the foreign drop cases take
// kGroup + 1, so 8, as a group the page does not show.
const u64 kGroup = 7;

// The emojis of one group as the handle hands them to a page; the records stay the test's.
struct Emojis
{
    // Owns the records that list only points to, so an Emojis object has to outlive the page it is
    // shown on: each test declares it before the page.
    std::vector<std::unique_ptr<QEmoji>> owned;
    QVector<QEmoji*> list;

    // Ids count from 100, codes and file names from 1 with two digits: i = 0 gives id 100,
    // "#E-s01" and "s01.png". A count of 0 leaves both containers empty.
    Emojis(int count, int type, u64 group = kGroup)
    {
        for (int i = 0; i < count; ++i) {
            auto emoji = std::make_unique<QEmoji>();
            emoji->emojiType = type;
            emoji->groupID = group;
            emoji->emojiID = u64(100 + i);
            emoji->emojiCode = QStringLiteral("#E-s%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            emoji->localName = QStringLiteral("s%1.png").arg(i + 1, 2, 10, QLatin1Char('0'));
            // The raw pointer is taken before the move empties emoji. The record itself stays put
            // on the heap, so the pointers in list hold while owned grows.
            list.push_back(emoji.get());
            owned.push_back(std::move(emoji));
        }
    }
};

using EmojiPagesTest = WorkbenchTest;

TEST_F(EmojiPagesTest, GridGeometry)
{
    const int s = DpiTool::scaleDefault(1);
    {
        // 22 faces fill two rows exactly: index 10 closes the first at x = 12 + 10 * 40 = 412
        // design pixels, and index 11 starts the next with x back at 12.
        Emojis emojis(22, 1);
        vorq::ClassicEmojiWidget page(nullptr, 1, 1, nullptr);
        page.showEmojis(emojis.list);
        const QList<EmojiItem*> items = page.findChildren<EmojiItem*>();
        ASSERT_EQ(items.size(), 22);
        EXPECT_EQ(page.height(), DpiTool::scaleDefault(255)) << "two full rows of 11";
        EXPECT_EQ(items[11]->pos(), QPoint(12, 52) * s) << "the 12th starts the second row";
        EXPECT_EQ(items[10]->pos().x(), DpiTool::scaleDefault(12) + 10 * DpiTool::scaleDefault(40));
    }
    // The add cell is there below 100 emojis: 99 make 100 cells with it, while 100 and 101 get
    // none. The rows follow from six cells a row: 16 rows would hold only 96, so 100 and 101 cells
    // both need 17.
    const struct
    {
        int count;
        int cells;
        bool addCell;
        int rows;
    } cases[] = {{0, 1, true, 1}, {5, 6, true, 1}, {99, 100, true, 17}, {100, 100, false, 17}, {101, 101, false, 17}};
    for (const auto& c : cases) {
        Emojis emojis(c.count, 3);
        CustomizeEmojiWidget page(nullptr, 3, kGroup, nullptr);
        page.showEmojis(emojis.list);
        ASSERT_EQ(page.items().size(), c.cells) << c.count;
        // The add cell is known by its type 0 and comes first, so in the case of no emojis it is
        // the only cell.
        EXPECT_EQ(page.items().front()->emojiType() == 0, c.addCell) << c.count;
        const int cell = DpiTool::scaleDefault(70);
        const int lastRowY = page.items().back()->pos().y();
        // In design pixels, 17 rows put the last one at 10 + 16 * 70 = 1130 and end the page at
        // 1200. A single row would end at 80, so there the minimum height of 255 decides.
        EXPECT_EQ(lastRowY, DpiTool::scaleDefault(10) + (c.rows - 1) * cell) << c.count;
        EXPECT_EQ(page.height(), std::max(DpiTool::scaleDefault(255), lastRowY + cell)) << c.count;
    }
}

TEST_F(EmojiPagesTest, TheDragPayloadIsTwoBigEndianSixtyFourBitIds)
{
    // Two different ids, so that swapped ids or a little-endian order would give another hex text.
    const QByteArray payload = CustomizeEmojiWidget::dragPayload(7, 9);
    EXPECT_EQ(payload.toHex(), QByteArray("00000000000000070000000000000009"));
    EXPECT_STREQ(CustomizeEmojiWidget::kDragFormat, "application/x-talloemojidata");
}

// Drops that do not come from the page's own drag, whatever they carry and wherever they
// land, move nothing.
TEST_F(EmojiPagesTest, ForeignAndMalformedDropsAreRefused)
{
    Emojis emojis(5, 3);
    CustomizeEmojiWidget page(nullptr, 3, kGroup, nullptr);
    page.showEmojis(emojis.list);
    // With edit mode on, a refusal below cannot come merely from the page not being editable.
    page.setEditMode(true);
    page.resize(500, 300);
    page.show();
    QSignalSpy moves(&page, &CustomizeEmojiWidget::sigMoveEmoji);
    const QPoint add = page.items()[0]->geometry().center();
    const QPoint itself = page.items()[1]->geometry().center();
    const QPoint another = page.items()[3]->geometry().center();
    const QPoint nothing(490, 290);
    const struct
    {
        // The first payload is well formed and names an emoji of the page, so only the missing
        // drag of the page's own can refuse it. The next two miss the 16 bytes by one on either
        // side; the last two have the right length but the wrong ids.
        QByteArray payload;
        const char* what;
    } payloads[] = {{CustomizeEmojiWidget::dragPayload(kGroup, 100), "a drag of another program"},
                    {CustomizeEmojiWidget::dragPayload(kGroup, 100).left(15), "15 bytes"},
                    {CustomizeEmojiWidget::dragPayload(kGroup, 100) + "x", "17 bytes"},
                    {CustomizeEmojiWidget::dragPayload(kGroup + 1, 100), "another group"},
                    {CustomizeEmojiWidget::dragPayload(kGroup, 999), "an emoji not on the page"}};
    for (const auto& p : payloads) {
        for (const QPoint& at : {add, itself, another, nothing}) {
            QMimeData data;
            data.setData(QString::fromLatin1(CustomizeEmojiWidget::kDragFormat), p.payload);
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&page, &enter);
            EXPECT_FALSE(enter.isAccepted()) << p.what;
            // The drop is sent although the enter before it was refused. Qt would not deliver it
            // then, so this tests the drop handler without the enter's protection.
            QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&page, &drop);
            EXPECT_FALSE(drop.isAccepted()) << p.what;
        }
    }
    EXPECT_EQ(moves.count(), 0);
}

TEST_F(EmojiPagesTest, NoDragOutsideEditModeOrFromTheAddCell)
{
    Emojis emojis(3, 3);
    CustomizeEmojiWidget page(nullptr, 3, kGroup, nullptr);
    page.showEmojis(emojis.list);
    page.show();
    // Counts the drags by the QDrag objects found under the page, so no drop has to be carried
    // out.
    const auto drags = [&page] { return page.findChildren<QDrag*>().size(); };
    QTest::mousePress(page.items()[1], Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
    QTest::mouseRelease(page.items()[1], Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
    EXPECT_EQ(drags(), 0) << "outside edit mode";
    page.setEditMode(true);
    // Edit mode is on here as for the next press, so only the kind of cell can make the difference
    // between no drag and one.
    QTest::mousePress(page.items()[0], Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
    EXPECT_EQ(drags(), 0) << "from the add cell";
    QTest::mousePress(page.items()[1], Qt::LeftButton, Qt::NoModifier, QPoint(20, 50));
    EXPECT_EQ(drags(), 1) << "an emoji in edit mode";
}

TEST_F(EmojiPagesTest, TheAddCellAddsAndOpensNoMenu)
{
    Emojis emojis(2, 3);
    CustomizeEmojiWidget page(nullptr, 3, kGroup, nullptr);
    page.showEmojis(emojis.list);
    page.show();
    QSignalSpy adds(&page, &CustomizeEmojiWidget::sigAddCustomizeEmoji);
    QSignalSpy clicks(&page, &CustomizeEmojiWidget::sigClickedEmojiName);
    QTest::mouseClick(page.items()[0], Qt::LeftButton);
    ASSERT_EQ(adds.count(), 1);
    EXPECT_EQ(adds.at(0).at(0).toULongLong(), kGroup);
    QTest::mouseClick(page.items()[0], Qt::RightButton);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu for the add cell";
    EXPECT_EQ(clicks.count(), 0);
}

// The picker replaces pages as reports arrive; one arriving while the page's menu runs
// must wait: the page is held while the loop runs, and no longer once it is over.
TEST_F(EmojiPagesTest, AMenuRunningItsLoopKeepsThePageUntilItEnds)
{
    Emojis emojis(3, 3);
    QPointer<CustomizeEmojiWidget> page = new CustomizeEmojiWidget(nullptr, 3, kGroup, nullptr);
    page->showEmojis(emojis.list);
    page->show();
    auto seen = std::make_shared<std::vector<bool>>();
    // Queued before the click because the click does not return while the menu's loop runs. The
    // timer fires inside that loop, records the hold and closes the menu; without the close the
    // test would hang.
    QTimer::singleShot(0, page.data(), [page, seen] {
        seen->push_back(vorq::NestedLoop::holds(page.data()));
        if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            menu->close();
    });
    QTest::mouseClick(page->items()[1], Qt::RightButton);
    // One entry shows that the timer ran, and that front() below has something to read.
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_TRUE(seen->front()) << "inside the menu's loop";
    ASSERT_TRUE(page);
    EXPECT_FALSE(vorq::NestedLoop::holds(page.data()));
    delete page.data();
}

} // namespace
