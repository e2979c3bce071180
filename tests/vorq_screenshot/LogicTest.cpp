/*
 * Drives the screenshot tool from code and reads back the texts, positions, pixels and files it
 * produces. A ScreenShotContext is the hub of most tests: its subject passes on selection and
 * cursor changes, its tool box picks the annotation tool and its generator renders or saves the
 * result. Items and widgets hold the context's address, so it is declared before them and
 * destroyed after them. The dpi and skin setting and the file chooser are shared by the whole
 * process, so tests set the dpi before building anything that is measured in pixels, and a chooser
 * must not outlive the test that installed it.
 */
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/SetClock.h"
#include "common/TestSupport.h"

#include "vorq_screenshot/CustomDrawers.h"
#include "vorq_screenshot/GrabRectSubject.h"
#include "vorq_screenshot/ParvuScreenShotAssistWidgets.h"
#include "vorq_screenshot/ParvuScreenShotToolBarWidget.h"
#include "vorq_screenshot/ScreenShotContext.h"
#include "vorq_screenshot/ScreenShotStyle.h"
#include "vorq_screenshot/TextDrawer.h"
#include "vorq_screenshot/ZorvanScreenShot.h"
#include "vorq_screenshot/ZorvanScreenShotAssistManager.h"
#include "vorq_screenshot/ZorvanScreenShotDrawer.h"
#include "vorq_screenshot/ZorvanScreenShotGenerator.h"
#include "vorq_screenshot/ZorvanScreenShotGrabItem.h"
#include "vorq_screenshot/ZorvanScreenShotMaskItem.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Logs the name of each callback in the order received and drops the arguments, so a test can
// compare the whole sequence, including calls that must not happen.
struct Recorder : IGrabRectObserver
{
    std::vector<std::string> calls;
    void onGrabRectChanged(const QRectF&, const QMarginsF&) override { calls.push_back("rect"); }
    void onGrabPointChanged(const QPointF&) override { calls.push_back("point"); }
    void onGrabStarted(const QPointF&, const QRectF&, const QMarginsF&) override { calls.push_back("started"); }
    void onGrabFinished(const QPointF&, const QRectF&, const QMarginsF&) override { calls.push_back("finished"); }
};

TEST(Subject, NotifiesOnChangesAndAgainAfterAnAttach)
{
    GrabRectSubject subject;
    Recorder first;
    Recorder second;
    subject.attach(&first);
    // Attaching the same observer twice, or a null one, must change nothing: a doubled entry would
    // log "rect" twice for the first change below.
    subject.attach(&first);
    subject.attach(nullptr);
    subject.setRect(QRectF(1, 2, 3, 4), QMarginsF());
    subject.setRect(QRectF(1, 2, 3, 4), QMarginsF());
    subject.setPoint(QPointF(5, 6));
    subject.setPoint(QPointF(5, 6));
    // The rectangle set next equals the stored one and would normally be skipped. The attach lifts
    // that, so the newcomer learns the current selection, and the first observer is told again
    // too, which gives the second "rect" in its log.
    subject.attach(&second);
    subject.setRect(QRectF(1, 2, 3, 4), QMarginsF());
    // Start and finish are events, not values: two identical starts both get through, unlike a
    // repeated rectangle or point.
    subject.notifyGrabStarted(QPointF(), QRectF(), QMarginsF());
    subject.notifyGrabStarted(QPointF(), QRectF(), QMarginsF());
    subject.detach(&first);
    // Detaching an observer that is already gone has no effect. The finish below then reaches the
    // second observer alone.
    subject.detach(&first);
    subject.notifyGrabFinished(QPointF(), QRectF(), QMarginsF());
    EXPECT_THAT(first.calls, ::testing::ElementsAre("rect", "point", "rect", "started", "started"));
    EXPECT_THAT(second.calls, ::testing::ElementsAre("rect", "started", "started", "finished"));
}

struct SheetCase
{
    int dpi;
    QString source;
    QString expected;
};

