// Custom emojis under the real pointer, under a virtual X server: xdotool moves, presses and
// releases as the agent's hand does, so hovering sends real enter events and a drag runs its
// own loop over real drag-and-drop events between the page and itself, and another page.
#include "RealPointer.h"
#include "EmojiStandInTest.h"

#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/CustomizeEmojiWidget.h"
#include "vorq_ui/face/EmojiHandle.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/face/EmojiPreview.h"
#include "vorq_ui/face/EmojiTabBar.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/NestedLoop.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

using vorq::CustomizeEmojiWidget;
using vorq::EmojiMainWidget;

// The reorders the stand-in was asked for.
int reorders(const devserver::DevServer& server)
{
    int count = 0;
    for (const Json::Value& body : testsupport::gatewayBodies(server, "updateEmoji"))
        count += body["method"].asString() == "updateEmojiOrder" ? 1 : 0;
    return count;
}

class RealWindowsEmojiDragTest : public EmojiStandInTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs a window system";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_FAIL() << "xdotool is missing";
        EmojiStandInTest::SetUp();
    }

    void TearDown() override
    {
        EmojiMainWidget::closeEmojiWidget();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The picker at a known place, on the first custom group's page in edit mode.
    EmojiMainWidget* openInEditMode()
    {
        EmojiMainWidget* picker = EmojiMainWidget::showEmojiWidget(nullptr, false);
        EXPECT_TRUE(testsupport::pumpUntil([picker] { return picker->isVisible() && picker->currentPage(); }, 20000));
        EXPECT_TRUE(testsupport::pumpUntil([picker] { return customIndex(*picker->handle(), 1) >= 0; }, 20000));
        picker->move(100, 100);
        picker->tabBar()->setCurrentIndex(customIndex(*picker->handle(), 0));
        EXPECT_TRUE(testsupport::pumpUntil([picker] { return page(picker) && page(picker)->items().size() == 4; },
                                           20000));
        emit picker->tabBar()->sigEditModeChanged(true);
        picker->activateWindow();
        testsupport::pumpFor(200);
        return picker;
    }

    static CustomizeEmojiWidget* page(EmojiMainWidget* picker)
    {
        return qobject_cast<CustomizeEmojiWidget*>(picker->currentPage());
    }

    static QPoint centre(QWidget* widget)
    {
        return widget->mapToGlobal(widget->rect().center());
    }
};

// Drags from the page's second emoji: onto the add cell, itself, another emoji, an empty
// place of the page, and an emoji of another page of the same group; only the drop on
// another emoji of its own page reorders, once.
TEST_F(RealWindowsEmojiDragTest, OnlyADropOnAnotherEmojiOfTheSamePageReorders)
{
    EmojiMainWidget* picker = openInEditMode();
    ASSERT_NE(page(picker), nullptr);
    // Another page of the same group and emojis, in a window of its own.
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    picker->handle()->currentGroupAndEmojis(group, emojis);
    CustomizeEmojiWidget other(nullptr, group.teamType, group.numericID, picker->handle());
    other.showEmojis(emojis);
    other.setEditMode(true);
    other.move(700, 100);
    other.show();
    testsupport::pumpFor(200);

    enum Target
    {
        AddCell,
        Itself,
        Another,
        Nothing,
        OtherPage
    };
    const struct
    {
        Target target;
        const char* name;
        int moves;
    } cases[] = {{AddCell, "the add cell", 0}, {Itself, "itself", 0},          {Nothing, "an empty place", 0},
                 {OtherPage, "another page", 0}, {Another, "another emoji", 1}};
    for (const auto& c : cases) {
        QPointer<CustomizeEmojiWidget> shown = page(picker);
        ASSERT_TRUE(shown) << c.name;
        const QList<vorq::EmojiItem*>& items = shown->items();
        ASSERT_EQ(items.size(), 4);
        vorq::EmojiItem* source = items[1];
        const u64 groupId = source->groupID();
        const u64 emojiId = source->emojiID();
        const u64 targetId = items[3]->emojiID();
        QPoint to;
        switch (c.target) {
        case AddCell:
            to = centre(items[0]);
            break;
        case Itself:
            to = centre(source) + QPoint(3, 3);
            break;
        case Another:
            to = centre(items[3]);
            break;
        case Nothing:
            to = items[3]->mapToGlobal(QPoint(items[3]->width() * 5 / 2, items[3]->height() / 2));
            ASSERT_EQ(shown->childAt(shown->mapFromGlobal(to)), nullptr) << "an empty place";
            break;
        case OtherPage:
            to = centre(other.items()[3]);
            break;
        }
        QSignalSpy moved(shown.data(), &CustomizeEmojiWidget::sigMoveEmoji);
        QSignalSpy otherMoved(&other, &CustomizeEmojiWidget::sigMoveEmoji);
        const int before = reorders(standIn());
        uitest::drag(centre(source), to);
        EXPECT_EQ(otherMoved.count(), 0) << c.name;
        ASSERT_EQ(moved.count(), c.moves) << c.name;
        if (c.moves == 1) {
            EXPECT_EQ(moved.at(0).at(0).toULongLong(), groupId);
            EXPECT_EQ(moved.at(0).at(1).toULongLong(), emojiId);
            EXPECT_EQ(moved.at(0).at(2).toULongLong(), targetId);
            EXPECT_TRUE(testsupport::pumpUntil([&] { return reorders(standIn()) == before + 1; }, 20000));
        }
        testsupport::pumpFor(300);
        EXPECT_EQ(reorders(standIn()), before + c.moves) << c.name;
    }
}

