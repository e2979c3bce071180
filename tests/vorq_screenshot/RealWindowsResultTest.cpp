/*
 * Checks what a shot delivers: the grabbed desktop, the annotated picture on the clipboard, the
 * look and texts of the tool's widgets, and the error when saving fails. A helper window with a
 * computed pattern lies under the selections, so the expected pixels are known. The parameterised
 * tests repeat their steps for the densities and languages of the golden cases and compare with
 * stored pictures in a folder for each DPI. File chooser, DPI and skin are global and are put back
 * after a test.
 */
#include "ScreenShotTestSupport.h"

#include "vorq_screenshot/ParvuScreenShotAssistWidgets.h"
#include "vorq_screenshot/ScreenShotContext.h"
#include "vorq_screenshot/ZorvanScreenShotGenerator.h"

#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"

#include <QClipboard>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace sstest;

namespace {

// Covers x 300 to 999 and y 200 to 699. The selections made below lie wholly inside, so nothing
// else on the desktop gets into a compared picture.
const QRect kPattern(300, 200, 700, 500);

QString goldenFolder(int dpi)
{
    // The folder with the tests is fixed when they are built, so they find the goldens from any
    // working directory.
    return QStringLiteral(VORQ_SCREENSHOT_TEST_DIR "/goldens/%1").arg(dpi);
}

// One annotation of each kind inside the selection (400, 300, 500, 300), scaled drawings
// placed by the same design points at every DPI.
void annotateEveryKind(ZorvanScreenShotDialog* d)
{
    // The first drag makes the selection, since no tool is chosen yet; the later ones draw with
    // the tool clicked before them. The drawings do not overlap, so a fault in one kind shows at
    // its own place in the golden.
    drag(d, QPoint(400, 300), QPoint(900, 600));
    clickButton(d, "rectangleButton");
    drag(d, QPoint(430, 330), QPoint(530, 400));
    clickButton(d, "ellipseButton");
    drag(d, QPoint(560, 330), QPoint(680, 410));
    clickButton(d, "arrowButton");
    drag(d, QPoint(720, 340), QPoint(860, 420));
    clickButton(d, "penButton");
    drag(d, QPoint(440, 460), QPoint(560, 540));
    clickButton(d, "mosaicButton");
    drag(d, QPoint(600, 470), QPoint(720, 520));
    clickButton(d, "textButton");
    // A text is placed by a click, not a drag, and takes the keys that follow.
    QTest::mouseClick(viewport(d), Qt::LeftButton, Qt::NoModifier, QPoint(760, 480));
    QTest::keyClicks(d->view(), "Hi");
    // Another tool takes the focus from the text, so that Return finishes.
    clickButton(d, "rectangleButton");
}

class RealWindowsResult : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop.ready());
        ASSERT_TRUE(m_desktop.show("p", kPattern, 200));
        // The tests read the result from the clipboard, so a picture from an earlier one must not
        // be there.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // A chooser set by one test would otherwise answer the save button of the next.
        ZorvanScreenShotGenerator::setFileChooser(nullptr);
        testsupport::useDpiAndSkin(96, "blue");
    }

    Desktop m_desktop;
};

TEST_F(RealWindowsResult, TheDesktopImageIsTheScreenPixelForPixel)
{
    auto checked = std::make_shared<int>(0);
    auto mismatches = std::make_shared<int>(0);
    runScreenShot([=](ZorvanScreenShotDialog* d) {
        // If the size is wrong, the assertion leaves only this step function; the count then stays
        // 0 and the check after the shot fails too.
        const QImage image = d->context()->generator()->screenPixmap().toImage();
        ASSERT_EQ(image.size(), QSize(1920, 1080));
        // Samples the pattern: every 7th row gives 72 rows and every 5th column 140 columns, 10080
        // pixels, hence the limit of 9000 below. The mask drops the alpha byte, which a screen
        // pixel does not use.
        for (int y = kPattern.top(); y <= kPattern.bottom(); y += 7)
            for (int x = kPattern.left(); x <= kPattern.right(); x += 5) {
                ++*checked;
                *mismatches += (image.pixel(x, y) & 0xffffff) != (patternPixel(kPattern, 200, {x, y}) & 0xffffff);
            }
    });
    EXPECT_GT(*checked, 9000);
    EXPECT_EQ(*mismatches, 0);
}