TEST(StyleSheets, PixelLengthsAndImageFoldersFollowTheDpi)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("sheet.css");
    // Lengths scale by dpi / 96. At 144 that is 1.5, so 12px becomes 18px and 4px becomes 6px,
    // while 1px stays 1px and hairline borders keep their width. Pictures exist in whole steps
    // only, so 1.5 picks image2x and 288 dpi picks image3x. Even at 96 the blank in "12 px" is
    // removed.
    const SheetCase cases[] = {
        {96, "a { font-size: 12 px; }", "a { font-size: 12px; }"},
        {96, "b { border: 1px; url(:/Resources/image1x/pen.png) }", "b { border: 1px; url(:/Resources/image1x/pen.png) }"},
        {144, "a { font-size: 12px; radius: 4px; border: 1px; }", "a { font-size: 18px; radius: 6px; border: 1px; }"},
        {144, "c { border-image: url(:/Resources/image1x/done.png); }",
         "c { border-image: url(:/Resources/image2x/done.png); }"},
        {288, "d { width: 18px; url(:/Resources/image1x/x.png) }", "d { width: 54px; url(:/Resources/image3x/x.png) }"},
    };
    for (const SheetCase& c : cases) {
        testsupport::useDpiAndSkin(c.dpi, "blue");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.source.toUtf8());
        file.close();
        EXPECT_EQ(loadScreenShotStyleSheet(path).toStdString(), c.expected.toStdString()) << c.dpi;
    }
    // A missing sheet yields an empty string, not a failure.
    EXPECT_EQ(loadScreenShotStyleSheet(folder.filePath("missing.css")), QString());
    testsupport::useDpiAndSkin(144, "blue");
    EXPECT_THAT(loadScreenShotStyleSheet(":/Resources/toolbar.css").toStdString(),
                ::testing::AllOf(::testing::HasSubstr("image2x/rectangle_hover.png"),
                                 ::testing::HasSubstr("border-radius: 6px"), ::testing::Not(::testing::HasSubstr("image1x"))));
    // The setting outlasts this test, so it goes back to the unscaled 96.
    testsupport::useDpiAndSkin(96, "blue");
}

// The widgets the manager places, on a desktop of 1920 by 1080.
class Placement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // At 96 dpi the scale is 1, so the expected positions can be written as plain pixels.
        testsupport::useDpiAndSkin(96, "blue");
        m_mask = std::make_unique<ZorvanScreenShotMaskItem>(&m_context);
        m_mask->setFullRect(QRectF(0, 0, 1920, 1080));
        m_manager = std::make_unique<ZorvanScreenShotAssistManager>(nullptr);
        m_manager->setBoundsItem(m_mask.get());
        m_manager->setCoordinateWidget(&m_readout);
        m_manager->setIndicatorWidget(&m_magnifier);
        m_manager->setToolBarWidget(&m_toolBar);
    }

    // Members are destroyed from the bottom up: the manager goes before the mask and widgets it
    // was given, the mask before its context, and the child widgets before m_host, which therefore
    // never tries to delete them itself.
    ScreenShotContext m_context;
    QWidget m_host;
    QWidget m_readout{&m_host};
    QWidget m_magnifier{&m_host};
    QWidget m_toolBar{&m_host};
    std::unique_ptr<ZorvanScreenShotMaskItem> m_mask;
    std::unique_ptr<ZorvanScreenShotAssistManager> m_manager;
};

struct PlacementCase
{
    const char* name;
    QRectF selection;
    QPoint toolBar;
    QPoint readout;
};

TEST_F(Placement, ToolBarAndReadoutStayOnTheDesktop)
{
    // The tool bar is 338 by 32. Normally it ends 2 pixels left of the selection's right edge and
    // sits 8 below it: for "middle", 900 - 338 - 2 = 560 and 700 + 8 = 708. With the bottom at
    // 1060, 1068 + 32 passes 1080, so it moves above, to 700 - 32 - 8 = 660. With no room on
    // either side it goes inside, at y = 1. In the last case 110 - 340 is negative, so x is
    // clamped to 0.
    const PlacementCase cases[] = {
        {"middle", {500, 400, 400, 300}, {560, 708}, {501, 357}},
        {"bottom edge, above", {500, 700, 400, 360}, {560, 660}, {501, 625}},
        {"bottom and top, inside", {500, 0, 400, 1070}, {560, 1}, {501, 1}},
        {"right edge", {1860, 400, 60, 300}, {1580, 708}, {1845, 357}},
        {"left edge, clamped", {10, 400, 100, 300}, {0, 708}, {11, 357}},
    };
    for (const PlacementCase& c : cases) {
        m_manager->onGrabFinished(QPointF(), c.selection, QMarginsF());
        // The host is never shown, so isVisible() would be false for its children in any case.
        // isHidden() reports the child's own state.
        EXPECT_FALSE(m_toolBar.isHidden()) << c.name;
        EXPECT_EQ(m_toolBar.pos(), c.toolBar) << c.name;
        // The readout normally starts 1 right of the selection and 43 above its top: 400 - 43 =
        // 357. When the tool bar takes the place above, the readout moves up another 32, from 657
        // to 625, and so ends before the bar begins at 660.
        EXPECT_EQ(m_readout.pos(), c.readout) << c.name;
        EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(m_toolBar.geometry())) << c.name;
    }
}

