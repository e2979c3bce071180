/*
 * Works on a selection in the open dialog with the mouse, the tool buttons and the keyboard, and
 * checks its geometry, its drawings and its texts. The tests using withSelection begin with the
 * rectangle (500, 400, 400, 300), from which their expected numbers follow. Drawings and texts are
 * child items of the grab item, so counting and casting its children shows what was drawn, undone
 * or dropped. One group types through the X server instead of sending keys to the view, which also
 * tests that the keyboard focus is where the agent expects it.
 */
#include "ScreenShotTestSupport.h"

#include "vorq_screenshot/ParvuScreenShotToolBarWidget.h"
#include "vorq_screenshot/ScreenShotContext.h"
#include "vorq_screenshot/TextDrawer.h"
#include "vorq_screenshot/ZorvanScreenShotDrawer.h"
#include "vorq_screenshot/ZorvanScreenShotGenerator.h"
#include "vorq_screenshot/ZorvanScreenShotGrabItem.h"
#include "vorq_screenshot/ZorvanScreenShotMaskItem.h"

#include "common/Goldens.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sstest;

namespace {

// The numbers below are pixels at 96 DPI, so density and skin are set before a dialog opens.
class RealWindowsSelection : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::useDpiAndSkin(96, "blue"); }
};

TEST_F(RealWindowsSelection, DraggingUpLeftNormalisesAndTheEdgesFlip)
{
    // The first case drags up and to the left and must still give a rectangle with positive size.
    // The others start on 1920 or 1080, one past the last pixel, where a one-pixel selection must
    // flip inwards: x = 1920 gives the pixel 1919.
    const struct
    {
        QPointF first;
        QPointF second;
        QRectF expected;
    } cases[] = {
        {{900, 700}, {700, 500}, {700, 500, 200, 200}},
        {{1920, 500}, {1920, 500}, {1919, 500, 1, 1}},
        {{800, 1080}, {800, 1080}, {800, 1079, 1, 1}},
        {{1920, 1080}, {1920, 1080}, {1919, 1079, 1, 1}},
    };
    for (const auto& c : cases) {
        auto got = std::make_shared<QRectF>();
        runScreenShot([&c, got](ZorvanScreenShotDialog* d) {
            grabItem(d)->show();
            // The selection is begun on the item itself, because a press on the view would go
            // through window detection first.
            grabItem(d)->beginSelection(c.first, c.first);
            // Where both points are the same there is no move, so the single pixel comes from the
            // beginning alone.
            if (c.second != c.first)
                move(d, c.second.toPoint());
            release(d, c.second.toPoint());
            *got = d->maskItem()->hole();
        });
        EXPECT_EQ(*got, c.expected) << c.first.x() << "," << c.first.y();
    }
}

TEST_F(RealWindowsSelection, MovingAgainstEachEdgeStopsFlush)
{
    // The drag goes far past one edge and keeps the other coordinate. The size stays 400 by 300,
    // so the furthest corner is 1920 - 400 = 1520 to the right and 1080 - 300 = 780 down.
    const struct
    {
        QPoint to;
        QRectF expected;
    } cases[] = {
        {{-3000, 550}, {0, 400, 400, 300}},
        {{5000, 550}, {1520, 400, 400, 300}},
        {{700, -3000}, {500, 0, 400, 300}},
        {{700, 5000}, {500, 780, 400, 300}},
    };
    for (const auto& c : cases) {
        auto got = std::make_shared<QRectF>();
        withSelection([&c, got](ZorvanScreenShotDialog* d) {
            // With no tool chosen, a drag from inside the selection moves it.
            drag(d, QPoint(700, 550), c.to);
            *got = grabItem(d)->grabRect();
        });
        EXPECT_EQ(*got, c.expected) << c.to.x() << "," << c.to.y();
    }
}

TEST_F(RealWindowsSelection, ToolBarHidesWhileMovingAndComesBackOnRelease)
{
    auto during = std::make_shared<std::pair<bool, bool>>();
    auto after = std::make_shared<std::pair<bool, bool>>();
    withSelection([=](ZorvanScreenShotDialog* d) {
        press(d, QPoint(700, 550));
        // Looked at with the button still down: the tool bar gives way to the magnifier, and the
        // release swaps them back.
        move(d, QPoint(720, 560));
        *during = {d->toolBar()->isVisible(), d->indicatorWidget()->isVisible()};
        move(d, QPoint(740, 570));
        release(d, QPoint(740, 570));
        *after = {d->toolBar()->isVisible(), d->indicatorWidget()->isVisible()};
    });
    EXPECT_EQ(*during, std::make_pair(false, true));
    EXPECT_EQ(*after, std::make_pair(true, false));
}

