// The viewer's looks at 96 and 144 DPI: a fitted picture with its control bar, the
// failed download with both buttons, and the video's control bar.
#include "ViewerFixture.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "vorq_base/MainQueue.h"
#include "vorq_media/picture/GraphicsView.h"
#include "vorq_media/video/VideoControl.h"
#include "vorq_ui_base/DpiTool.h"

#include <QImage>
#include <QPainter>
#include <QSlider>

namespace {

using media::MediaFile;

// Two bases share the work: the first brings the parameter that GetParam() returns, the second the
// temporary folder, the entry() helper and the closing of the viewer after the case. ViewerFixture
// alone is a plain fixture and has no parameter.
class ViewerGoldenTest : public testsupport::InEachLanguage, public ViewerFixture
{
protected:
    // A fatal failure here makes googletest skip the case's body, while TearDown still runs.
    void SetUp() override { ASSERT_TRUE(MainQueue::startQueue()); }

    // Shapes and a gradient, so that a wrong scale or place shows.
    QString picture()
    {
        // The image starts with undefined pixels, so the gradient has to cover the whole of it
        // before the shapes are drawn.
        QImage image(480, 320, QImage::Format_RGB32);
        QPainter painter(&image);
        // The gradient runs from corner to corner: the centre (240, 160) lies at 0.5, an even mix
        // of both colours.
        QLinearGradient gradient(0, 0, 480, 320);
        gradient.setColorAt(0, QColor("#2F54EB"));
        gradient.setColorAt(1, QColor("#FA8C16"));
        painter.fillRect(image.rect(), gradient);
        // The pen is centred on the outline, so the ring reaches 3 pixels to each side of the
        // circle's edge.
        painter.setPen(QPen(Qt::white, 6));
        painter.drawEllipse(QRect(40, 40, 160, 160));
        painter.fillRect(QRect(280, 120, 140, 140), QColor("#52C41A"));
        // Painting ends before save() reads the image; the painter itself lives until the function
        // returns.
        painter.end();
        const QString path = dir.filePath(QStringLiteral("golden.png"));
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The DPI becomes part of the golden's name: "viewer_picture" at 96 gives "viewer_picture_96".
    static QString name(const char* base, int dpi) { return QString::fromLatin1(base) + QStringLiteral("_%1").arg(dpi); }
    static media::MediaViewer* sized(media::MediaViewer* viewer)
    {
        viewer->resize(vorq::DpiTool::scaleDefault(QSize(900, 560)));
        return viewer;
    }
};

} // namespace

TEST_P(ViewerGoldenTest, PictureFittedWithItsBar)
{
    const QString path = picture();
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(VORQ_MEDIA_VIEWER_TEST_DIR "/goldens", name("viewer_picture", GetParam().dpi),
                                   GetParam().dpi,
                                   "geekblue", [&path]() -> QWidget* {
                                       // Resized before the picture is shown, so that the picture
                                       // meets the window at its final size.
                                       media::MediaViewer* viewer = sized(media::MediaViewer::createViewer());
                                       viewer->showLocalImage(path);
                                       // The result of the wait is not looked at: if it runs out,
                                       // the viewer is compared as it stands then.
                                       testsupport::pumpUntil(
                                           [viewer] {
                                               auto* view = viewer->findChild<media::GraphicsView*>();
                                               // A loaded picture can still have a redraw to come;
                                               // a grab before that would catch an unsettled view.
                                               return view && view->reader().isLoaded() && !view->redrawPending();
                                           },
                                           60000);
                                       return viewer;
                                   });
    EXPECT_TRUE(result.matched) << result.message;
}

TEST_P(ViewerGoldenTest, FailedDownloadWithBothButtons)
{
    // The file is named but not written. Together with the address and the failed state this is
    // the mix for which the view offers both the website and the retry button.
    MediaFile file = entry(MediaFile::TypePicture, dir.filePath(QStringLiteral("missing.png")),
                           QStringLiteral("https://files.standin/missing.png"));
    file.downloadState = MediaFile::DownloadFailed;
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(VORQ_MEDIA_VIEWER_TEST_DIR "/goldens", name("viewer_error", GetParam().dpi),
                                   GetParam().dpi,
                                   "geekblue", [&file]() -> QWidget* {
                                       media::MediaViewer* viewer = sized(media::MediaViewer::createViewer());
                                       viewer->showViewer({file}, 0);
                                       return viewer;
                                   });
    EXPECT_TRUE(result.matched) << result.message;
}

TEST_P(ViewerGoldenTest, VideoBar)
{
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(VORQ_MEDIA_VIEWER_TEST_DIR "/goldens", name("viewer_video_bar", GetParam().dpi),
                                   GetParam().dpi, "geekblue", []() -> QWidget* {
                                       // The bar stands alone here, with no viewer or player
                                       // behind it.
                                       auto* bar = new media::VideoControl;
                                       bar->setFixedWidth(vorq::DpiTool::scaleDefault(600));
                                       return bar;
                                   });
    EXPECT_TRUE(result.matched) << result.message;
}

// The bar's sliders draw their track only: around it the bar's own background shows, as
// around its buttons; a disabled slider greys the part before its handle.
TEST_P(ViewerGoldenTest, TheSlidersDrawNoBandAroundTheirTracks)
{
    // No matchesGolden() in this case, so the DPI and skin are set by hand, before the bar is
    // built and its width scaled.
    testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
    media::VideoControl bar;
    bar.setFixedWidth(vorq::DpiTool::scaleDefault(600));
    bar.show();
    auto* volume = bar.findChild<QSlider*>(QStringLiteral("VolumeSlider"));
    auto* seek = bar.findChild<QSlider*>(QStringLiteral("Seek"));
    ASSERT_TRUE(volume && seek);
    // The handle has to stand between 0.25 and 0.75 of the width, as the checks below take these
    // places for before and after it.
    volume->setValue(50);
    testsupport::pumpFor(50);
    const QColor background("#1D2129");
    // The slider's geometry is in its parent's coordinates, so the sum is a point of the bar's
    // picture: a slider at x = 100, 80 wide, gives x = 160 for 0.75. A new grab in each call shows
    // the current state.
    auto colourAt = [&bar](QSlider* slider, double across, int fromTop) {
        const QImage picture = bar.grab().toImage();
        const QPoint at = slider->geometry().topLeft() + QPoint(int(slider->width() * across), fromTop);
        return picture.pixelColor(at);
    };
    // Above the 4-pixel track in the middle of the 16-pixel slider.
    EXPECT_EQ(colourAt(volume, 0.25, 1), background);
    EXPECT_EQ(colourAt(volume, 0.75, volume->height() - 2), background);
    EXPECT_EQ(colourAt(volume, 0.25, volume->height() / 2), QColor(Qt::white)) << "the part before the handle";
    EXPECT_EQ(colourAt(volume, 0.75, volume->height() / 2), QColor("#4E5969"));
    // Both sliders are disabled, then events are pumped so that the new look is drawn before it is
    // read.
    volume->setEnabled(false);
    seek->setEnabled(false);
    testsupport::pumpFor(50);
    EXPECT_EQ(colourAt(volume, 0.25, 1), background);
    EXPECT_EQ(colourAt(volume, 0.25, volume->height() / 2), QColor("#86909C"));
    // Taller than its 4-pixel track from 144 DPI on.
    if (seek->height() > 4) {
        // A slider no higher than its track has no edge row to look at: row 0 would be the track
        // itself.
        EXPECT_EQ(colourAt(seek, 0.5, 0), background) << "the seek slider's edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, ViewerGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);