TEST_F(Placement, MagnifierFlipsNearTheEdgesHidesAtTheOriginAndToolBarWaitsForTheRelease)
{
    // The 120 by 126 magnifier sits 4 right of and 16 below the cursor. The axes flip separately:
    // at x = 1850, 1854 + 120 passes 1920, so it moves to 1850 - 120 - 8 = 1722; at y = 1000, 1016
    // + 126 passes 1080, so it moves to 1000 - 126 - 24 = 850.
    const struct
    {
        QPointF point;
        QPoint at;
    } cases[] = {{{500, 400}, {504, 416}}, {{1850, 400}, {1722, 416}}, {{500, 1000}, {504, 850}}, {{1850, 1000}, {1722, 850}}};
    for (const auto& c : cases) {
        m_manager->onGrabStarted(c.point, QRectF(), QMarginsF());
        EXPECT_FALSE(m_magnifier.isHidden());
        EXPECT_TRUE(m_toolBar.isHidden());
        EXPECT_EQ(m_magnifier.pos(), c.at);
    }
    m_manager->onGrabPointChanged(QPointF(0, 0));
    EXPECT_TRUE(m_magnifier.isHidden());
    m_manager->onGrabFinished(QPointF(600, 500), QRectF(500, 400, 400, 300), QMarginsF());
    EXPECT_TRUE(m_magnifier.isHidden());
    EXPECT_FALSE(m_toolBar.isHidden());
    // The fixture's widgets are plain ones with no size of their own, so these sizes come from the
    // manager. The positions tested above depend on them.
    EXPECT_EQ(m_readout.size(), QSize(76, 32));
    EXPECT_EQ(m_magnifier.size(), QSize(120, 126));
    EXPECT_EQ(m_toolBar.size(), QSize(338, 32));
}

TEST(AssistWidgets, ReadoutTruncatesAndTheMagnifierIsClearNearTheEdge)
{
    testsupport::useDpiAndSkin(96, "blue");
    ScreenShotContext context;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // One odd pixel on white shows whether the magnifier reads exactly the pixel under the cursor
    // or a neighbour.
    picture.setPixelColor(200, 150, QColor(0x12, 0x34, 0x56));
    context.generator()->setScreenPixmap(QPixmap::fromImage(picture));
    QWidget host;
    ParvuScreenShotCoordinateWidget readout(context.subject(), &host);
    ParvuScreenShotIndicatorWidget magnifier(&context, &host);
    magnifier.resize(120, 126);
    host.resize(400, 300);
    host.show();
    QApplication::processEvents();
    // The fractions tell truncation from rounding: 200.6 must read 200, where rounding would give
    // 201.
    context.subject()->setRect(QRectF(10, 10, 200.6, 100.2), QMarginsF());
    EXPECT_EQ(readout.text().toStdString(), "200 * 100");
    context.subject()->setPoint(QPointF(200, 150));
    EXPECT_EQ(magnifier.colourText().toStdString(), "RGB:#123456");
    QImage zoom = magnifier.zoomPixmap().toImage();
    // The centre pixel, magnified, under the cross-hair's corner.
    EXPECT_EQ(zoom.pixelColor(zoom.width() / 2 + 3, zoom.height() / 2 + 3), QColor(0x12, 0x34, 0x56));
    context.subject()->setPoint(QPointF(10, 150));
    EXPECT_EQ(magnifier.coordinateText().toStdString(), "x 10, y 150");
    EXPECT_EQ(magnifier.colourText().toStdString(), "RGB:#ffffff");
    zoom = magnifier.zoomPixmap().toImage();
    // With the cursor at x = 10, a quarter of the way into the zoomed view lies left of the
    // picture's first column. The picture has no alpha channel, so a clear pixel here means
    // nothing was drawn there.
    EXPECT_EQ(zoom.pixelColor(zoom.width() / 4, zoom.height() / 4).alpha(), 0);
}