TEST_F(RealWindowsSelection, ShrinkingStopsFourPixelsFromAnArrow)
{
    auto got = std::make_shared<QRectF>();
    auto extent = std::make_shared<QRectF>();
    withSelection([=](ZorvanScreenShotDialog* d) {
        // The arrow ends at x = 880, but its drawn outline reaches a little further. The limit is
        // taken from that outline, which is why the expected edge is worked out from the measured
        // extent and not from 880.
        clickButton(d, "arrowButton");
        drag(d, QPoint(600, 500), QPoint(880, 550));
        *extent = grabItem(d)->childrenBoundingRect();
        // Pulls the middle of the right edge towards 700, across the arrow. The edge must stop 4
        // pixels right of the drawing, and the left edge must not move.
        drag(d, QPoint(900, 550), QPoint(700, 550));
        *got = d->maskItem()->hole();
    });
    EXPECT_GT(extent->right(), 880);
    EXPECT_DOUBLE_EQ(got->right(), extent->right() + 4);
    EXPECT_EQ(got->left(), 500);
}

TEST_F(RealWindowsSelection, WithAToolAHandleResizesTheInsideDrawsAndOtherButtonsDoNothing)
{
    auto resized = std::make_shared<QRectF>();
    auto children = std::make_shared<int>(-1);
    auto afterOtherButtons = std::make_shared<QRectF>();
    auto childrenAfter = std::make_shared<int>(-1);
    withSelection([=](ZorvanScreenShotDialog* d) {
        clickButton(d, "rectangleButton");
        // Starts on the bottom right corner at (900, 700). Even with a tool chosen a handle
        // resizes: 50 more each way gives 450 by 350.
        drag(d, QPoint(900, 700), QPoint(950, 750));
        *resized = grabItem(d)->grabRect();
        drag(d, QPoint(600, 500), QPoint(700, 600));
        *children = grabItem(d)->childItems().size();
        // The point is inside the selection, where the left button would draw. The other buttons
        // must neither draw nor move nor resize.
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            press(d, QPoint(650, 650), button);
            move(d, QPoint(800, 720));
            release(d, QPoint(800, 720), button);
        }
        *afterOtherButtons = grabItem(d)->grabRect();
        *childrenAfter = grabItem(d)->childItems().size();
    });
    EXPECT_EQ(*resized, QRectF(500, 400, 450, 350));
    EXPECT_EQ(*children, 1);
    EXPECT_EQ(*afterOtherButtons, QRectF(500, 400, 450, 350));
    EXPECT_EQ(*childrenAfter, 1);
}

TEST_F(RealWindowsSelection, AClickDrawsNothingAndStrokesRunAlongTheInnerEdge)
{
    auto afterUndoKey = std::make_shared<int>(-1);
    auto afterClick = std::make_shared<int>(-1);
    // Starts as the opposite of the expected value, like the other results here, so that a step
    // that never ran fails the test.
    auto undoAfterClick = std::make_shared<bool>(true);
    auto stroke = std::make_shared<QRectF>();
    auto undoAfterStroke = std::make_shared<bool>(false);
    withSelection([=](ZorvanScreenShotDialog* d) {
        clickButton(d, "rectangleButton");
        press(d, QPoint(600, 500));
        // One pixel across and two down still count as a click: no item is left behind, and there
        // is nothing to undo.
        move(d, QPoint(601, 502));
        release(d, QPoint(601, 502));
        *afterClick = grabItem(d)->childItems().size();
        *undoAfterClick = d->toolBar()->button("undoButton")->isEnabled();
        // Dragged far beyond the bottom right corner at (900, 700). The rectangle must stop 4
        // pixels inside it, at (896, 696).
        drag(d, QPoint(600, 500), QPoint(1200, 950));
        const auto items = grabItem(d)->childItems();
        if (!items.isEmpty())
            if (auto* rect = dynamic_cast<QGraphicsRectItem*>(items.last()))
                *stroke = rect->rect();
        *undoAfterStroke = d->toolBar()->button("undoButton")->isEnabled();
        // The shortcut clicks the undo button the way a hand would, a moment later.
        QTest::keyClick(d->view(), Qt::Key_Z, Qt::ControlModifier);
        // The undo follows a moment after the key, so the test waits for the drawing to go instead
        // of counting at once.
        testsupport::pumpUntil([d] { return grabItem(d)->childItems().isEmpty(); }, 10000);
        *afterUndoKey = grabItem(d)->childItems().size();
    });
    EXPECT_EQ(*afterUndoKey, 0);
    EXPECT_EQ(*afterClick, 0);
    EXPECT_FALSE(*undoAfterClick);
    EXPECT_EQ(*stroke, QRectF(QPointF(600, 500), QPointF(896, 696)));
    EXPECT_TRUE(*undoAfterStroke);
}