// Reports of the emoji service while the drag's own loop runs: the page and the pressed cell
// stay until the drop, and the page is rebuilt right after it.
TEST_F(RealWindowsEmojiDragTest, ReportsDuringADragRebuildThePageAfterTheDrop)
{
    EmojiMainWidget* picker = openInEditMode();
    QPointer<CustomizeEmojiWidget> shown = page(picker);
    ASSERT_TRUE(shown);
    auto during = std::make_shared<std::vector<bool>>();
    auto timer = std::make_shared<QTimer>();
    timer->setInterval(20);
    QObject::connect(timer.get(), &QTimer::timeout, [timer, picker, shown, during] {
        if (!shown || !vorq::NestedLoop::holds(shown.data()))
            return;
        timer->stop();
        emit picker->handle()->sigLoadTeams();
        emit picker->handle()->sigUpdateCurrentEmojs();
        testsupport::pumpFor(50);
        during->push_back(!shown.isNull() && picker->currentPage() == shown.data());
    });
    timer->start();
    // Dropped onto itself: no reorder, so only the postponed reports rebuild the page.
    uitest::drag(centre(shown->items()[1]), centre(shown->items()[1]) + QPoint(3, 3));
    ASSERT_EQ(during->size(), 1u) << "the reports came while the drag ran";
    EXPECT_TRUE(during->front()) << "the page lives while its drag runs";
    EXPECT_TRUE(testsupport::pumpUntil([&] { return picker->currentPage() && picker->currentPage() != shown; }, 5000))
        << "rebuilt once the drag ended";
}

// Hovering a cell with the normal preview on: the preview shows on the far side of the
// picker from the cell (it once mapped the cell's point the wrong way and crashed).
TEST_F(RealWindowsEmojiDragTest, ThePreviewShowsOnTheOtherSideOfTheHoveredCell)
{
    EmojiMainWidget* picker = EmojiMainWidget::showEmojiWidget(nullptr, false);
    ASSERT_TRUE(testsupport::pumpUntil([picker] { return picker->isVisible() && picker->currentPage(); }, 20000));
    ASSERT_TRUE(testsupport::pumpUntil([picker] { return customIndex(*picker->handle(), 0) >= 0; }, 20000));
    picker->move(100, 100);
    picker->tabBar()->setCurrentIndex(customIndex(*picker->handle(), 0));
    ASSERT_TRUE(testsupport::pumpUntil(
        [picker] {
            return page(picker) && page(picker)->items().size() == 4 &&
                   QFileInfo(page(picker)->items()[1]->filePath()).isFile();
        },
        20000));
    emit picker->tabBar()->sigPreviewSetting(2);
    const int margin = vorq::DpiTool::scaleDefault(10);
    const int far = picker->width() - margin - vorq::DpiTool::scaleDefault(200);
    CustomizeEmojiWidget* shown = page(picker);
    vorq::EmojiItem* left = shown->items()[1];
    ASSERT_LT(left->mapTo(picker, left->rect().center()).x(), picker->width() / 2);
    uitest::hover(picker->frameGeometry().bottomRight() + QPoint(40, 40));
    uitest::hover(centre(left));
    auto* preview = picker->findChild<vorq::EmojiPreview*>();
    ASSERT_NE(preview, nullptr) << "no preview on hover";
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->pos(), QPoint(far, margin)) << "a cell on the left: the preview on the right";
    vorq::EmojiItem* right = nullptr;
    for (vorq::EmojiItem* item : shown->items())
        if (item->mapTo(picker, item->rect().center()).x() > picker->width() / 2)
            right = item;
    if (!right)
        GTEST_SKIP() << "no cell right of the middle";
    // Out of the picker first: the cell is entered afresh.
    uitest::hover(picker->frameGeometry().bottomRight() + QPoint(40, 40));
    uitest::hover(centre(right));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return preview->isVisible(); }, 5000))
        << right->filePath().toStdString();
    EXPECT_EQ(preview->pos(), QPoint(margin, margin)) << "a cell on the right: the preview on the left";
}

} // namespace