TEST(Drawers, ArrowHeadGrowsFromTenToTwenty)
{
    // The head is 10 + length / 20, capped at 20: a length of 100 gives 15, 200 reaches the cap
    // and 600 stays on it.
    const struct
    {
        double length;
        double head;
    } cases[] = {{0, 10}, {100, 15}, {200, 20}, {600, 20}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ArrowDrawer::headSize(c.length), c.head) << c.length;
    QGraphicsRectItem parent;
    ArrowDrawer arrow(&parent, QPen(QBrush(Qt::red), 3));
    arrow.beginDraw(QRectF(0, 0, 500, 500), QPointF(10, 100));
    arrow.moveDraw(QPointF(410, 100));
    // The head of a long arrow reaches 19 pixels back from the tip, and half that either side.
    const QRectF extent = arrow.item()->path().boundingRect();
    EXPECT_NEAR(extent.right(), 410, 0.01);
    EXPECT_NEAR(extent.top(), 100 - 9.5, 0.01);
    EXPECT_NEAR(extent.bottom(), 100 + 9.5, 0.01);
    // The drawer was given a pen 3 wide, but the arrow's item is outlined with a width of 1. The
    // path's bounds above leave the pen out of account.
    EXPECT_EQ(arrow.item()->pen().width(), 1);
}

TEST(Drawers, MosaicAveragesEachBlockOverItsOwnPixels)
{
    // Columns 0..13 (the last block 2 wide), rows 0..6: pixel value x * 10 + y in red.
    QImage picture(14, 7, QImage::Format_RGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 14; ++x)
            picture.setPixel(x, y, qRgb(x * 10 + y, 255 - x, y * 30));
    const QImage mosaic = MosaicDrawer::buildMosaic(QPixmap::fromImage(picture), QRectF(0, 0, 14, 7));
    // Works out the expected value independently: an integer mean that truncates. In the first
    // block red averages 2.5 * 10 + 2.5 = 27.5, so 27 is expected.
    auto average = [&](int left, int top, int width, int height, int channel) {
        int sum = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                const QRgb p = picture.pixel(x, y);
                sum += channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p);
            }
        return sum / (width * height);
    };
    // The blocks on the right and bottom edges are cut short and must be divided by their own
    // pixel count. For the one 2 wide and 6 high, red sums to 1530: over its 12 pixels that gives
    // 127, over a full 36 it would give only 42.
    const QRect blocks[] = {{0, 0, 6, 6}, {6, 0, 6, 6}, {12, 0, 2, 6}, {0, 6, 6, 1}, {12, 6, 2, 1}};
    for (const QRect& b : blocks) {
        // Opposite corners must both hold the mean, which shows that the block is filled to its
        // last pixel.
        for (const QPoint& p : {b.topLeft(), b.bottomRight()}) {
            const QRgb got = mosaic.pixel(p);
            EXPECT_EQ(qRed(got), average(b.x(), b.y(), b.width(), b.height(), 0)) << b.x() << "," << b.y();
            EXPECT_EQ(qGreen(got), average(b.x(), b.y(), b.width(), b.height(), 1));
            EXPECT_EQ(qBlue(got), average(b.x(), b.y(), b.width(), b.height(), 2));
            EXPECT_EQ(qAlpha(got), 255);
        }
    }
}