TEST_F(RealWindowsSelection, TextsVanishWhenEmptyUndoTakesTheEditedOneAndOtherToolsMakeThemReadOnly)
{
    auto texts = std::make_shared<QStringList>();
    auto counts = std::make_shared<std::vector<int>>();
    auto flags = std::make_shared<std::vector<int>>();
    withSelection([=](ZorvanScreenShotDialog* d) {
        // The texts on the selection in the order of its child items; other drawings are passed
        // over.
        auto textsNow = [d] {
            QStringList out;
            for (QGraphicsItem* item : grabItem(d)->childItems())
                if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
                    out << text->toPlainText();
            return out;
        };
        clickButton(d, "textButton");
        QTest::mouseClick(viewport(d), Qt::LeftButton, Qt::NoModifier, QPoint(600, 450));
        QTest::keyClicks(d->view(), "first");
        // A click elsewhere leaves the typed text and starts a new one; an empty one goes.
        QTest::mouseClick(viewport(d), Qt::LeftButton, Qt::NoModifier, QPoint(600, 520));
        // The text begun at (600, 520) got no letters, so this click drops it and starts another.
        // Two items remain: "first" and the new empty one.
        QTest::mouseClick(viewport(d), Qt::LeftButton, Qt::NoModifier, QPoint(600, 580));
        counts->push_back(grabItem(d)->childItems().size());
        QTest::keyClicks(d->view(), "second");
        *texts = textsNow();
        // Undo takes "second", which is still being edited, and leaves "first".
        clickButton(d, "undoButton");
        *texts += textsNow();
        // With another tool chosen the remaining text must not take the mouse or keys meant for
        // that tool; going back to the text tool makes it editable again. One text is left, so
        // each look adds one flag.
        clickButton(d, "rectangleButton");
        for (QGraphicsItem* item : grabItem(d)->childItems())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
                flags->push_back(int(text->textInteractionFlags()));
        clickButton(d, "textButton");
        for (QGraphicsItem* item : grabItem(d)->childItems())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
                flags->push_back(int(text->textInteractionFlags()));
        // Starts an empty text, which makes two items; choosing the ellipse then drops it and one
        // is left.
        QTest::mouseClick(viewport(d), Qt::LeftButton, Qt::NoModifier, QPoint(700, 650));
        counts->push_back(grabItem(d)->childItems().size());
        clickButton(d, "ellipseButton");
        counts->push_back(grabItem(d)->childItems().size());
    });
    EXPECT_EQ(*texts, QStringList({"first", "second", "first"}));
    EXPECT_EQ(*counts, std::vector<int>({2, 2, 1}));
    EXPECT_EQ(*flags, std::vector<int>({int(Qt::NoTextInteraction), int(Qt::TextEditorInteraction)}));
}

// Keys typed on the X server, as the agent types them, rather than sent to the view.
class RealWindowsTyping : public RealWindowsSelection
{
protected:
    void SetUp() override
    {
        RealWindowsSelection::SetUp();
        // A missing xdotool fails the tests instead of skipping them, so the typing cannot go
        // untested unnoticed.
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_FAIL() << "xdotool is missing";
    }

    static bool xdotool(const QStringList& arguments)
    {
        // Waits until xdotool has ended, and is true only for exit code 0. The keys then lie with
        // the X server until the test pumps events.
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    }

    static QStringList texts(ZorvanScreenShotDialog* d)
    {
        QStringList out;
        for (QGraphicsItem* item : grabItem(d)->childItems())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
                out << text->toPlainText();
        return out;
    }
};

