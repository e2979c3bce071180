// The mascot page, the quick strip and the recent popup: their grids, the popup's leave
// check, and recent custom pictures that are gone or lie outside the emoji folders.
#include "EmojiStandInTest.h"

#include "common/TestSupport.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/EmojiHandle.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/face/EmojiQuickSelector.h"
#include "vorq_ui/face/ImageAddEmojiWidget.h"
#include "vorq_ui/face/MIRTEmojiWidget.h"
#include "vorq_ui/face/QuickEmojiWidget.h"
#include "vorq_ui/face/RecentEmoji.h"
#include "common/Goldens.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

using vorq::DpiTool;

// Heap records as the service hands them over; whoever takes them deletes them.
QVector<QEmoji*> records(int count, int type, const QString& folder = QString())
{
    QVector<QEmoji*> list;
    for (int i = 0; i < count; ++i) {
        auto* emoji = new QEmoji;
        emoji->emojiType = type;
        emoji->emojiID = u64(100 + i);
        emoji->emojiCode = QStringLiteral("#E-s%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        emoji->localName = folder.isEmpty() ? QStringLiteral("s%1.png").arg(i + 1, 2, 10, QLatin1Char('0'))
                                            : folder + QStringLiteral("/%1.png").arg(i);
        list.push_back(emoji);
    }
    return list;
}

using EmojiSmallPagesTest = WorkbenchTest;

TEST_F(EmojiSmallPagesTest, GridGeometry)
{
    const struct
    {
        int count;
        int height;
    } mascots[] = {{12, 255}, {18, 290}, {1, 255}};
    for (const auto& c : mascots) {
        QVector<QEmoji*> list = records(c.count, 2);
        vorq::MIRTEmojiWidget page(nullptr, 2, 1, nullptr);
        page.showEmojis(list);
        qDeleteAll(list);
        EXPECT_EQ(page.height(), DpiTool::scaleDefault(c.height)) << c.count;
        EXPECT_EQ(page.findChildren<vorq::EmojiItem*>().size(), c.count);
    }

    vorq::QuickEmojiWidget strip;
    strip.showEmojis(records(4, 1));
    ASSERT_EQ(strip.items().size(), 4);
    EXPECT_EQ(strip.items()[1]->x() - strip.items()[0]->x(), DpiTool::scaleDefault(28)) << "the strip's step";
    EXPECT_EQ(strip.height(), DpiTool::scaleDefault(36));
    EXPECT_FALSE(strip.isHidden());
    strip.showEmojis({});
    EXPECT_TRUE(strip.isHidden()) << "an empty answer hides the strip";

    vorq::RecentEmoji recent;
    recent.showEmojis(records(17, 1));
    ASSERT_EQ(recent.items().size(), 17);
    EXPECT_EQ(recent.items()[16]->pos(), DpiTool::scaleDefault(QPoint(8, 152))) << "the 17th";
    EXPECT_EQ(recent.items()[3]->pos(), DpiTool::scaleDefault(QPoint(116, 8)));
    EXPECT_EQ(recent.size(), DpiTool::scaleDefault(QSize(160, 160)));
}

// The emoji windows space their parts by design lengths scaled with the density: the
// picker's rows and tab bar, the recent list, the quick-code selector and the dialog that
// adds a chat picture, at 96 and at 144 DPI.
TEST_F(EmojiSmallPagesTest, TheEmojiWindowsSpaceTheirPartsWithTheDensity)
{
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        testsupport::useDpiAndSkin(dpi, QStringLiteral("geekblue"));
        const auto margins = [](QWidget* holder) {
            return holder && holder->layout() ? holder->layout()->contentsMargins() : QMargins(-1, -1, -1, -1);
        };
        vorq::EmojiMainWidget picker(nullptr, false);
        EXPECT_EQ(picker.layout()->spacing(), DpiTool::scaleDefault(10));
        EXPECT_EQ(margins(picker.findChild<QWidget*>(QStringLiteral("QuickSetting"))),
                  DpiTool::scaleDefault(QMargins(10, 0, 0, 8)));
        QPushButton* add = picker.findChild<QPushButton*>(QStringLiteral("addBtn"));
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(margins(add->parentWidget()), DpiTool::scaleDefault(QMargins(5, 8, 5, 8)));

        vorq::RecentEmoji recent;
        EXPECT_EQ(recent.layout()->spacing(), DpiTool::scaleDefault(10));

        vorq::EmojiQuickSelector selector(QPoint(0, 0));
        EXPECT_EQ(margins(selector.findChild<QWidget*>(QStringLiteral("contentsWidget"))),
                  DpiTool::scaleDefault(QMargins(8, 0, 8, 4)));

        vorq::ImageAddEmojiWidget adding(QStringLiteral("/nonexistent/picture.png"));
        vorq::Label* group = nullptr;
        for (vorq::Label* label : adding.findChildren<vorq::Label*>())
            if (label->text() == QLatin1String("Group"))
                group = label;
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(margins(group->parentWidget()), DpiTool::scaleDefault(QMargins(12, 14, 17, 26)));
    }
}