TEST(Drawers, PenDirtyRectStartsAtZeroAndGrowsWithTheStroke)
{
    QGraphicsRectItem parent;
    PenDrawer pen(&parent, QPen(QBrush(Qt::red), 3));
    pen.beginDraw(QRectF(100, 100, 300, 200), QPointF(100, 100));
    // The rectangle is in the item's own coordinates, where the first point is (0, 0), and it
    // reaches one pixel past the stroke.
    EXPECT_EQ(pen.dirtyRect(), QRect(0, 0, 2, 2));
    pen.moveDraw(QPointF(150, 180));
    // (150, 180) is (50, 80) within the item, plus one pixel of margin. QRect counts both corners
    // as inside, so the pixmap below is 52 by 82, not 51 by 81.
    EXPECT_EQ(pen.dirtyRect(), QRect(QPoint(0, 0), QPoint(51, 81)));
    EXPECT_EQ(pen.item()->pos(), QPointF(100, 100));
    EXPECT_EQ(pen.item()->pixmap().size(), QSize(52, 82));
}

// A generator over a known picture, with a selection item that holds its annotations.
class Result : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::useDpiAndSkin(96, "blue");
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(qRgb(20, 120, 220));
        m_context.generator()->setScreenPixmap(QPixmap::fromImage(picture));
        m_mask = new ZorvanScreenShotMaskItem(&m_context);
        m_mask->setFullRect(QRectF(0, 0, 400, 300));
        // The scene takes ownership of the mask, so m_mask is never deleted here. m_scene is
        // declared after m_context so that the mask is gone before the context it points to.
        m_scene.addItem(m_mask);
        m_mask->grabItem()->show();
        m_mask->grabItem()->selectRect(QRectF(50, 40, 200, 100), QPointF());
    }
    // The chooser is static, and some tests install lambdas that refer to their own locals. Left
    // in place, one would be called after those locals are destroyed.
    void TearDown() override { ZorvanScreenShotGenerator::setFileChooser(nullptr); }

    ScreenShotContext m_context;
    QGraphicsScene m_scene;
    ZorvanScreenShotMaskItem* m_mask = nullptr;
};

// The tool bar's tips, the magnifier's position and the save dialog's caption in the
// program's language: no Chinese left in English, the Chinese of each in Chinese.
TEST_F(Result, TheToolsTextsSpeakTheProgramsLanguage)
{
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        // Declared before the widgets, so the language is in force while they are built and until
        // they are destroyed at the end of the pass.
        std::unique_ptr<testsupport::InChinese> language =
            chinese ? std::make_unique<testsupport::InChinese>() : nullptr;
        QWidget host;
        ParvuScreenShotToolBarWidget toolBar(&m_context, &host);
        ParvuScreenShotIndicatorWidget magnifier(&m_context, &host);
        // The second pass sets the same point as the first. The new magnifier must show it all the
        // same, although the subject skips unchanged values for observers it has already told.
        m_context.subject()->setPoint(QPointF(10, 150));
        QStringList tips;
        for (const char* name : {"rectangleButton", "ellipseButton", "arrowButton", "penButton", "mosaicButton",
                                 "textButton", "undoButton", "saveButton", "cancelButton", "doneButton"}) {
            QPushButton* button = toolBar.button(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            tips << button->toolTip();
        }
        auto caption = std::make_shared<QString>();
        ZorvanScreenShotGenerator::setFileChooser(
            [caption](QWidget*, const QString& asked, const QString&, const QString&, QString*) {
                *caption = asked;
                // An empty path is what a cancelled file dialog returns; the caption recorded
                // above is all this test needs.
                return QString();
            });
        m_context.generator()->saveToFile(nullptr);
        ZorvanScreenShotGenerator::setFileChooser(nullptr);
        if (chinese) {
            EXPECT_EQ(tips.join(QLatin1Char('|')).toStdString(),
                      "矩形工具|椭圆工具|箭头工具|画笔工具|马赛克工具|文字工具|撤销(Ctrl+Z)|保存|取消|完成");
            EXPECT_EQ(magnifier.coordinateText().toStdString(), "坐标:(10,150)");
            EXPECT_EQ(caption->toStdString(), "保存");
        } else {
            EXPECT_EQ(tips.join(QLatin1Char('|')).toStdString(),
                      "Rectangle|Ellipse|Arrow|Pen|Mosaic|Text|Undo (Ctrl+Z)|Save|Cancel|Done");
            EXPECT_EQ(magnifier.coordinateText().toStdString(), "x 10, y 150");
            EXPECT_EQ(caption->toStdString(), "Save the screenshot");
        }
    }
}

