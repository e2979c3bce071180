// The emoji picker driven as the agent uses it, over the workbench's emoji service on the
// stand-in: one picker at a time, the chosen emoji, export, asking before a delete,
// renames, auto-scrolling while dragging and page replacements during a menu's loop.
#include "EmojiStandInTest.h"
#include "OutsidePictures.h"

#include "common/EmojiStandIn.h"
#include "common/TestSupport.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/CustomizeEmojiWidget.h"
#include "vorq_ui/face/EmojiHandle.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/face/EmojiTabBar.h"
#include "vorq_ui/face/EmojiTabButton.h"
#include "vorq_ui_base/DpiTool.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using vorq::EmojiHandle;
using vorq::EmojiMainWidget;

// A picker shown once its cache has the groups; the custom groups' pictures downloaded.
class EmojiPickerTest : public EmojiStandInTest
{
protected:
    // The file chooser is static and would carry one test's lambda into the next, so it is
    // cleared. The closed picker is deleted through a deferred delete, which is sent here so that
    // no old picker is left when the next test starts.
    void TearDown() override
    {
        EmojiMainWidget::setFileChooser({});
        EmojiMainWidget::closeEmojiWidget();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Waits for the page as well as for visibility, since callers use currentPage() straight away.
    // A timeout is recorded as a failure, but the picker is still returned.
    static EmojiMainWidget* openPicker(bool smallOnly)
    {
        EmojiMainWidget* picker = EmojiMainWidget::showEmojiWidget(nullptr, smallOnly);
        EXPECT_TRUE(testsupport::pumpUntil([picker] { return picker->isVisible() && picker->currentPage(); }, 20000));
        return picker;
    }

    // Selects the first custom group's tab and waits for its page with pictures.
    static vorq::CustomizeEmojiWidget* customPage(EmojiMainWidget* picker)
    {
        // The first report may hold the built-in groups alone.
        EXPECT_TRUE(testsupport::pumpUntil([picker] { return customIndex(*picker->handle(), 1) >= 0; }, 20000));
        // Looked up only after the second custom group has been seen, so a first report without
        // custom groups cannot make this index negative.
        const int index = customIndex(*picker->handle(), 0);
        EXPECT_GE(index, 0);
        picker->tabBar()->setCurrentIndex(index);
        vorq::CustomizeEmojiWidget* page = nullptr;
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                // The page is fetched again at each poll, because a report may replace it between
                // two polls and leave an earlier pointer dangling.
                page = qobject_cast<vorq::CustomizeEmojiWidget*>(picker->currentPage());
                // Four cells are the add cell and the group's three emojis; any other number means
                // that the page is not filled yet.
                if (!page || page->items().size() != 4)
                    return false;
                // The add cell, type 0, has no picture to wait for. Each other cell must already
                // have its file on disk, as tests read, overwrite or send these files.
                for (const vorq::EmojiItem* item : page->items())
                    if (item->emojiType() != 0 && !QFileInfo(item->filePath()).isFile())
                        return false;
                return true;
            },
            20000));
        // Can be null after a timeout, so the tests that go on to use the page check it first.
        return page;
    }

    // Runs the action once the next modal or popup window shows, from inside its loop.
    static void whenShown(std::function<void(QWidget*)> act)
    {
        // Has to be called before the click or signal that opens the window, since that call may
        // not return until the window closes. The lambda shares ownership of the timer, which
        // therefore outlives this function.
        auto timer = std::make_shared<QTimer>();
        timer->setInterval(10);
        QObject::connect(timer.get(), &QTimer::timeout, [timer, act] {
            // A popup is preferred to a modal window, so a menu is found even if a dialog is open
            // under it.
            QWidget* shown = QApplication::activePopupWidget();
            if (!shown)
                shown = QApplication::activeModalWidget();
            if (!shown)
                return;
            // Stopped before the action runs: some actions pump events themselves, and a timer
            // still running would then call the action a second time.
            timer->stop();
            act(shown);
        });
        timer->start();
    }

    static void clickButton(QWidget* window, const QString& text)
    {
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == text) {
                // Returns right after the click, because the click may close the window and the
                // remaining buttons of the loop could be gone.
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
};

