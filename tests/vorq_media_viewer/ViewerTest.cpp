// The viewer over local files: where a list starts, the switch buttons and their hiding,
// the error views with their buttons, the outside link and the ways it closes.
#include "ViewerFixture.h"

#include "common/AnimatedFrames.h"
#include "common/Clips.h"
#include "common/Languages.h"
#include "common/Pictures.h"
#include "common/UrlCatcher.h"
#include "vorq_base/MainQueue.h"
#include "vorq_media/picture/GraphicsView.h"
#include "vorq_ui_base/TitleBar.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

namespace {

using media::MediaFile;

// The helpers ask MediaViewer::viewer() for the window instead of keeping a pointer, so they
// follow whichever viewer is open at the time.
class ViewerTest : public ViewerFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(MainQueue::startQueue()); }

    // pictures(3) writes PNG files 100, 101 and 102 pixels wide and 80 high. No address is given,
    // so entry() takes the local path as the id.
    std::vector<MediaFile> pictures(int count)
    {
        std::vector<MediaFile> files;
        for (int i = 0; i < count; ++i)
            files.push_back(entry(MediaFile::TypePicture, testsupport::writePng(dir.path(), 100 + i, 80)));
        return files;
    }
    // The file is closed as the function returns, so its bytes are on disk before the viewer opens
    // it. Empty bytes still make a file, one of length zero, which is not the same as no file.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // A viewer must be open, since the pointer is used unchecked. The result is null while the
    // viewer holds no picture view.
    static media::GraphicsView* pictureView()
    {
        return media::MediaViewer::viewer()->findChild<media::GraphicsView*>();
    }
    // Until the shown picture is the entry's.
    static bool showsPicture(const MediaFile& file)
    {
        // Both conditions are needed during a switch: the picture before may still be loaded, and
        // the new path may be set before its picture is. False means that the wait ran out, so
        // callers assert on it.
        return testsupport::pumpUntil(
            [&file] {
                media::GraphicsView* view = pictureView();
                return view && view->reader().isLoaded() && view->reader().filePath() == file.localPath;
            },
            60000);
    }
};

// One way of opening a list and the place where the viewer is expected to start.
struct StartCase
{
    int count;
    // Handed to showViewer() as it is, so it may lie outside the list.
    int index;
    // The index expected after opening; it also decides which switch buttons show.
    int shown;
};

// The case's name, also where the list of cases shows the parameter.
std::string caseName(const StartCase& c)
{
    // Test names can't hold a minus sign, so it is spelled out: {3, -1, 0} becomes "Of3AtMinus1"
    // and {3, 5, 0} becomes "Of3At5".
    return "Of" + std::to_string(c.count) + "At" + (c.index < 0 ? "Minus" + std::to_string(-c.index) : std::to_string(c.index));
}

// googletest finds this function through the parameter's namespace; without it, a failed case
// would print the struct as raw bytes.
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << caseName(c);
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one of ViewerTest.
class ViewerStartTest : public ViewerTest, public ::testing::WithParamInterface<StartCase>
{
};

} // namespace

TEST_P(ViewerStartTest, StartsInsideTheListWithTheButtonsOfItsPlace)
{
    const StartCase c = GetParam();
    const std::vector<MediaFile> files = pictures(c.count);
    media::MediaViewer* viewer = open(files, c.index);
    // The index and the buttons are read straight after opening: they have to be settled when
    // showViewer() returns, and the buttons would hide again if the case waited for the picture
    // first.
    EXPECT_EQ(viewer->currentIndex(), c.shown);
    EXPECT_EQ(shown("PreviousBtn"), c.shown > 0);
    // In a list of three, index 0 shows the next button, 1 shows both and 2 the previous one; a
    // single entry shows neither.
    EXPECT_EQ(shown("NextBtn"), c.shown < c.count - 1);
    ASSERT_TRUE(showsPicture(files[static_cast<std::size_t>(c.shown)]));
}

// An index outside the list starts at 0 and not at the nearest end: 5 in a list of three gives 0,
// not 2.
INSTANTIATE_TEST_SUITE_P(Lists, ViewerStartTest,
                         ::testing::Values(StartCase{3, 5, 0}, StartCase{3, -1, 0}, StartCase{3, 2, 2},
                                           StartCase{3, 1, 1}, StartCase{1, 0, 0}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return caseName(info.param); });