// The tool's goldens and messages in each density and language: the case's language from
// before the tool opens.
class RealWindowsResultCases : public testsupport::InEachLanguage, public RealWindowsResult
{
protected:
    void SetUp() override
    {
        // This override replaces the fixture's own SetUp, so that one is called by name; without
        // it there would be no pattern window. The density is set before a tool opens.
        RealWindowsResult::SetUp();
        testsupport::useDpiAndSkin(golden().dpi, "blue");
    }
    QString folder() const { return goldenFolder(golden().dpi); }
};

TEST_P(RealWindowsResultCases, AnnotatedSelectionThroughReturnAndDoneMatchesTheGolden)
{
    // Return and the done button must give the same picture, so both rounds compare with one
    // golden.
    for (bool viaDone : {false, true}) {
        auto result = runScreenShot([viaDone](ZorvanScreenShotDialog* d) {
            annotateEveryKind(d);
            if (viaDone)
                clickButton(d, "doneButton");
            else
                QTest::keyClick(d->view(), Qt::Key_Return);
        });
        EXPECT_EQ(result->code, 1) << viaDone;
        const QImage copied = QGuiApplication::clipboard()->image();
        // 500 by 300 at every density: the selection counts screen pixels and is not scaled,
        // unlike the drawings in it.
        ASSERT_EQ(copied.size(), QSize(500, 300));
        const auto golden = testsupport::matchesGoldenImage(folder(), "screenshot_annotated", copied, nullptr);
        EXPECT_TRUE(golden.matched) << viaDone << " " << golden.message;
    }
}

// The tool bar, its tips and the magnifier as the agent sees them, compared while the tool
// is open: picture, record, fit and language (a tip or a position in the other language
// fails).
TEST_P(RealWindowsResultCases, ToolBarAndMagnifierGoldens)
{
    const QString goldens = folder();
    auto magnifier = std::make_shared<testsupport::GoldenResult>();
    auto toolBar = std::make_shared<testsupport::GoldenResult>();
    auto toolBarSize = std::make_shared<QSize>();
    auto texts = std::make_shared<QString>();
    auto size = std::make_shared<QStringList>();
    runScreenShot([=](ZorvanScreenShotDialog* d) {
        // Over the pattern: pixel (x, y) of the window is (x % 256, y % 256, 200).
        move(d, QPoint(450, 330));
        // Gives the magnifier time to follow the pointer and paint before it is grabbed.
        testsupport::pumpFor(50);
        // Read before the comparison's keyboard sweep, which parks the pointer away and back.
        *texts = d->indicatorWidget()->coordinateText() + " " + d->indicatorWidget()->colourText();
        *magnifier = testsupport::matchesGoldenImage(goldens, "screenshot_magnifier",
                                                     d->indicatorWidget()->grab().toImage(), d->indicatorWidget());
        // Only with a selection are the tool bar and the size label there to be looked at.
        drag(d, QPoint(400, 300), QPoint(900, 600));
        testsupport::pumpFor(50);
        *toolBarSize = d->toolBar()->size();
        *toolBar = testsupport::matchesGoldenImage(goldens, "screenshot_toolbar", d->toolBar()->grab().toImage(),
                                                   d->toolBar());
        // The selection's size above it.
        *size << testsupport::fitFaults(d->coordinateWidget()) << testsupport::languageFaults(d->coordinateWidget());
    });
    EXPECT_TRUE(magnifier->matched) << magnifier->message;
    EXPECT_TRUE(toolBar->matched) << toolBar->message;
    EXPECT_TRUE(size->isEmpty()) << size->join(" | ").toStdString();
    // The pattern counts from the window's corner at (300, 200), so the pixel under (450, 330) is
    // (150, 130, 200), in hex 96, 82, c8. The position shown is the desktop's, not the window's.
    EXPECT_EQ(texts->toStdString(), chinese() ? "坐标:(450,330) RGB:#9682c8" : "x 450, y 330 RGB:#9682c8");
    // The bar is 338 by 32 at 96 DPI and grows with the density; 144 DPI would make it 507 by 48.
    EXPECT_EQ(*toolBarSize, QSize(338, 32) * golden().dpi / 96);
}