TEST_F(EmojiPickerTest, TheOldPickerIsClosedBeforeTheNewOneExists)
{
    QPointer<EmojiMainWidget> first = EmojiMainWidget::showEmojiWidget(nullptr, true);
    auto seen = std::make_shared<std::vector<int>>();
    // Runs inside the second showEmojiWidget call, at the moment the old picker reports its
    // closing. allWidgets() also lists hidden widgets, so a new picker already constructed but not
    // yet shown would raise the count to 2.
    QObject::connect(first.data(), &EmojiMainWidget::sigClosed, [seen] {
        int pickers = 0;
        for (QWidget* w : QApplication::allWidgets())
            pickers += qobject_cast<EmojiMainWidget*>(w) ? 1 : 0;
        seen->push_back(pickers);
        seen->push_back(EmojiMainWidget::openWidget() ? 1 : 0);
    });
    EmojiMainWidget* second = EmojiMainWidget::showEmojiWidget(nullptr, true);
    EXPECT_EQ(*seen, (std::vector<int>{1, 0})) << "only the old picker, and none recorded as open";
    EXPECT_EQ(EmojiMainWidget::openWidget(), second);
}

// The pictures are read once for the program: a second opening builds new cells over the
// pictures already read.
TEST_F(EmojiPickerTest, OpenedTwiceThePickerReadsEachCustomPictureOnce)
{
    // Set up before the first opening and kept over both, so the counts at the end are totals: a
    // picture read again by the second opening would show 2.
    outsidepictures::Reads reads;
    QStringList paths;
    for (int opening = 0; opening < 2; ++opening) {
        EmojiMainWidget* picker = openPicker(false);
        vorq::CustomizeEmojiWidget* page = customPage(picker);
        ASSERT_TRUE(page);
        std::vector<vorq::EmojiItem*> pictured;
        for (vorq::EmojiItem* item : page->items())
            if (item->emojiType() != 0)
                pictured.push_back(item);
        ASSERT_EQ(pictured.size(), 3u);
        // Each poll paints the page through grab(), so that a cell which asks for its picture only
        // when painted gets to ask, and a finished reading is noticed at the next poll.
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            page->grab();
            return std::all_of(pictured.begin(), pictured.end(), [](vorq::EmojiItem* item) { return item->hasImage(); });
        }, 20000)) << "opening " << opening;
        // The paths are copied out as strings because the cells go with the picker below.
        if (opening == 0)
            for (vorq::EmojiItem* item : pictured)
                paths << item->filePath();
        EmojiMainWidget::closeEmojiWidget();
        // Sends the deferred deletes now, so the second opening cannot find the widgets of the
        // first still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (const QString& path : paths)
        EXPECT_EQ(reads.of(path), 1) << path.toStdString();
    EXPECT_EQ(reads.onMainThread(), 0);
}