TEST_F(Result, SuffixRulesThroughTheChooserAndEachFileReadsBack)
{
    QTemporaryDir folder;
    // A suffix the dialog offers wins over the chosen filter, in either case of letters:
    // "upper.PNG" stays PNG under a BMP filter. Without one, the filter's first suffix is
    // appended, so "plain" becomes "plain.jpg". An unoffered suffix counts as part of the name,
    // hence "moving.gif.png".
    const struct
    {
        const char* chosen;
        const char* filter;
        const char* written;
        const char* format;
    } cases[] = {
        {"plain", "JPEG (*.jpg *.jpeg)", "plain.jpg", "jpeg"},
        {"upper.PNG", "BMP (*.bmp)", "upper.PNG", "png"},
        {"moving.gif", "PNG (*.png)", "moving.gif.png", "png"},
        {"kept.bmp", "PNG (*.png)", "kept.bmp", "bmp"},
    };
    // The suggested name is the program's local clock in milliseconds, whatever the day.
    const u64 day = 1924992000000; // 2031-01-01 00:00 UTC
    testsupport::SetClock clock(day);
    for (const auto& c : cases) {
        auto asked = std::make_shared<QString>();
        ZorvanScreenShotGenerator::setFileChooser(
            [&folder, c, asked](QWidget*, const QString& caption, const QString& directory, const QString& filter,
                                QString* selected) {
                *asked = caption + "|" + filter + "|" + directory;
                *selected = QString::fromUtf8(c.filter);
                return folder.filePath(QString::fromUtf8(c.chosen));
            });
        // A new spy for each case keeps the count at one per save. All four saves use the same
        // selection, so a successful save must leave it usable.
        QSignalSpy toFile(m_context.generator(), &ZorvanScreenShotGenerator::SigGenerateToFile);
        m_context.generator()->saveToFile(nullptr);
        EXPECT_EQ(toFile.count(), 1) << c.chosen;
        EXPECT_THAT(asked->toStdString(), ::testing::StartsWith("Save the screenshot|PNG (*.png);;BMP (*.bmp);;JPEG (*.jpg *.jpeg)|"));
        EXPECT_THAT(asked->toStdString(), ::testing::ContainsRegex("/tallo[0-9]{13}$"));
        // Takes the digits after the last "/tallo" as milliseconds. The upper bound leaves a
        // minute for time passing during the test.
        const u64 named = asked->section(QStringLiteral("/tallo"), -1).toULongLong();
        EXPECT_GE(named, day);
        EXPECT_LT(named, day + 60000);
        // The reader opens the file's content, so a correct name on data of another format would
        // still fail.
        QImageReader reader(folder.filePath(QString::fromUtf8(c.written)));
        EXPECT_EQ(reader.format().toStdString(), c.format) << c.written;
        const QImage back = reader.read();
        EXPECT_EQ(back.size(), QSize(200, 100)) << c.written;
    }
}

TEST_F(Result, AFileThatCannotBeWrittenKeepsTheSelectionAndSaysWhy)
{
    ZorvanScreenShotGenerator::setFileChooser([](QWidget*, const QString&, const QString&, const QString&, QString*) {
        // The kernel lets nobody create entries under /proc, not even root, so the write fails
        // whichever user runs the tests.
        return QStringLiteral("/proc/no-such-folder/shot.png");
    });
    m_context.toolBox()->setToolType(ParvuSS::Rectangle);
    ZorvanScreenShotGrabItem* grab = m_mask->grabItem();
    // Entering Drawing comes first, because it supplies the drawer that moveDraw is then called
    // on. Finished ends the annotation and leaves it as a child of the selection.
    grab->setGrabState(ZorvanScreenShotGrabItem::Drawing, QPointF(80, 60));
    grab->drawer()->moveDraw(QPointF(150, 110));
    grab->setGrabState(ZorvanScreenShotGrabItem::Finished, QPointF(150, 110));
    ASSERT_EQ(grab->childItems().size(), 1);
    QSignalSpy failed(m_context.generator(), &ZorvanScreenShotGenerator::SigGenerateFailed);
    QSignalSpy saveFailed(m_context.generator(), &ZorvanScreenShotGenerator::SigSaveFailed);
    m_context.generator()->saveToFile(nullptr);
    // A failed write is reported apart from a failed render: only the save signal fires, and it
    // carries the path for the user to read.
    EXPECT_EQ(failed.count(), 0);
    ASSERT_EQ(saveFailed.count(), 1);
    EXPECT_THAT(saveFailed.at(0).at(0).toString().toStdString(), ::testing::HasSubstr("/proc/no-such-folder/shot.png"));
    // The annotation is still under the selection and renders again.
    EXPECT_EQ(grab->childItems().size(), 1);
    const QImage again = m_context.generator()->render().toImage();
    // The result is cropped to the selection, which starts at (50, 40), so the rectangle's corner
    // drawn at (80, 60) appears at (30, 20).
    EXPECT_EQ(again.pixelColor(30, 20), QColor(Qt::red));
}