TEST_P(RealWindowsResultCases, AFolderThatCannotBeWrittenShowsTheErrorAndKeepsTheDialog)
{
    // Takes the place of the file dialog and answers with a path under /proc, where no ordinary
    // file can be made. The name has no suffix, and the message is expected to show it with .png
    // added.
    ZorvanScreenShotGenerator::setFileChooser([](QWidget*, const QString&, const QString&, const QString&, QString*) {
        return QStringLiteral("/proc/no-such-folder/shot");
    });
    auto message = std::make_shared<QString>();
    auto keptOpen = std::make_shared<bool>(false);
    auto unfit = std::make_shared<QStringList>();
    auto result = runScreenShot([=](ZorvanScreenShotDialog* d) {
        drag(d, QPoint(400, 300), QPoint(600, 450));
        clickButton(d, "saveButton");
        // The box comes up some time after the click. If it never does, the wait runs out, the
        // test for null below skips the box, and the empty message fails the check.
        testsupport::pumpUntil([d] {
            auto* box = d->findChild<QMessageBox*>("saveErrorBox");
            return box && box->isVisible();
        });
        if (auto* box = d->findChild<QMessageBox*>("saveErrorBox")) {
            *message = box->text();
            *unfit << testsupport::fitFaults(box) << testsupport::languageFaults(box);
            // The box goes first, so that the Return below reaches the shot and not the box.
            box->accept();
        }
        *keptOpen = d->isVisible() && grabItem(d)->grabRect() == QRectF(400, 300, 200, 150);
        // The shot must still work after the failed save: Return copies the selection, 200 by 150,
        // and answers 1.
        QTest::keyClick(d->view(), Qt::Key_Return);
    });
    EXPECT_THAT(message->toStdString(), ::testing::HasSubstr("/proc/no-such-folder/shot.png"));
    EXPECT_TRUE(*keptOpen);
    EXPECT_TRUE(unfit->isEmpty()) << unfit->join(" | ").toStdString();
    EXPECT_EQ(result->code, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(200, 150));
}

INSTANTIATE_TEST_SUITE_P(RealWindows, RealWindowsResultCases, testsupport::goldenCases(), testsupport::goldenCaseName);

TEST_F(RealWindowsResult, DoneRightAfterTypingLeavesNoTextCursor)
{
    // A flash time of 0 stops the blinking, so the cursor is certain to be in the picture taken
    // while the text has the focus.
    QApplication::setCursorFlashTime(0);
    auto withCursor = std::make_shared<QImage>();
    auto result = runScreenShot([=](ZorvanScreenShotDialog* d) {
        drag(d, QPoint(400, 300), QPoint(600, 400));
        clickButton(d, "textButton");
        QTest::mouseClick(viewport(d), Qt::LeftButton, Qt::NoModifier, QPoint(450, 330));
        QTest::keyClicks(d->view(), "Hi");
        // The text still has the focus: this picture shows its cursor.
        *withCursor = d->context()->generator()->render().toImage();
        // Clicked with the text still being edited, with no other tool chosen first as
        // annotateEveryKind does.
        clickButton(d, "doneButton");
    });
    // Blinking is back on before the assertions, which could leave the test early.
    QApplication::setCursorFlashTime(1000);
    EXPECT_EQ(result->code, 1);
    // Both pictures are brought to one format, so that pixels differ only where the colour does.
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    const QImage cursorShown = withCursor->convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(copied.size(), cursorShown.size());
    // Grows to the smallest rectangle around the differing pixels. At most 3 wide and at least 10
    // high is the shape of a text cursor; a letter lost or moved would make it wider.
    QRect differing;
    for (int y = 0; y < copied.height(); ++y)
        for (int x = 0; x < copied.width(); ++x)
            if (copied.pixel(x, y) != cursorShown.pixel(x, y))
                differing |= QRect(x, y, 1, 1);
    // Only the cursor's thin line after "Hi" is gone.
    ASSERT_FALSE(differing.isNull());
    EXPECT_LE(differing.width(), 3);
    EXPECT_GE(differing.height(), 10);
}

} // namespace
