// The emoji cell driven with the mouse, the preview's crops and placement, and the quick
// selector over the real emoji service's search on the stand-in.
#include "EmojiStandInTest.h"
#include "OutsidePictures.h"

#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "vorq_ui/face/EmojiHandle.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiPreview.h"
#include "vorq_ui/face/EmojiQuickSelector.h"
#include "vorq_ui_base/DpiTool.h"

#include "vorq_base/LogCapture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using vorq::DpiTool;
using vorq::EmojiItem;

class EmojiCellTest : public WorkbenchTest
{
protected:
    QTemporaryDir folder;
};

TEST_F(EmojiCellTest, EditModeClicksDeleteOnTheBadgeAndDragElsewhere)
{
    const QString png = testsupport::writePng(folder.path(), 64, 64);
    EmojiItem item(nullptr, 3, png, QStringLiteral("code"), QSize(70, 70), 2);
    item.setEmojiID(9);
    item.show();
    item.setEditMode(true, 6);
    ASSERT_TRUE(item.editMode());
    const QPoint badge = item.deleteRect().center();
    const QPoint elsewhere(20, 50);
    ASSERT_FALSE(item.deleteRect().contains(elsewhere));

    QSignalSpy deletes(&item, &EmojiItem::sigDeleteClicked);
    QSignalSpy drags(&item, &EmojiItem::sigDrag);
    QSignalSpy clicks(&item, &EmojiItem::sigLeftCicked);
    QTest::mouseRelease(&item, Qt::LeftButton, Qt::NoModifier, badge);
    ASSERT_EQ(deletes.count(), 1);
    EXPECT_EQ(deletes.at(0).at(1).toULongLong(), 9u);
    QTest::mouseRelease(&item, Qt::LeftButton, Qt::NoModifier, elsewhere);
    QTest::mousePress(&item, Qt::LeftButton, Qt::NoModifier, elsewhere);
    QTest::mousePress(&item, Qt::LeftButton, Qt::NoModifier, badge);
    EXPECT_EQ(deletes.count(), 1);
    EXPECT_EQ(drags.count(), 1) << "a press beside the badge starts a drag, on it none";
    EXPECT_EQ(clicks.count(), 0) << "no click in edit mode";

    item.setEditMode(false, 4);
    QTest::mouseClick(&item, Qt::LeftButton, Qt::NoModifier, elsewhere);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(drags.count(), 1);

    EmojiItem add(nullptr, 0, QString(), QStringLiteral("add"), QSize(70, 70), 2);
    add.setEditMode(true, 6);
    EXPECT_FALSE(add.editMode()) << "the add cell never enters edit mode";
}