TEST_F(EmojiPickerTest, AClassicFaceIsSentWithItsCodeAndACustomOneWithout)
{
    EmojiMainWidget* classic = openPicker(false);
    QSignalSpy chosen(classic, &EmojiMainWidget::sigClickedEmojName);
    const QList<vorq::EmojiItem*> faces = classic->currentPage()->findChildren<vorq::EmojiItem*>();
    ASSERT_FALSE(faces.isEmpty());
    QTest::mouseClick(faces.front(), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    // The choice has closed the picker, but its cells are still read here; this must stay before
    // the deferred deletes are sent below. Argument 0 of the signal is the picture's path and
    // argument 1 the code.
    EXPECT_EQ(chosen.at(0).at(1).toString(), faces.front()->code());
    EXPECT_TRUE(chosen.at(0).at(1).toString().startsWith(QStringLiteral("#E-")));
    EXPECT_EQ(EmojiMainWidget::openWidget(), nullptr) << "closed after the choice";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EmojiMainWidget* picker = openPicker(false);
    vorq::CustomizeEmojiWidget* page = customPage(picker);
    ASSERT_NE(page, nullptr);
    QSignalSpy custom(picker, &EmojiMainWidget::sigClickedEmojName);
    // Index 0 is the add cell, so index 1 is the first real emoji of the group.
    QTest::mouseClick(page->items()[1], Qt::LeftButton);
    ASSERT_EQ(custom.count(), 1);
    EXPECT_EQ(custom.at(0).at(1).toString(), QString());
    EXPECT_TRUE(QFileInfo(custom.at(0).at(0).toString()).isFile());
}

// The export writes a package through the emoji service; the name chosen gains its suffix
// and a group's name never adds a folder.
TEST_F(EmojiPickerTest, ExportNamesAndResults)
{
    // Each slash or backslash becomes one underscore and dots stay: the four characters of the
    // second name, two dots, a backslash and an x, become ".._x".
    EXPECT_EQ(EmojiMainWidget::exportFileName(QStringLiteral("a/b")), QStringLiteral("a_b"));
    EXPECT_EQ(EmojiMainWidget::exportFileName(QStringLiteral("..\\x")), QStringLiteral(".._x"));
    QTemporaryDir folder;
    // Shared with the chooser instead of captured by reference, since the chooser stays set until
    // TearDown, when the locals of this body are gone.
    auto offered = std::make_shared<QString>();
    // Chosen without a suffix on purpose: the last check looks for "mine.zip", so the export has
    // to add it.
    const QString chosen = folder.filePath(QStringLiteral("mine"));
    EmojiMainWidget::setFileChooser([offered, chosen](QWidget*, const QString&, const QString& filter, bool save,
                                                      const QString& name) {
        *offered = name;
        EXPECT_TRUE(save);
        EXPECT_TRUE(filter.contains(QStringLiteral("*.zip")) && filter.contains(QStringLiteral("*.ZIP")));
        return chosen;
    });
    EmojiMainWidget* picker = openPicker(false);
    customPage(picker);
    QSignalSpy exported(picker->handle(), &vorq::EmojiHandle::sigExported);
    emit picker->tabBar()->sigExportCurrentTeamEmojs();
    // wait() notices only a signal emitted after it starts, so this relies on the export's result
    // arriving later through the event loop.
    ASSERT_TRUE(exported.wait(20000));
    EXPECT_EQ(*offered, vorq::EmojiMainWidget::exportFileName(picker->handle()->currentGroup().teamName));
    EXPECT_EQ(exported.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral(".zip")).isFile());
}

TEST_F(EmojiPickerTest, DeletingAGroupAsksFirstAndCancelSendsNothing)
{
    EmojiMainWidget* picker = openPicker(false);
    customPage(picker);
    const int index = customIndex(*picker->handle(), 1);
    const int before = testsupport::emojiCalls(standIn(), "delGroup");
    for (const QString& answer : {QStringLiteral("Cancel"), QStringLiteral("Confirm")}) {
        // Armed before the signal, since the confirmation's loop runs inside the emit. Cancel goes
        // first, so the final count of before + 1 also shows that it sent nothing late.
        whenShown([answer](QWidget* dialog) { clickButton(dialog, answer); });
        emit picker->tabBar()->sigDeleteTab(index);
        testsupport::pumpFor(100);
        if (answer == QStringLiteral("Cancel")) {
            EXPECT_EQ(testsupport::emojiCalls(standIn(), "delGroup"), before) << "nothing sent on Cancel";
        }
    }
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return testsupport::emojiCalls(standIn(), "delGroup") == before + 1; }, 20000));
}