// A column narrower than the strip shows its first faces whole and leaves the others out,
// never half a face at the edge; room made brings them back.
TEST_F(EmojiSmallPagesTest, TheQuickStripShowsOnlyWholeFaces)
{
    vorq::QuickEmojiWidget strip;
    strip.showEmojis(records(20, 1));
    ASSERT_EQ(strip.items().size(), 20);
    // 12 on the left, then 24 a face and 4 between them: room for five faces and half a sixth.
    const int fiveAndAHalf = DpiTool::scaleDefault(12 + 5 * 28 + 12);
    const struct
    {
        int width;
        int whole;
    } widths[] = {{fiveAndAHalf, 5}, {DpiTool::scaleDefault(12 + 20 * 28), 20}, {DpiTool::scaleDefault(30), 0}};
    strip.show();
    for (const auto& c : widths) {
        SCOPED_TRACE(c.width);
        strip.resize(c.width, strip.height());
        int shown = 0;
        for (vorq::EmojiItem* item : strip.items()) {
            if (item->isVisible()) {
                ++shown;
                EXPECT_LE(item->geometry().right(), strip.width() - 1) << item->code().toStdString() << " cut";
            }
        }
        EXPECT_EQ(shown, c.whole);
        EXPECT_TRUE(strip.items().front()->isVisible() == (c.whole > 0)) << "the first face goes last";
    }
}

// The leave check runs every 500 ms; its ticks are driven here one by one.
TEST_F(EmojiSmallPagesTest, TheRecentPopupClosesOnTheSecondTickOutside)
{
    QPointer<vorq::RecentEmoji> popup = vorq::RecentEmoji::showWidget(nullptr);
    ASSERT_TRUE(popup);
    // The ticks are the test's: the popup's own timer stays out of the way.
    ASSERT_NE(popup->findChild<QTimer*>(), nullptr);
    popup->findChild<QTimer*>()->stop();
    popup->showEmojis(records(3, 1));
    popup->move(100, 100);
    QSignalSpy closed(popup.data(), &vorq::RecentEmoji::sigClosed);
    const QPoint inside = popup->frameGeometry().center();
    const QPoint outside = popup->frameGeometry().bottomRight() + QPoint(50, 50);
    const struct
    {
        QPoint at;
        int closes;
    } ticks[] = {{outside, 0}, {inside, 0}, {outside, 0}, {outside, 1}};
    for (const auto& tick : ticks) {
        QCursor::setPos(tick.at);
        if (QCursor::pos() != tick.at)
            GTEST_SKIP() << "this platform does not move the cursor";
        popup->slotTimeout();
        EXPECT_EQ(closed.count(), tick.closes);
    }
    EXPECT_EQ(vorq::RecentEmoji::openWidget(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull()) << "deleted later";
}

TEST_F(EmojiSmallPagesTest, OpeningTheRecentPopupAgainClosesTheOldOneFirst)
{
    QPointer<vorq::RecentEmoji> first = vorq::RecentEmoji::showWidget(nullptr);
    ASSERT_TRUE(first);
    auto order = std::make_shared<std::vector<std::string>>();
    QObject::connect(first.data(), &vorq::RecentEmoji::sigClosed, [order] {
        order->push_back(vorq::RecentEmoji::openWidget() ? "a popup open" : "none open");
    });
    QPointer<vorq::RecentEmoji> second = vorq::RecentEmoji::showWidget(nullptr);
    ASSERT_EQ(*order, std::vector<std::string>{"none open"});
    EXPECT_EQ(vorq::RecentEmoji::openWidget(), second.data());
    vorq::RecentEmoji::closeWidget();
}

// Recent custom pictures come from the emoji module's folders; one deleted since, or named
// outside them, is not offered, and a click never sends a file from elsewhere.
using EmojiRecentCustomTest = EmojiStandInTest;

TEST_F(EmojiRecentCustomTest, GoneOrOutsidePicturesAreNotOffered)
{
    auto handle = customHandle();
    QTeamInfo group;
    QVector<QEmoji*> current;
    handle->currentGroupAndEmojis(group, current);
    ASSERT_EQ(current.size(), 3);
    QTemporaryDir outside;
    QFile stray(outside.filePath(QStringLiteral("stray.png")));
    ASSERT_TRUE(QFile::copy(current[0]->localName, stray.fileName()));
    const QString deleted = current[2]->localName + QStringLiteral(".gone.png");

    QVector<QEmoji*> list;
    const QString names[] = {current[0]->localName, stray.fileName(), deleted,
                             current[1]->localName + QStringLiteral("/../") + QFileInfo(current[1]->localName).fileName()};
    for (const QString& name : names) {
        auto* emoji = new QEmoji(*current[0]);
        emoji->localName = name;
        list.push_back(emoji);
    }
    vorq::RecentEmoji popup;
    QSignalSpy chosen(&popup, &vorq::RecentEmoji::sigClickedEmojName);
    popup.showEmojis(list);
    ASSERT_EQ(popup.items().size(), 1) << "only the picture inside the emoji folders";
    EXPECT_EQ(popup.items()[0]->filePath(), QFileInfo(current[0]->localName).canonicalFilePath());
}

} // namespace
