/*
 * Checks the tile gallery in two ways: LayOut is called directly for exact pixel figures, and live
 * galleries are compared with what LayOut gives for their own width. Tiles slide to their places,
 * so position checks run the event loop until they arrive. Clicks travel from a tile through a
 * ToolsRequestInfoHandler to a ClickRecorder, whose list shows which entry was handed over and
 * with which open mode.
 */
#include "RecordingPage.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "vorq_browser/browser/GalleryWidget.h"
#include "vorq_ui_base/DpiTool.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vorq;

namespace {

// Entry i gets the id 100 + i, so photos(2) holds "100" and "101"; the click test tells its tiles
// apart by these ids.
QList<GalleryPhotoData> photos(int count)
{
    QList<GalleryPhotoData> list;
    for (int i = 0; i < count; ++i) {
        GalleryPhotoData data;
        data.name = QStringLiteral("tool %1").arg(i);
        data.pluginId = QString::number(100 + i);
        data.url = QStringLiteral("http://a.test/%1").arg(i);
        list.append(data);
    }
    return list;
}

// Keeps the entries a tile hands over.
struct ClickRecorder : browsertest::RecordingTools
{
    // Stores a copy, so later checks do not depend on the tile's own entry staying as it was.
    void ToolsRequestFunc(const GalleryPhotoData* data) override { clicks.append(*data); }
    QList<GalleryPhotoData> clicks;
};

} // namespace

TEST(Gallery, SevenTilesInThreeColumns)
{
    // The pixel figures below are those of 96 dpi.
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    const GalleryWidget::Grid grid = GalleryWidget::LayOut(300, 10, 7, false);
    EXPECT_EQ(grid.columns, 3);
    EXPECT_EQ(grid.rows, 3);
    EXPECT_EQ(grid.height, 380);
    ASSERT_EQ(grid.positions.size(), 7);
    // Index 6 in three columns is row 2, column 0. With steps of 90 across and 120 down, that is x
    // = 1 and y = 5 + 2 * 120 = 245.
    EXPECT_EQ(grid.positions[6], QPoint(1, 245));
    EXPECT_EQ(grid.positions[1], QPoint(91, 5));
    // Two tiles need one row, so the height falls from 380 by 2 * 120 to 140; the last argument
    // set to true adds 50.
    EXPECT_EQ(GalleryWidget::LayOut(300, 10, 2, true).height, 190);
    EXPECT_EQ(GalleryWidget::LayOut(300, 10, 2, false).height, 140);
    // Never fewer than one column, nor more than tiles.
    EXPECT_EQ(GalleryWidget::LayOut(20, 10, 4, false).columns, 1);
    EXPECT_EQ(GalleryWidget::LayOut(2000, 10, 4, false).columns, 4);
    EXPECT_EQ(GalleryWidget::LayOut(300, 10, 0, false).positions.size(), 0);
}

TEST(Gallery, TilesSlideToTheirPlacesAndReportTheHeight)
{
    GalleryWidget gallery(nullptr, QStringLiteral("PluginTools"));
    QSignalSpy resized(&gallery, &GalleryWidget::sigToolsResize);
    gallery.resize(DpiTool::scaleDefault(QSize(280, 400)));
    gallery.show();
    gallery.SetPhotos(photos(7));
    // Showing and resizing may report as well, so only a minimum is asked and the last report is
    // the one compared.
    ASSERT_GE(resized.count(), 1);
    EXPECT_EQ(resized.last().at(0).toString(), QStringLiteral("PluginTools"));
    const GalleryWidget::Grid grid = GalleryWidget::LayOut(
        gallery.widget()->width(), gallery.verticalScrollBar()->sizeHint().width(), 7, false);
    EXPECT_EQ(resized.last().at(1).toInt(), grid.height);
    EXPECT_EQ(gallery.GetContentHeight(), grid.height);
    // value(6) gives null for a short list, which keeps the index after it in range.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return gallery.Tiles().value(6) && gallery.Tiles()[6]->pos() == grid.positions[6]; }));

    const int before = resized.count();
    gallery.SetPhotos({});
    EXPECT_TRUE(gallery.Tiles().isEmpty());
    EXPECT_EQ(resized.count(), before);
}

TEST(Gallery, ClicksHandTheEntryToTheHandler)
{
    ClickRecorder tools;
    ToolsRequestInfoHandler handler(&tools);
    GalleryWidget gallery(nullptr, QStringLiteral("CommonTools"));
    gallery.SetToolsHandler(&handler);
    gallery.SetPhotos(photos(2));
    ASSERT_EQ(gallery.Tiles().size(), 2);
    // Calls the slot without a mouse event. A plain click is handed over with openMode -1, while a
    // menu choice carries its own number.
    gallery.Tiles()[1]->slotToolsClick(true);
    ASSERT_EQ(tools.clicks.size(), 1);
    EXPECT_EQ(tools.clicks[0].pluginId, QStringLiteral("101"));
    EXPECT_EQ(tools.clicks[0].openMode, -1);

    // A menu choice opens half a second after the menu closed.
    GalleryPhotoWidget* tile = gallery.Tiles()[0];
    tile->slotToolsOpenOutBrowser();
    emit tile->signalMenuClicked();
    // Nothing has run the event loop since the menu signal, so the choice must still be waiting
    // here.
    EXPECT_EQ(tools.clicks.size(), 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return tools.clicks.size() == 2; }));
    EXPECT_EQ(tools.clicks[1].openMode, 2);
    EXPECT_EQ(tools.clicks[1].pluginId, QStringLiteral("100"));

    // Without a handler nothing is asked.
    GalleryPhotoWidget lone(photos(1)[0], nullptr, nullptr);
    lone.slotToolsClick(true);
    EXPECT_EQ(tools.clicks.size(), 2);
}

TEST(Gallery, MenuEntriesByPosition)
{
    using Entries = QList<QPair<QString, int>>;
    // The entries as the program's language gives them.
    const QPair<QString, int> current{GalleryPhotoWidget::tr("open in current window"), 0},
        area{GalleryPhotoWidget::tr("open in plugin area"), 1}, outside{GalleryPhotoWidget::tr("open in out browser"), 2};
    // Position 1 leaves out the plug-in area and position 2 the current window; a position outside
    // these, such as 7, offers the outside browser alone.
    EXPECT_EQ(GalleryPhotoWidget::MenuEntries(0), (Entries{current, area, outside}));
    EXPECT_EQ(GalleryPhotoWidget::MenuEntries(1), (Entries{current, outside}));
    EXPECT_EQ(GalleryPhotoWidget::MenuEntries(2), (Entries{area, outside}));
    EXPECT_EQ(GalleryPhotoWidget::MenuEntries(7), Entries{outside});
}