TEST_F(EmojiPickerTest, AutoScrollWithinSixtyPixelsOfAnEdgeWhileDragging)
{
    EmojiMainWidget* picker = openPicker(false);
    std::vector<std::unique_ptr<QEmoji>> owned;
    QVector<QEmoji*> emojis;
    // 60 emojis and the add cell make 61 cells, so 11 rows of six and a page of 10 + 11 * 70 = 780
    // design pixels, tall enough to give the scroll bar a range.
    for (int i = 0; i < 60; ++i) {
        owned.push_back(std::make_unique<QEmoji>());
        owned.back()->emojiType = 3;
        owned.back()->groupID = 5;
        owned.back()->emojiID = u64(i + 1);
        emojis.push_back(owned.back().get());
    }
    picker->showEmojis(3, 5, emojis);
    auto* page = qobject_cast<vorq::CustomizeEmojiWidget*>(picker->currentPage());
    ASSERT_NE(page, nullptr);
    QScrollBar* bar = picker->scrollArea()->verticalScrollBar();
    QWidget* view = picker->scrollArea()->viewport();
    // Starts halfway, because at either end of the range a scroll in one direction could not show.
    bar->setValue(bar->maximum() / 2);
    const int edge = vorq::DpiTool::scaleDefault(60);
    const struct
    {
        // The heights lie one pixel on each side of both limits. At a scale of 1, 59 scrolls up
        // and 61 does not; 59 from the bottom scrolls down and 61 does not.
        int y;
        int direction;
    } cases[] = {{edge - 1, -1}, {edge + 1, 0}, {view->height() / 2, 0}, {view->height() - edge + 1, 1},
                 {view->height() - edge - 1, 0}};
    for (const auto& c : cases) {
        const int before = bar->value();
        // The signal carries a position in the coordinates of the page's parent. The point is
        // mapped anew for each case, because an earlier scroll has moved the page under the
        // viewport.
        emit page->sigDragMove(page->mapToParent(page->mapFrom(view, QPoint(10, c.y))));
        const int moved = bar->value() - before;
        // Reduces the movement to its sign, so a scroll of 12 counts as 1 and one of -12 as -1;
        // the size of the step is left open.
        EXPECT_EQ((moved > 0) - (moved < 0), c.direction) << c.y;
    }
}

// A report of the emoji service while the page's context menu runs: the page stays until
// the menu's loop ends and is rebuilt right after it.
TEST_F(EmojiPickerTest, AReportDuringTheContextMenuRebuildsThePageAfterIt)
{
    EmojiMainWidget* picker = openPicker(false);
    QPointer<vorq::CustomizeEmojiWidget> page = customPage(picker);
    ASSERT_TRUE(page);
    auto inside = std::make_shared<std::vector<bool>>();
    whenShown([picker, page, inside](QWidget* menu) {
        // Both signals are emitted by hand from inside the menu's loop, and the pumping after them
        // lets a replacement that was only queued run while the menu is still open.
        emit picker->handle()->sigLoadTeams();
        emit picker->handle()->sigUpdateCurrentEmojs();
        testsupport::pumpFor(20);
        inside->push_back(!page.isNull() && picker->currentPage() == page.data());
        menu->close();
    });
    QTest::mouseClick(page->items()[1], Qt::RightButton);
    ASSERT_EQ(inside->size(), 1u);
    EXPECT_TRUE(inside->front()) << "the page lives while its menu runs";
    // Holds whether the old page is already deleted or not: its QPointer is then null, which also
    // differs from the new page.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return picker->currentPage() && picker->currentPage() != page; }, 5000))
        << "rebuilt once the menu closed";
}

// The Menu key on a custom face opens its menu at the face, wherever the pointer rests.
TEST_F(EmojiPickerTest, TheMenuKeyOnACustomFaceOpensItsMenuAtTheFace)
{
    EmojiMainWidget* picker = openPicker(false);
    QPointer<vorq::CustomizeEmojiWidget> page = customPage(picker);
    ASSERT_TRUE(page);
    QWidget* face = page->items()[1];
    face->setFocus(Qt::TabFocusReason);
    // Parks the pointer in the far corner of the screen, so a menu opened at the pointer instead
    // of the face would land well outside the tolerance below.
    QCursor::setPos(face->screen()->geometry().bottomRight() - QPoint(2, 2));
    auto place = std::make_shared<QRect>();
    whenShown([place](QWidget* menu) {
        *place = menu->frameGeometry();
        menu->close();
    });
    QTest::keyClick(face, Qt::Key_Menu);
    // A default QRect is null, so the place stays null until a menu has really been seen and
    // measured.
    ASSERT_TRUE(testsupport::pumpUntil([place] { return !place->isNull(); }, 5000)) << "the Menu key opened no menu";
    const QPoint under = face->mapToGlobal(QPoint(0, face->height()));
    // Measured from the face's lower left corner as the sum of both offsets: 20 to the right and
    // 30 down give 50, within 60 at a scale of 1. That leaves room for a small shift of the menu.
    EXPECT_LE((place->topLeft() - under).manhattanLength(), vorq::DpiTool::scaleDefault(60))
        << "the menu at " << place->x() << "," << place->y() << ", the face's corner at " << under.x() << "," << under.y();
}