// A picture that does not decode, a missing one and none at all keep the grey placeholder.
TEST_F(EmojiCellTest, PicturesThatDoNotReadShowThePlaceholder)
{
    QFile broken(folder.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\nnot a picture at all");
    broken.close();
    const QString good = testsupport::writePng(folder.path(), 64, 64);
    const struct
    {
        QString path;
        bool placeholder;
    } cases[] = {{broken.fileName(), true},
                 {folder.filePath(QStringLiteral("missing.png")), true},
                 {QString(), true},
                 {good, false}};
    for (const auto& c : cases) {
        EmojiItem item(nullptr, 3, c.path, QString(), QSize(70, 70), 2);
        item.grab();
        // The picture comes from the reading queue; one that does not read never comes.
        if (c.placeholder)
            testsupport::pumpFor(200);
        else
            EXPECT_TRUE(testsupport::pumpUntil([&] { return item.hasImage(); })) << c.path.toStdString();
        const QImage shot = item.grab().toImage();
        EXPECT_EQ(shot.pixelColor(35, 35) == QColor(245, 247, 250), c.placeholder) << c.path.toStdString();
        EXPECT_EQ(item.hasImage(), !c.placeholder) << c.path.toStdString();
    }
}

TEST_F(EmojiCellTest, TheMagnifierCropsStayInsideLargePicturesAndSmallOnesGiveNone)
{
    const int side = 2 * DpiTool::scaleDefault(200);
    const struct
    {
        int width;
        int height;
        bool crops;
    } cases[] = {{1200, 900, true}, {side, 1000, false}, {1000, side, false}, {side + 1, side + 1, true}};
    for (const auto& c : cases) {
        EmojiItem item(nullptr, 3, testsupport::writePng(folder.path(), c.width, c.height), QString(),
                       QSize(70, 70), 2);
        item.setPreviewMode(3);
        item.show();
        item.grab();
        ASSERT_TRUE(testsupport::pumpUntil([&] { return item.hasImage(); }));
        QSignalSpy all(&item, &EmojiItem::sigPreview);
        for (const QPoint& at : {QPoint(3, 35), QPoint(35, 35), QPoint(67, 35), QPoint(35, 3), QPoint(66, 66)})
            QTest::mouseMove(&item, at);
        // Crops only; entering the cell asks for the whole picture.
        QList<QList<QVariant>> previews;
        for (const QList<QVariant>& preview : all)
            if (!preview.at(1).toRect().isEmpty())
                previews << preview;
        if (!c.crops) {
            EXPECT_EQ(previews.count(), 0) << c.width << "x" << c.height;
            continue;
        }
        ASSERT_GT(previews.count(), 0) << c.width << "x" << c.height;
        for (const QList<QVariant>& preview : previews) {
            const QRect crop = preview.at(1).toRect();
            EXPECT_EQ(crop.size(), QSize(side, side));
            EXPECT_TRUE(QRect(0, 0, c.width, c.height).contains(crop)) << c.width << "x" << c.height;
        }
    }
}

TEST_F(EmojiCellTest, ThePreviewSitsOnTheSideAwayFromTheCell)
{
    const int width = DpiTool::scaleDefault(460);
    EXPECT_EQ(vorq::EmojiPreview::placeFor(QPoint(width / 2 + 1, 50), width).x(), DpiTool::scaleDefault(10));
    EXPECT_EQ(vorq::EmojiPreview::placeFor(QPoint(width / 2, 50), width).x(),
              width - DpiTool::scaleDefault(10) - DpiTool::scaleDefault(200));

    vorq::EmojiPreview preview;
    preview.setFixedSize(DpiTool::scaleDefault(QSize(200, 200)));
    const QString big = testsupport::writePng(folder.path(), 1200, 900);
    // Each shows once its reading is in.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return preview.setPreview(QRect(), big); }));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return preview.setPreview(QRect(100, 100, 400, 400), big); }));
    EXPECT_FALSE(preview.setPreview(QRect(100, 100, 400, 400), QString()));
    const QString missing = folder.filePath(QStringLiteral("missing.png"));
    EXPECT_FALSE(preview.setPreview(QRect(), missing));
    testsupport::pumpFor(100);
    EXPECT_FALSE(preview.setPreview(QRect(), missing));
}

// The search runs over the seeded emojis' association words ("word<id>").
using EmojiQuickSelectorTest = EmojiStandInTest;

TEST_F(EmojiQuickSelectorTest, TheStripIsAsWideAsItsAnswerAndKeysMoveTheSelection)
{
    auto handle = customHandle();
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    handle->currentGroupAndEmojis(group, emojis);
    ASSERT_EQ(emojis.size(), 3);

    vorq::EmojiQuickSelector selector(QPoint(300, 600));
    QSignalSpy chosen(&selector, &vorq::EmojiQuickSelector::sigClickedEmoji);
    selector.search(QStringLiteral("word"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return selector.items().size() >= 3; }, 20000));
    const int n = selector.items().size();
    const int step = DpiTool::scaleDefault(100);
    EXPECT_EQ(selector.width(), std::min(n, 5) * step + DpiTool::scaleDefault(36));
    EXPECT_EQ(selector.height(), DpiTool::scaleDefault(128));
    EXPECT_EQ(selector.geometry().bottomLeft() + QPoint(0, 1), QPoint(300, 600));
    EXPECT_TRUE(selector.items().front()->isSelected());

    selector.handleKey(Qt::Key_Left);
    EXPECT_TRUE(selector.items().front()->isSelected()) << "nothing before the first";
    for (int i = 0; i < n + 2; ++i)
        selector.handleKey(Qt::Key_Right);
    EXPECT_TRUE(selector.items().back()->isSelected()) << "nothing after the last";
    EXPECT_FALSE(selector.items().front()->isSelected());
    selector.handleKey(Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("word"));
    EXPECT_EQ(QFileInfo(chosen.at(0).at(1).toString()).canonicalFilePath(),
              QFileInfo(selector.items().back()->filePath()).canonicalFilePath());
}

// A key that finds nothing closes the strip; once a newer key was asked, its late answer is
// dropped instead of closing (or replacing) the newer one.
TEST_F(EmojiQuickSelectorTest, OnlyTheLatestKeysAnswerIsShown)
{
    auto handle = customHandle();
    vorq::EmojiQuickSelector selector(QPoint(300, 600));
    QSignalSpy closes(&selector, &vorq::EmojiQuickSelector::sigCloseSelf);
    selector.search(QStringLiteral("nothing-matches"));
    ASSERT_TRUE(closes.wait(20000)) << "an empty answer closes";

    vorq::EmojiQuickSelector latest(QPoint(300, 600));
    QSignalSpy latestCloses(&latest, &vorq::EmojiQuickSelector::sigCloseSelf);
    latest.search(QStringLiteral("nothing-matches"));
    latest.search(QStringLiteral("word"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return latest.shownKey() == QStringLiteral("word"); }, 20000));
    testsupport::pumpFor(100);
    EXPECT_EQ(latestCloses.count(), 0) << "the older key's empty answer was dropped";
    EXPECT_GE(latest.items().size(), 3);
}

} // namespace