// An animation from a chat plays in the viewer with every frame decoded off the main
// thread: the main thread only shows them.
TEST_F(ViewerTest, AnAnimationsFramesAreDecodedOffTheMainThread)
{
    const QString gif = dir.filePath(QStringLiteral("moving.gif"));
    ASSERT_TRUE(testsupport::makeClip(gif, QSize(320, 240), 10, 4));
    // Made before the viewer opens the file, so that the first frames count as well.
    const animatedframes::Reads reads;
    const MediaFile file = entry(MediaFile::TypePicture, gif);
    open({file}, 0);
    ASSERT_TRUE(showsPicture(file));
    // Round the loop and into the next one.
    EXPECT_TRUE(testsupport::pumpUntil([&reads] { return reads.read() >= 6; }, 30000))
        << reads.read() << " frames read through the animated picture";
    // Together with the count above, this gives the last check its meaning: no reads on the main
    // thread would also be true of a still picture, or of one that was not read at all.
    EXPECT_TRUE(pictureView()->reader().isAnimated());
    EXPECT_EQ(reads.onMainThread(), 0) << "of " << reads.read() << " frames";
}

TEST_F(ViewerTest, LeftAndRightStopAtTheEnds)
{
    // The buttons stay while the case clicks them.
    hideButtonsAfter(600000);
    const std::vector<MediaFile> files = pictures(3);
    media::MediaViewer* viewer = open(files, 0);
    // The key and the index expected after it. The first Left and the last Right meet an end and
    // change nothing; the list closes at index 1, where the clicks below begin.
    const std::vector<std::pair<Qt::Key, int>> steps = {
        {Qt::Key_Left, 0}, {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2}, {Qt::Key_Left, 1}};
    for (const auto& step : steps) {
        QTest::keyClick(viewer, step.first);
        EXPECT_EQ(viewer->currentIndex(), step.second);
        // Waiting for the picture after each key keeps the next key from arriving in the middle of
        // a load.
        ASSERT_TRUE(showsPicture(files[static_cast<std::size_t>(step.second)]));
    }
    // The buttons go the same way.
    QTest::mouseClick(button("PreviousBtn"), Qt::LeftButton);
    EXPECT_EQ(viewer->currentIndex(), 0);
    // Back at index 0 there is nothing before, so the button that was just clicked is gone.
    EXPECT_FALSE(shown("PreviousBtn"));
    QTest::mouseClick(button("NextBtn"), Qt::LeftButton);
    EXPECT_EQ(viewer->currentIndex(), 1);
}

TEST_F(ViewerTest, ButtonsHideAndComeBackNearAnEdge)
{
    // Short enough to wait for, and set before open(), so that it is in force when the buttons
    // first show. TearDown puts the default timings back.
    hideButtonsAfter(100);
    const std::vector<MediaFile> files = pictures(3);
    media::MediaViewer* viewer = open(files, 1);
    // Checked before this case pumps events, so the 100 ms can't have hidden the buttons yet.
    EXPECT_TRUE(shown("PreviousBtn") && shown("NextBtn"));
    ASSERT_TRUE(showsPicture(files[1]));
    ASSERT_TRUE(testsupport::pumpUntil([] { return !shown("PreviousBtn") && !shown("NextBtn"); }, 10000));

    // Moves over the picture report the picture view's own positions.
    QWidget* viewport = pictureView()->viewport();
    // The event is sent straight to the target and handled before sendEvent() returns, so the
    // buttons can be checked on the next line. No mouse button is held, and the real pointer plays
    // no part.
    const auto moveOver = [](QWidget* target, const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    };
    // The middle is tried on both receivers, the picture's viewport and the viewer, because a move
    // can reach the viewer by either way.
    moveOver(viewport, QPoint(viewport->width() / 2, viewport->height() / 2));
    moveOver(viewer, QPoint(viewer->width() / 2, viewer->height() / 2));
    EXPECT_FALSE(shown("PreviousBtn") || shown("NextBtn")) << "the middle is no edge";

    // Both points are the sixtieth pixel from their side, counted inwards: 59 from the left, where
    // counting starts at 0, and width - 60 from the right, where the last pixel is width - 1.
    const std::vector<QPoint> edges = {QPoint(59, 200), QPoint(viewer->width() - 60, 200)};
    for (const QPoint& at : edges) {
        moveOver(viewer, at);
        EXPECT_TRUE(shown("PreviousBtn") && shown("NextBtn")) << at.x();
        // The buttons must be gone again before the next edge is tried, or they would still show
        // from this one.
        ASSERT_TRUE(testsupport::pumpUntil([] { return !shown("PreviousBtn") && !shown("NextBtn"); }, 10000));
    }
    // A point near the corner in the viewport's own coordinates has to count as an edge too.
    moveOver(viewport, QPoint(10, 10));
    EXPECT_TRUE(shown("PreviousBtn") && shown("NextBtn"));
}