// The move submenu and its actions go with the menu of each right click. (A late report
// may replace the page meanwhile: each click goes to the page shown then.)
TEST_F(EmojiPickerTest, RightClicksOnAnEmojiLeaveNoMenuBehind)
{
    EmojiMainWidget* picker = openPicker(false);
    ASSERT_TRUE(customPage(picker));
    // Without another group there would be no submenu to collect, and the check for survivors
    // would pass on an empty list.
    ASSERT_FALSE(picker->handle()->moveTargetGroups().isEmpty()) << "another group to move to";
    auto left = std::make_shared<std::vector<QPointer<QObject>>>();
    for (int i = 0; i < 10; ++i) {
        auto* page = qobject_cast<vorq::CustomizeEmojiWidget*>(picker->currentPage());
        ASSERT_TRUE(page && page->items().size() > 1) << i;
        whenShown([left](QWidget* menu) {
            for (QAction* action : menu->actions()) {
                if (QMenu* submenu = action->menu()) {
                    // QPointers turn null when their objects are deleted, so the list can be
                    // counted after the menus are gone without touching freed memory.
                    left->push_back(submenu);
                    for (QAction* target : submenu->actions())
                        left->push_back(target);
                }
            }
            menu->close();
        });
        QTest::mouseClick(page->items()[1], Qt::RightButton);
    }
    // Ten menus with at least one submenu and one target action each give 20 entries; fewer means
    // that a right click offered no move.
    EXPECT_GE(left->size(), 20u) << "each menu offered the move, with its groups";
    // Submenus and actions that go through a deferred delete need these events sent before the
    // survivors are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto alive = std::count_if(left->begin(), left->end(), [](const QPointer<QObject>& o) { return !o.isNull(); });
    EXPECT_EQ(alive, 0) << "submenus and actions outlived their menus";
}

// Hovering a picture that cannot be read after one that can leaves no picture on screen:
// the earlier cell's leave takes its preview away before the next one is asked for.
TEST_F(EmojiPickerTest, APreviewThatFailsHidesTheOneBefore)
{
    EmojiMainWidget* picker = openPicker(false);
    QPointer<vorq::CustomizeEmojiWidget> page = customPage(picker);
    ASSERT_TRUE(page);
    vorq::EmojiItem* good = page->items()[1];
    vorq::EmojiItem* broken = page->items()[2];
    {
        // Only the content changes and the path stays, so the cell still points to an existing
        // file. The block closes the file, which writes the text out before the hover asks for it.
        QFile file(broken->filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a picture");
    }
    // Looks the label up at each call, since it may not exist yet, and gives null for a hidden
    // label as well as for a missing one.
    auto preview = [picker] {
        auto* shown = picker->findChild<QLabel*>(QStringLiteral("PreviewLabel"));
        return shown && shown->isVisible() ? shown : nullptr;
    };
    QTest::mouseMove(good);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return preview() != nullptr; }, 5000)) << "the good picture shows";
    QTest::mouseMove(broken);
    testsupport::pumpFor(50);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return preview() == nullptr; }, 5000))
        << "the earlier picture stays beside the broken one";
    // The failed reading may be reported late, so the label is checked once more after time for
    // that answer to arrive.
    testsupport::pumpFor(200);
    EXPECT_EQ(preview(), nullptr) << "and nothing comes back when the reading fails";
}

// A dialog that the page's own cell opens from its release, and the group re-reported
// while it runs by the answer to an earlier delete. The cell outlives its release (Qt goes
// on with the release's cell after the dialog), the page stays until the dialog is answered
// and is rebuilt after it.
class EmojiPickerCellDialogTest : public EmojiPickerTest
{
protected:
    // Searches the handle's current group only, so the answer means something just as long as the
    // custom group stays selected.
    static bool cached(const EmojiHandle& handle, u64 emojiId)
    {
        QTeamInfo group;
        QVector<QEmoji*> emojis;
        handle.currentGroupAndEmojis(group, emojis);
        return std::any_of(emojis.begin(), emojis.end(), [emojiId](const QEmoji* e) { return e->emojiID == emojiId; });
    }

