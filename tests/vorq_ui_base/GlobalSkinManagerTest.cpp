/*
 * Checks how the skin manager builds the application's style sheet and registers resource packages
 * for a skin and a DPI. Results are compared with the files the packages are made from: style
 * sheets as exact concatenations, pictures by content or width. Registrations are counted by
 * undoing them and putting them back. The manager, the resource path and the application's style
 * sheet are shared by the whole process, so the fixture restores them after each test.
 */
#include "UiTestSupport.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QResource>
#include <QTemporaryDir>

using vorq::GlobalSkinManager;
using vorq::UiUtils;

namespace {

// The folder the packages are built from, which gives the expected content without going through a
// package.
QString staged(const QString& path)
{
    return QString(VORQ_UI_RESOURCE_STAGE) + "/" + path;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so it adds nothing to a folder's text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every style file of the folder in name order, as one package holds them.
QByteArray folderContent(const QString& folder)
{
    QByteArray text;
    for (const QString& name : QDir(folder).entryList({"*.css"}, QDir::Files, QDir::Name))
        text += contentOf(folder + "/" + name);
    return text;
}

QString package(const QString& path)
{
    return UiUtils::getResourcesPath() + "/" + path;
}

// Registered exactly once: the first unregistration works, a second finds nothing. The
// package is registered again afterwards, as it was.
int registrations(const QString& path, const QString& root)
{
    int count = 0;
    // QResource matches on both file and root, so the root has to be the one used when
    // registering. The limit of 5 keeps the loop bounded; a package registered twice gives 2.
    while (count < 5 && QResource::unregisterResource(package(path), root))
        ++count;
    for (int i = 0; i < count; ++i)
        QResource::registerResource(package(path), root);
    return count;
}

class SkinTest : public UiTest
{
protected:
    void TearDown() override
    {
        // The path is put back first, because the last line loads a skin again. With the path
        // still on a test's temporary folder it would find no packages there.
        UiUtils::setResourcesPath(QString());
        UiTest::TearDown();
        testsupport::useDpiAndSkin(96, "geekblue");
    }
    static GlobalSkinManager* skins() { return GlobalSkinManager::Instance(); }
};

TEST_F(SkinTest, SkinNamesByIndex)
{
    // Indexes outside 0 to 6 fall back to geekblue, negative ones too.
    const std::pair<int, const char*> cases[] = {{0, "blue"},     {1, "orange"},   {2, "green"},
                                                 {3, "red"},      {4, "geekblue"}, {5, "purple"},
                                                 {6, "black"},    {7, "geekblue"}, {-1, "geekblue"},
                                                 {100, "geekblue"}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(GlobalSkinManager::skinNameByIndex(static_cast<vorq::SKIN>(index)), name) << index;

    skins()->init(QString());
    EXPECT_EQ(skins()->getCurrentSkinName(), "geekblue");
    skins()->changeSkin(vorq::SKIN_RED);
    EXPECT_EQ(skins()->getCurrentSkinName(), "red");
    // The skin was red just before, so the result shows that an unknown index selects geekblue and
    // does not merely keep the current skin.
    skins()->changeSkin(static_cast<vorq::SKIN>(9));
    EXPECT_EQ(skins()->getCurrentSkinName(), "geekblue");
}

TEST_F(SkinTest, TheStyleSheetIsMadeOfTheDensityClassSkinAndDefaults)
{
    // The pairs stand at the limits of each class: 144 is still dpi100 and 168 already dpi200, 240
    // is dpi200 and 264 dpi300.
    const std::pair<int, const char*> cases[] = {{96, "dpi100"},  {144, "dpi100"}, {168, "dpi200"},
                                                 {240, "dpi200"}, {264, "dpi300"}, {288, "dpi300"}};
    for (const auto& [dpi, dpiClass] : cases) {
        testsupport::useDpiAndSkin(dpi, "green");
        const QString sheet = qApp->styleSheet();
        const QString sizes = folderContent(staged(QString("dpi/%1").arg(dpiClass)));
        ASSERT_TRUE(sizes.contains(contentOf(staged(QString("dpi/%1/size.css").arg(dpiClass)))));
        EXPECT_TRUE(sheet.startsWith(sizes)) << dpi;
        // Then the skin, then the defaults, each in name order.
        const QString skin = folderContent(staged("skin/green/css"));
        ASSERT_TRUE(skin.contains(contentOf(staged("skin/green/css/skin.css"))));
        const QString defaults = folderContent(QString(VORQ_UI_RESOURCE_SOURCE) + "/css/default");
        ASSERT_TRUE(defaults.contains(contentOf(QString(VORQ_UI_RESOURCE_SOURCE) + "/css/default/base.css")));
        // Exact equality also rules out extra text and another order. The order matters, because
        // of equally specific rules in a Qt style sheet the last one wins.
        EXPECT_EQ(sheet, sizes + skin + defaults) << dpi;
    }
}

TEST_F(SkinTest, ThePicturesFollowTheImageMultiplier)
{
    // Widths of 28 and 42 are twice and three times 14. The change comes between 192 and 216, and
    // 96 also gets the double-size pictures. These limits differ from those of the style classes
    // above.
    const std::pair<int, int> cases[] = {{96, 28}, {144, 28}, {192, 28}, {216, 42}, {288, 42}};
    for (const auto& [dpi, width] : cases) {
        testsupport::useDpiAndSkin(dpi, "geekblue");
        EXPECT_EQ(QImage(":/images/menu/copy.png").width(), width) << dpi;
        EXPECT_TRUE(skins()->defaultFaceResPath().endsWith(width == 42 ? "/face/face3x" : "/face/face2x")) << dpi;
    }
    // Relies on the last round of the loop, 288, being still in force: the face is read from the
    // face3x folder.
    EXPECT_EQ(QImage(skins()->defaultFaceResPath() + "/s01.png").width(), 72);
}

TEST_F(SkinTest, TheSkinsPictureBeatsTheDefault)
{
    skins()->changeSkin("red");
    // The skin's and the default pictures are registered under the same root, so one path can
    // exist in both and the skin's has to win.
    const QByteArray shown = contentOf(":/svg/base/radio_checked.svg");
    EXPECT_EQ(shown, contentOf(staged("skin/red/image/svg/base/radio_checked.svg")));
    // Shows that the two skins differ in this file; were they alike, the check before would not
    // tell which skin is shown.
    EXPECT_NE(shown, contentOf(staged("skin/geekblue/image/svg/base/radio_checked.svg")));
    // Pictures only the defaults have are there too.
    EXPECT_FALSE(QImage(":/png/systemHead/1.jpg").isNull());
}

TEST_F(SkinTest, SwitchingSkinsKeepsOneRegistrationOfEachPackage)
{
    skins()->changeSkin("blue");
    skins()->changeSkin("red");
    // Going back to blue finds a package that an earlier switch failed to release: it would then
    // be registered twice.
    skins()->changeSkin("blue");

    EXPECT_EQ(registrations("css/dpi100/resourceCss.rcc", "/css/dpi100"), 1);
    EXPECT_EQ(registrations("css/blue/resourceCss.rcc", "/css/blue"), 1);
    EXPECT_EQ(registrations("css/default/resourceCss.rcc", "/css/default"), 1);
    EXPECT_EQ(registrations("image/default/resource.rcc", "/"), 1);
    EXPECT_EQ(registrations("image/blue/resource.rcc", "/"), 1);
    EXPECT_EQ(registrations("image2x/resource.rcc", "/"), 1);
    // The skin that was left must be gone from both its style and its picture package.
    EXPECT_EQ(registrations("css/red/resourceCss.rcc", "/css/red"), 0);
    EXPECT_EQ(registrations("image/red/resource.rcc", "/"), 0);
    EXPECT_FALSE(QFile::exists(":/css/red/skin.css"));
    EXPECT_TRUE(QFile::exists(":/css/blue/skin.css"));
}

TEST_F(SkinTest, TheSameOrAnEmptyNameRebuildsNothing)
{
    skins()->changeSkin("purple");
    // A marker that a rebuild would overwrite; it is set after the first switch, so that only the
    // next two calls are tested.
    qApp->setStyleSheet("QWidget { color: #123456; }");
    skins()->changeSkin("purple");
    skins()->changeSkin(QString());
    EXPECT_EQ(qApp->styleSheet(), "QWidget { color: #123456; }");
    // A real change still rebuilds, so the marker did not survive merely because switching does
    // nothing.
    skins()->changeSkin("orange");
    EXPECT_TRUE(qApp->styleSheet().contains("#FA8C16"));
}

TEST_F(SkinTest, MissingPackagesLeaveAnEmptyStyleSheetAndReleaseTheOldOnes)
{
    QTemporaryDir empty;
    skins()->changeSkin("black");
    // The path moves while black is still registered from the old one. Releasing it has to name
    // the files as they were registered, since QResource would not find them under the new path.
    UiUtils::setResourcesPath(empty.path());
    skins()->changeSkin("green");
    EXPECT_EQ(qApp->styleSheet(), QString());
    EXPECT_FALSE(QFile::exists(":/css/black/skin.css"));
    EXPECT_FALSE(QFile::exists(":/svg/base/radio_checked.svg"));
}

} // namespace