TEST_F(ViewerTest, OneEntryShowsNoButtonsAndNothingHidesThem)
{
    const std::vector<MediaFile> files = pictures(1);
    media::MediaViewer* viewer = open(files, 0);
    ASSERT_TRUE(showsPicture(files[0]));
    // In a longer list this place near the left edge would bring the buttons back; with one entry
    // there is nowhere to switch to.
    QMouseEvent move(QEvent::MouseMove, QPoint(5, 200), viewer->mapToGlobal(QPoint(5, 200)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewer, &move);
    EXPECT_FALSE(shown("PreviousBtn") || shown("NextBtn"));
    // With no buttons shown there is nothing to hide, so no timer may be left running. The search
    // stops at the viewer's own timers, as those of the views inside it have other work.
    for (QTimer* timer : viewer->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(timer->isActive());
}

// One entry that can't be shown, with the text and buttons expected for it.
struct ErrorCase
{
    const char* name;
    // A plain number, so that a case can also give a type the viewer does not support, as 5 in the
    // first two rows.
    int type;
    const char* content; // of the local file; null for none
    bool withUrl;
    int downloadState;
    // The text before translation; the case looks it up in the language that is set.
    const char* text;
    // Whether "confirmBtn" shows, the button that opens the entry's address.
    bool website;
    // Whether "cancleBtn" shows, the button for another try at the download.
    bool retry;
};

// Where the list of cases shows the parameter.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class ViewerErrorTest : public ViewerTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(ViewerErrorTest, ShowsItsTextAndButtons)
{
    const ErrorCase c = GetParam();
    // The pointer decides, not the length: the empty string of "EmptyVideo" writes a file of no
    // bytes, while null names a file that does not exist.
    const QString path = c.content ? writeFile(QStringLiteral("entry.bin"), c.content) : dir.filePath("missing.png");
    MediaFile file = entry(c.type, path, c.withUrl ? QStringLiteral("https://files.standin/entry.png") : QString());
    file.downloadState = c.downloadState;
    // Takes https addresses in place of the system's browser and keeps them in opened, so a click
    // can be counted.
    UrlCatcher catcher({QStringLiteral("https")});
    open({file}, 0);
    // Some errors show up after the file has been tried, so the text is waited for.
    ASSERT_TRUE(testsupport::pumpUntil([] { return !errorText().isEmpty(); }, 60000));
    EXPECT_EQ(errorText(), QCoreApplication::translate("media::MediaViewer", c.text)) << "as the language gives it";
    EXPECT_EQ(shown("confirmBtn"), c.website);
    EXPECT_EQ(shown("cancleBtn"), c.retry);
    // When one of the two shows, the other exists but is hidden: "BrokenPicture" has a retry
    // button that can be found and is not visible. "NoFileNoUrl" has neither.
    EXPECT_EQ(button("confirmBtn") != nullptr, c.website || c.retry) << "both are made when either shows";
    if (!c.website)
        return;
    QTest::mouseClick(button("confirmBtn"), Qt::LeftButton);
    // "UnknownTypeNoUrl" shows the button although the entry has no address; the click must then
    // open nothing.
    EXPECT_EQ(catcher.opened.size(), c.withUrl ? 1 : 0) << "no address, nothing to open";
}

INSTANTIATE_TEST_SUITE_P(
    Views, ViewerErrorTest,
    ::testing::Values(ErrorCase{"UnknownType", 5, "bytes", true, 0, "File Type Not Supported", true, false},
                      ErrorCase{"UnknownTypeNoUrl", 5, "bytes", false, 0, "File Type Not Supported", true, false},
                      ErrorCase{"NoFileNoUrl", 3, nullptr, false, 0, "File Does Not Exist", false, false},
                      ErrorCase{"BrokenPicture", 3, "not a picture", true, 0, "fail to open file", true, false},
                      ErrorCase{"FailedDownload", 3, nullptr, true, 2, "File Download Failed", true, true},
                      ErrorCase{"EmptyVideo", 6, "", true, 0, "Video playback failed", true,
                                false}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// An address and whether a click on the website button may open it.
struct LinkCase
{
    const char* name;
    const char* url;
    bool opened;
};

// Where the list of cases shows the parameter.
void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class ViewerLinkTest : public ViewerTest, public ::testing::WithParamInterface<LinkCase>
{
};

// The address is the customer's: only web addresses leave the workbench.
TEST_P(ViewerLinkTest, VisitWebsiteOpensWebAddressesOnly)
{
    const LinkCase c = GetParam();
    // The schemes that must not open are caught as well: an address that got through would land in
    // opened and fail the count, instead of going unnoticed.
    UrlCatcher catcher({"http", "https", "file", "javascript", "vorqchat"});
    // Type 5 is not supported, so the error view with the website button comes up whatever the
    // address is.
    open({entry(5, writeFile("entry.bin", "bytes"), QString::fromLatin1(c.url))}, 0);
    ASSERT_TRUE(testsupport::pumpUntil([] { return shown("confirmBtn"); }, 60000));
    QTest::mouseClick(button("confirmBtn"), Qt::LeftButton);
    // Fatal, because the next check reads the first element.
    ASSERT_EQ(catcher.opened.size(), c.opened ? 1 : 0);
    if (c.opened) {
        EXPECT_EQ(catcher.opened.front(), QUrl(QString::fromLatin1(c.url)));
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, ViewerLinkTest,
                         ::testing::Values(LinkCase{"Http", "http://shop.standin/item?id=7", true},
                                           LinkCase{"Https", "https://shop.standin/item", true},
                                           LinkCase{"File", "file:///etc/passwd", false},
                                           LinkCase{"Script", "javascript:alert(1)", false},
                                           LinkCase{"Custom", "vorqchat://open/thing", false}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(ViewerTest, EveryWayOfClosingEndsTheWindowAndTheNextIsFresh)
{
    // The Escape key, the static call and the title bar's close button; each has to leave the same
    // state behind.
    const std::vector<std::function<void(media::MediaViewer*)>> ways = {
        [](media::MediaViewer* viewer) { QTest::keyClick(viewer, Qt::Key_Escape); },
        [](media::MediaViewer*) { media::MediaViewer::closeViewer(); },
        [](media::MediaViewer* viewer) {
            QTest::mouseClick(viewer->findChild<vorq::MediaViewerTitle*>()->findChild<QPushButton*>("CloseBtn"),
                              Qt::LeftButton);
        }};
    for (std::size_t i = 0; i < ways.size(); ++i) {
        const std::vector<MediaFile> files = pictures(2);
        // Turns null when the window is destroyed, which a plain pointer could not tell.
        QPointer<media::MediaViewer> viewer = open(files, 1);
        ASSERT_TRUE(showsPicture(files[1]));
        EXPECT_EQ(media::MediaViewer::createViewer(), viewer.data()) << "one viewer at a time";
        ways[i](viewer);
        // The viewer counts as closed at once, even where the window itself is destroyed later, in
        // the event loop.
        EXPECT_EQ(media::MediaViewer::viewer(), nullptr) << i;
        ASSERT_TRUE(testsupport::pumpUntil([&viewer] { return viewer.isNull(); })) << i;
        // A new viewer starts with no entries and no picture view, so nothing of the two pictures
        // before has stayed.
        media::MediaViewer* next = media::MediaViewer::createViewer();
        EXPECT_TRUE(next->files().empty()) << i;
        EXPECT_EQ(next->findChild<media::GraphicsView*>(), nullptr) << i;
        media::MediaViewer::closeViewer();
        ASSERT_TRUE(testsupport::pumpUntil([] { return media::MediaViewer::viewer() == nullptr; }));
    }
}

// The picture's buttons say what they do to the pointer as to the reader, in the language
// shown: the bar's zoom, actual size, rotation and saving and the switch buttons had no
// tool tip, so a mouse user had five unlabelled pictures.
TEST_F(ViewerTest, TheButtonsSayWhatTheyDoOnHoverInEitherLanguage)
{
    hideButtonsAfter(600000);
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        // Holds the language for one pass and gives it back at the end. It stands before open(),
        // so that the viewer is built with the texts of that language.
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        const std::vector<MediaFile> files = pictures(3);
        open(files, 1);
        ASSERT_TRUE(showsPicture(files[1]));
        QStringList tips;
        for (const char* name : {"ZoomPlus", "ZoomMinus", "Reset", "Rotation", "SaveAs", "PreviousBtn", "NextBtn",
                                 "MinBtn", "MaxBtn", "CloseBtn"}) {
            QPushButton* shownButton = button(name);
            ASSERT_NE(shownButton, nullptr) << name;
            EXPECT_FALSE(shownButton->toolTip().isEmpty()) << name << " has no tool tip";
            // The tool tip and the name a screen reader speaks must be the same text.
            EXPECT_EQ(shownButton->toolTip(), shownButton->accessibleName()) << name;
            tips << shownButton->toolTip();
        }
        // The ten tips are checked together for text that does not fit the language of this pass.
        const QStringList faults = testsupport::languageFaultsOf(tips);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
        // A rest of the pointer over the zoom shows it.
        QPushButton* zoom = button("ZoomPlus");
        // Two moves, so that the pointer really travels inside the button; a single one might end
        // where the pointer already was.
        QTest::mouseMove(zoom, QPoint(1, 1));
        QTest::mouseMove(zoom, zoom->rect().center());
        EXPECT_TRUE(testsupport::pumpUntil([] { return QToolTip::isVisible(); }, 10000));
        EXPECT_EQ(QToolTip::text(), zoom->toolTip());
        QToolTip::hideText();
        // Closed at the end of the pass, so that the next language gets a viewer of its own.
        media::MediaViewer::closeViewer();
        ASSERT_TRUE(testsupport::pumpUntil([] { return media::MediaViewer::viewer() == nullptr; }));
    }
}

TEST_F(ViewerTest, EmptyAddressOrPathChangesNothing)
{
    const std::vector<MediaFile> files = pictures(2);
    media::MediaViewer* viewer = open(files, 1);
    ASSERT_TRUE(showsPicture(files[1]));
    // Neither empty argument may touch the list, the index or the picture; the three checks below
    // cover one each.
    viewer->showViewer(std::string());
    viewer->showLocalImage(QString());
    EXPECT_EQ(viewer->files().size(), 2u);
    EXPECT_EQ(viewer->currentIndex(), 1);
    EXPECT_EQ(pictureView()->reader().filePath(), files[1].localPath);

    // A real path, in contrast, replaces the whole list with one picture entry. It has no address
    // but is given an id.
    const QString single = testsupport::writePng(dir.path(), 40, 30);
    viewer->showLocalImage(single);
    ASSERT_EQ(viewer->files().size(), 1u);
    EXPECT_EQ(viewer->files()[0].type, MediaFile::TypePicture);
    EXPECT_TRUE(viewer->files()[0].url.isEmpty());
    EXPECT_FALSE(viewer->files()[0].id.isEmpty());
    ASSERT_TRUE(showsPicture(viewer->files()[0]));
}

TEST_F(ViewerTest, InsertEmojiReachesTheInstalledCallbackOnly)
{
    const std::vector<MediaFile> files = pictures(1);
    open(files, 0);
    ASSERT_TRUE(showsPicture(files[0]));
    media::MediaViewer::initCallback(nullptr);
    // True means that the slot was found by its name and run; with no callback installed it must
    // simply do nothing.
    EXPECT_TRUE(QMetaObject::invokeMethod(pictureView(), "slotInsertEmoji"));

    // Shared with the callback, so the list lives as long as the callback stays installed.
    auto handed = std::make_shared<QStringList>();
    media::MediaViewer::initCallback([handed](const QString& path, media::MediaViewer* viewer) {
        EXPECT_EQ(viewer, media::MediaViewer::viewer());
        handed->append(path);
    });
    EXPECT_TRUE(QMetaObject::invokeMethod(pictureView(), "slotInsertEmoji"));
    // Exactly one path: the call made before the callback was installed left nothing behind to be
    // handed over later.
    EXPECT_EQ(*handed, QStringList{files[0].localPath});
    // The callback belongs to the class and not to a viewer, so closing the window in TearDown
    // would leave it installed for the next case.
    media::MediaViewer::initCallback(nullptr);
}