namespace {

using vorq::EmojiItem;

class EmojiCellPicturesTest : public WorkbenchTest
{
protected:
    QTemporaryDir folder;
};

// A custom picture of 8000x6000 and one whose header claims 60000x60000: both read on the
// cache's queue while the main thread keeps answering; the first shows, the second keeps
// the placeholder with one log line and is not read again at each paint.
TEST_F(EmojiCellPicturesTest, CustomPicturesOfAnySizeAreReadOffTheMainThread)
{
    const auto& files = outsidepictures::files();
    ASSERT_TRUE(files.written);
    outsidepictures::Reads reads;
    reads.hold();
    LogCapture log;
    EmojiItem large(nullptr, 3, files.large, QString(), QSize(70, 70), 2);
    EmojiItem huge(nullptr, 3, files.claimsHuge, QString(), QSize(70, 70), 2);
    for (EmojiItem* item : {&large, &huge}) {
        item->show();
        item->grab();
    }
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 2));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return large.hasImage(); }));
    for (int i = 0; i < 20; ++i)
        huge.grab();
    testsupport::pumpFor(50);
    EXPECT_EQ(reads.onMainThread(), 0);
    EXPECT_FALSE(huge.hasImage());
    EXPECT_EQ(huge.grab().toImage().pixelColor(35, 35), QColor(245, 247, 250));
    EXPECT_EQ(reads.of(files.claimsHuge), 1);
    EXPECT_EQ(testsupport::countOf(log.text(), "above the cap"), 1) << log.text();
}

// The magnifier, wired as the picker wires it, over 50 cells of ten large pictures: the
// first sweep reads each picture for its cell, its preview and its magnifier; the second,
// with the files gone, reads nothing and still shows every crop.
TEST_F(EmojiCellPicturesTest, TheMagnifierMovedOverFiftyCellsReadsNothingAgain)
{
    QStringList pictures;
    for (int i = 0; i < 10; ++i)
        pictures << testsupport::writePng(folder.path(), 1200 + i, 900);
    outsidepictures::Reads reads;
    vorq::EmojiPreview preview;
    preview.setFixedSize(DpiTool::scaleDefault(QSize(200, 200)));
    QWidget page;
    std::vector<EmojiItem*> cells;
    int crops = 0;
    int cropsShown = 0;
    for (int i = 0; i < 50; ++i) {
        auto* cell = new EmojiItem(&page, 3, pictures[i % 10], QString(), QSize(70, 70), 2);
        cell->move(i % 10 * 72, i / 10 * 72);
        cell->setPreviewMode(3);
        QObject::connect(cell, &EmojiItem::sigPreview, &preview, [&](QPoint, QRect rc, QString path) {
            const bool shown = preview.setPreview(rc, path);
            crops += rc.isEmpty() ? 0 : 1;
            cropsShown += !rc.isEmpty() && shown ? 1 : 0;
        });
        cells.push_back(cell);
    }
    page.resize(720, 360);
    page.move(0, 0);
    page.show();
    // Beside the page: a preview over the cells would take the pointer's moves.
    preview.move(740, 0);
    page.grab();
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return std::all_of(cells.begin(), cells.end(), [](EmojiItem* cell) { return cell->hasImage(); });
    }));
    const auto sweep = [&] {
        for (EmojiItem* cell : cells)
            for (const QPoint& at : {QPoint(10, 35), QPoint(35, 35), QPoint(60, 60)})
                QTest::mouseMove(cell, at);
    };
    sweep();
    ASSERT_TRUE(outsidepictures::allPicturesIn());
    const int first = reads.started();
    for (const QString& picture : pictures)
        EXPECT_LE(reads.of(picture), 3) << picture.toStdString();
    EXPECT_TRUE(preview.setPreview(QRect(100, 100, 400, 400), pictures[0])) << "the magnifier's picture is in";

    for (const QString& picture : pictures)
        ASSERT_TRUE(QFile::remove(picture));
    crops = cropsShown = 0;
    sweep();
    ASSERT_TRUE(outsidepictures::allPicturesIn());
    EXPECT_EQ(reads.started(), first);
    EXPECT_GE(crops, 50);
    EXPECT_EQ(cropsShown, crops);
}

} // namespace