// The text tool takes the letters, and Return starts a new line of it rather than
// finishing the shot.
TEST_F(RealWindowsTyping, TheTextToolTakesTypingAndReturnStartsANewLine)
{
    auto typed = std::make_shared<QStringList>();
    auto openAfterReturn = std::make_shared<bool>(false);
    auto result = withSelection([=](ZorvanScreenShotDialog* d) {
        clickButton(d, "textButton");
        QTest::mouseClick(viewport(d), Qt::LeftButton, Qt::NoModifier, QPoint(600, 450));
        // If Return finished the shot, the dialog may be gone while the test still looks at it.
        // The guarded pointer turns null then, and it is asked before d is used.
        QPointer<ZorvanScreenShotDialog> open(d);
        EXPECT_TRUE(xdotool({"type", "--delay", "20", "Hi"}));
        EXPECT_TRUE(xdotool({"key", "Return"}));
        EXPECT_TRUE(xdotool({"type", "--delay", "20", "there"}));
        // Ends on success or as soon as the dialog closes, so a shot finished by mistake does not
        // cost the full wait.
        testsupport::pumpUntil([&] { return !open || !open->isVisible() || texts(d) == QStringList{"Hi\nthere"}; },
                               10000);
        *openAfterReturn = open && open->isVisible();
        if (*openAfterReturn)
            *typed = texts(d);
    });
    EXPECT_TRUE(*openAfterReturn) << "Return finished the shot while typing";
    EXPECT_EQ(*typed, QStringList{"Hi\nthere"});
    EXPECT_EQ(result->code, 0) << "cancelled at the end, nothing copied";
}

// The save dialog, opened over the shot, takes the name typed into it.
TEST_F(RealWindowsTyping, TheSaveDialogTakesTheTypedName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("typed.png"));
    auto typedIn = std::make_shared<bool>(false);
    // Polls for the save dialog from the event loop, because that dialog is modal and the click
    // that opens it may not come back before it closes.
    auto watch = std::make_shared<QTimer>();
    watch->setInterval(20);
    // The connection below holds the plain pointer. A shared one there would let the timer keep
    // itself alive for good.
    QTimer* timer = watch.get();
    QObject::connect(timer, &QTimer::timeout, [timer, path, typedIn] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A window that is not yet on the screen cannot take the focus, so an early tick leaves
        // and the next one looks again.
        if (!chooser || !chooser->isVisible() || !chooser->windowHandle()->isExposed())
            return;
        // Stopped before events are pumped below; another tick in there would type the path a
        // second time.
        timer->stop();
        // The window manager's part: the new dialog gets the focus.
        xdotool({"windowfocus", "--sync", QString::number(chooser->winId())});
        testsupport::pumpFor(50);
        // A name already proposed in the field would mix with the typed path.
        if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->clear();
        *typedIn = xdotool({"type", "--delay", "10", path}) && xdotool({"key", "Return"});
        // Whatever the keys did, the test's dialog does not stay open.
        testsupport::pumpUntil([chooser] { return QApplication::activeModalWidget() != chooser; }, 5000);
        // The pointer is compared with the active dialog before it is used, as the chooser may
        // have closed by now.
        if (QApplication::activeModalWidget() == chooser)
            chooser->reject();
    });
    auto result = withSelection([watch](ZorvanScreenShotDialog* d) {
        // Runs before the click, so that the chooser is served even if the click waits for it.
        watch->start();
        clickButton(d, "saveButton");
    });
    EXPECT_TRUE(*typedIn);
    EXPECT_TRUE(QFileInfo(path).isFile()) << "the keys of the save dialog went elsewhere";
    // A shot that was saved to a file answers 0; the 1 belongs to Return and the done button.
    EXPECT_EQ(result->code, 0);
}

TEST_F(RealWindowsSelection, FiftyThousandPastedCharactersStayInsideTheSelection)
{
    // One word of 50000 letters with no place to break it, so wrapping between words alone could
    // not keep it inside.
    QGuiApplication::clipboard()->setText(QString(50000, QChar('w')));
    auto box = std::make_shared<QRectF>();
    auto length = std::make_shared<int>(0);
    auto result = withSelection([=](ZorvanScreenShotDialog* d) {
        clickButton(d, "textButton");
        QTest::mouseClick(viewport(d), Qt::LeftButton, Qt::NoModifier, QPoint(600, 500));
        QTest::keyClick(d->view(), Qt::Key_V, Qt::ControlModifier);
        for (QGraphicsItem* item : grabItem(d)->childItems())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) {
                *length = text->toPlainText().size();
                *box = text->mapRectToScene(text->boundingRect());
            }
        clickButton(d, "doneButton");
    });
    // The text itself is kept whole; only the box it takes up is limited.
    EXPECT_EQ(*length, 50000);
    // The same inner edge as for strokes, 900 - 4 = 896 and 700 - 4 = 696, with a hundredth
    // allowed for rounding.
    EXPECT_LE(box->right(), 896.01);
    EXPECT_LE(box->bottom(), 696.01);
    EXPECT_EQ(result->code, 1);
    // The pasted text did not widen the result: the picture is as large as the selection, and it
    // has replaced the text on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(400, 300));
}

} // namespace