TEST_F(Result, NothingToGenerateFailsWithoutACrash)
{
    ScreenShotContext empty;
    QSignalSpy failed(empty.generator(), &ZorvanScreenShotGenerator::SigGenerateFailed);
    empty.generator()->generateToClipboard();
    // The second attempt has a rectangle but still no screen picture, so it must fail as well.
    empty.generator()->setGrabInfo(QRectF(0, 0, 10, 10), {});
    empty.generator()->generateToClipboard();
    EXPECT_EQ(failed.count(), 2);
}

TEST(BadInput, WholeFourKDesktopWithTwoHundredAnnotationsRenders)
{
    testsupport::useDpiAndSkin(96, "blue");
    ScreenShotContext context;
    QImage picture(3840, 2160, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    context.generator()->setScreenPixmap(QPixmap::fromImage(picture));
    QGraphicsScene scene;
    auto* mask = new ZorvanScreenShotMaskItem(&context);
    mask->setFullRect(QRectF(0, 0, 3840, 2160));
    scene.addItem(mask);
    ZorvanScreenShotGrabItem* grab = mask->grabItem();
    grab->show();
    grab->selectRect(QRectF(0, 0, 3840, 2160), QPointF());
    for (int i = 0; i < 200; ++i) {
        context.toolBox()->setToolType(1 + i % 5);
        // Lays out 20 columns by 10 rows. Each drawing spans 150 by 120 in a cell of 180 by 200,
        // so none overlap, and the last ends at (3590, 1940), inside the picture.
        const QPointF from(20 + (i % 20) * 180, 20 + (i / 20) * 200);
        grab->setGrabState(ZorvanScreenShotGrabItem::Drawing, from);
        grab->drawer()->moveDraw(from + QPointF(150, 120));
        grab->setGrabState(ZorvanScreenShotGrabItem::Finished, from + QPointF(150, 120));
    }
    EXPECT_EQ(grab->childItems().size(), 200);
    const QPixmap out = context.generator()->render();
    EXPECT_EQ(out.size(), QSize(3840, 2160));
    // The first annotation starts here and no later one reaches it, so the red can only come from
    // that one.
    EXPECT_EQ(out.toImage().pixelColor(20, 20), QColor(Qt::red));
}

TEST(BadInput, FiftyThousandCharactersStayInsideTheSelection)
{
    testsupport::useDpiAndSkin(96, "blue");
    QGraphicsRectItem parent(0, 0, 400, 300);
    TextDrawer text(&parent);
    text.setEditable(true);
    // The area ends at (296, 196) and the text starts at (150, 120), which leaves 296 - 150 = 146
    // for its width and 76 for its height.
    text.beginDraw(QRectF(104, 104, 192, 92), QPointF(150, 120));
    QTextCursor cursor(text.textItem()->document());
    // One unbroken word offers no blanks to wrap at, so the text must break inside it. Inserting
    // through the document bypasses key events, so the limit has to hold for any change to the
    // text.
    cursor.insertText(QString(50000, QChar('w')));
    const QRectF box = text.textItem()->mapRectToParent(text.textItem()->boundingRect());
    EXPECT_LE(box.right(), 296.01);
    EXPECT_LE(box.bottom(), 196.01);
    EXPECT_EQ(text.textItem()->textWidth(), 146);
}

} // namespace