    // Runs one scenario over two dialogs. With addCell the file chooser is the dialog and sends
    // the first delete itself; otherwise the first delete is confirmed beforehand and the
    // confirmation of a second one is the dialog. In both, the dialog is left without a result, so
    // nothing but the first delete reaches the service.
    void reportDuringTheDialogOf(bool addCell)
    {
        EmojiMainWidget* picker = openPicker(false);
        QPointer<vorq::CustomizeEmojiWidget> page = customPage(picker);
        ASSERT_TRUE(page);
        const u64 groupId = page->groupId();
        QPointer<vorq::EmojiItem> first = page->items()[1];
        const u64 firstId = first->emojiID();
        // Never the cell of the emoji being deleted, which is index 1: the clicked cell is the add
        // cell or the second emoji.
        QPointer<vorq::EmojiItem> clicked = addCell ? page->items()[0] : page->items()[2];
        ASSERT_EQ(clicked->emojiType() == 0, addCell);
        const int deletes = testsupport::emojiCalls(standIn(), "delEmojiList");
        auto inside = std::make_shared<std::vector<bool>>();
        // From inside the dialog: the first delete's answer, and the group's report after it.
        auto whileOpen = [picker, page, inside, firstId] {
            // The emoji leaving the cache shows that the delete's answer has been handled; the
            // short pumping after it gives the report a chance to reach the picker while the
            // dialog is open.
            EXPECT_TRUE(testsupport::pumpUntil([&] { return !cached(*picker->handle(), firstId); }, 20000));
            testsupport::pumpFor(50);
            inside->push_back(!page.isNull() && picker->currentPage() == page.data());
        };
        if (addCell) {
            // Called from within the cell's release and pumping events before it returns, so it
            // acts like a file dialog with its own loop. The empty path it returns stands for a
            // cancelled choice.
            EmojiMainWidget::setFileChooser([picker, groupId, firstId, whileOpen](QWidget*, const QString&,
                                                                                 const QString&, bool, const QString&) {
                picker->handle()->deleteEmoji(groupId, firstId);
                whileOpen();
                return QString();
            });
        } else {
            // The agent confirms the first badge and clicks the next before the answer is back.
            emit picker->tabBar()->sigEditModeChanged(true);
            // An empty badge would put the click below at a meaningless point and no confirmation
            // would open.
            ASSERT_FALSE(first->deleteRect().isEmpty());
            whenShown([](QWidget* dialog) { clickButton(dialog, QStringLiteral("Confirm")); });
            QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->deleteRect().center());
            // Armed only after the first click has returned, or both timers would act on the first
            // confirmation.
            whenShown([whileOpen](QWidget* dialog) {
                whileOpen();
                clickButton(dialog, QStringLiteral("Cancel"));
            });
        }
        // The add cell is clicked in its middle, an emoji on its delete badge, as a click
        // elsewhere would not ask for a delete.
        const QPoint at = addCell ? clicked->rect().center() : clicked->deleteRect().center();
        QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, at);
        // The dialog was opened exactly once and the click has returned from it; an empty list
        // would mean that none of the checks inside ran.
        ASSERT_EQ(inside->size(), 1u);
        EXPECT_TRUE(inside->front()) << "the page lives while the dialog runs";
        EXPECT_FALSE(clicked.isNull()) << "the clicked cell lives through its release";
        EXPECT_EQ(testsupport::emojiCalls(standIn(), "delEmojiList"), deletes + 1) << "the first delete alone sent";
        ASSERT_TRUE(testsupport::pumpUntil([&] { return picker->currentPage() && picker->currentPage() != page; },
                                           5000))
            << "rebuilt once the dialog closed";
        // The hold only delays the deletion: once the dialog is over, the old page and the clicked
        // cell have to go and not pile up behind the new page.
        EXPECT_TRUE(testsupport::pumpUntil([&] { return page.isNull() && clicked.isNull(); }, 5000));
        EXPECT_FALSE(cached(*picker->handle(), firstId));
    }
};

TEST_F(EmojiPickerCellDialogTest, AReportDuringASecondDeleteConfirmationRebuildsThePageAfterIt)
{
    reportDuringTheDialogOf(false);
}

TEST_F(EmojiPickerCellDialogTest, AReportDuringTheAddCellsFileDialogRebuildsThePageAfterIt)
{
    reportDuringTheDialogOf(true);
}

} // namespace
