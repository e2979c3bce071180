// The emoji package importer over the workbench's emoji service on the stand-in: packages
// made here are unpacked, their groups made again, their pictures uploaded one at a time
// and added in batches; each row shows its result and the status line the summary.
#include "OutsidePictures.h"
#include "WorkbenchTest.h"

#include "common/EmojiStandIn.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/Pictures.h"
#include "common/RawZip.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_base/ZipWriter.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/EmojiImporter.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/face/EmojiTabBar.h"
#include "vorq_ui/face/EmojiTreeDelegate.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <json/value.h>
#include <json/writer.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using vorq::EmojiImporter;

struct PackageEmoji
{
    std::string file;
    std::string bytes;
};

struct PackageGroup
{
    std::string name;
    std::vector<PackageEmoji> emojis;
};

std::string jsonText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

// A package as the emoji module writes one: groups.data naming each group's folder, and in
// each folder emojis.data naming its pictures.
QString writePackage(const QString& folder, const std::vector<PackageGroup>& groups)
{
    const QString path = folder + QStringLiteral("/package.zip");
    zip::ZipWriter writer(path.toStdString());
    Json::Value list(Json::arrayValue);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string dir = "group" + std::to_string(g + 1);
        Json::Value entry;
        entry["dir"] = dir;
        entry["name"] = groups[g].name;
        list.append(entry);
        Json::Value emojis(Json::arrayValue);
        for (const PackageEmoji& emoji : groups[g].emojis) {
            Json::Value item;
            item["fileName"] = emoji.file;
            item["code"] = "";
            emojis.append(item);
            EXPECT_TRUE(writer.addFile(dir + "/" + emoji.file, emoji.bytes));
        }
        Json::Value root;
        root["emojis"] = emojis;
        EXPECT_TRUE(writer.addFile(dir + "/emojis.data", jsonText(root)));
    }
    EXPECT_TRUE(writer.addFile("groups.data", jsonText(list)));
    EXPECT_TRUE(writer.close());
    return path;
}

// The cases of the importer run so far in the process: each makes pictures of its own round,
// or a case run again would find the pictures of its first run among the agent's emojis.
int g_round = 0;

// A picture of the round (the heights asked stay under 64, so no two rounds or cases meet):
// the service refuses a picture it stores already.
std::string picture(int width, int height)
{
    return testsupport::pngBytes(width, height + 64 * g_round);
}

// Pictures that differ from each other and from those of other cases.
std::vector<PackageEmoji> pictures(const std::string& prefix, int count, int first = 0)
{
    std::vector<PackageEmoji> made;
    for (int i = first; i < first + count; ++i)
        made.push_back({prefix + std::to_string(i) + ".png", picture(20 + i, 20)});
    return made;
}

// The results the rows show, group by group.
std::vector<std::vector<int>> statuses(vorq::TreeWidget* tree)
{
    std::vector<std::vector<int>> all;
    for (int g = 0; g < tree->nodeCount(); ++g) {
        vorq::TreeNode* group = tree->node(g);
        std::vector<int> row;
        for (int e = 0; e < group->childCount(); ++e)
            row.push_back(static_cast<QEmoji*>(group->child(e)->userData)->orderID);
        all.push_back(row);
    }
    return all;
}

// The sizes of the emoji additions the stand-in received since `from`.
std::vector<int> batchSizes(const devserver::DevServer& server, std::size_t from)
{
    std::vector<int> sizes;
    const std::vector<Json::Value> bodies = testsupport::gatewayBodies(server, "updateEmoji");
    for (std::size_t i = from; i < bodies.size(); ++i)
        if (bodies[i]["method"].asString() == "addEmojiList")
            sizes.push_back(int(bodies[i]["emojisList"].size()));
    return sizes;
}

std::size_t additions(const devserver::DevServer& server)
{
    return testsupport::gatewayBodies(server, "updateEmoji").size();
}

class EmojiImporterTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        ++g_round;
    }
    void TearDown() override
    {
        vorq::EmojiMainWidget::setFileChooser({});
        if (EmojiImporter* open = EmojiImporter::openImporter())
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static std::size_t uploads()
    {
        return standIn().httpRequestsTo("/file/uploadImg.action");
    }

    // The importer of the package once its summary shows.
    static EmojiImporter* importDone(const QString& package)
    {
        EmojiImporter* importer = EmojiImporter::showWidget(package, nullptr);
        EXPECT_TRUE(testsupport::pumpUntil(
            [importer] { return importer->statusLabel()->text().startsWith(QStringLiteral("Import done")); },
            30000))
            << importer->statusLabel()->text().toStdString();
        return importer;
    }

    QTemporaryDir folder;
};

TEST_F(EmojiImporterTest, TwentyFiveEmojisGoInBatchesOfTenTenAndFive)
{
    const std::size_t before = additions(standIn());
    EmojiImporter* importer = importDone(writePackage(folder.path(), {{"many", pictures("m", 25)}}));
    EXPECT_EQ(importer->statusLabel()->text().toStdString(), "Import done: 25 of 25 imported");
    EXPECT_EQ(batchSizes(standIn(), before), (std::vector<int>{10, 10, 5}));
    EXPECT_EQ(importer->progressBar()->maximum(), 50) << "two steps for each emoji";
    EXPECT_EQ(importer->progressBar()->value(), 50);
    EXPECT_TRUE(importer->progressBar()->isVisibleTo(importer));
    EXPECT_EQ(statuses(importer->tree()), (std::vector<std::vector<int>>{std::vector<int>(25, 1)}));
}

// A refused group marks its emojis and the next group still imports; the summary counts all.
TEST_F(EmojiImporterTest, ARefusedGroupMarksItsEmojisAndTheNextGroupImports)
{
    ASSERT_TRUE(testsupport::scriptEmojiFault(standIn(), "addGroup", 2, "refused"));
    const std::size_t before = additions(standIn());
    const std::size_t uploaded = uploads();
    EmojiImporter* importer =
        importDone(writePackage(folder.path(), {{"first", pictures("a", 3, 100)}, {"second", pictures("b", 2, 103)}}));
    EXPECT_EQ(statuses(importer->tree()), (std::vector<std::vector<int>>{{-30, -30, -30}, {1, 1}}));
    EXPECT_EQ(importer->statusLabel()->text().toStdString(), "Import done: 2 of 5 imported");
    EXPECT_EQ(uploads() - uploaded, 2u) << "nothing of the refused group uploaded";
    EXPECT_EQ(batchSizes(standIn(), before), (std::vector<int>{2}));
    EXPECT_EQ(importer->progressBar()->value(), 10);
}

// Each upload failure marks only its emoji; an upload answered without an address is a
// failure, never counted as a success.
TEST_F(EmojiImporterTest, UploadFailuresMarkTheirRowsOnly)
{
    std::string large = testsupport::pngBytes(30, 30);
    large.resize(700000, '\0');
    const std::size_t before = additions(standIn());
    EmojiImporter* importer = importDone(writePackage(
        folder.path(), {{"mixed",
                         {{"fine.png", picture(41, 41)},
                          {"large.png", large},
                          {"text.png", "no picture at all"},
                          {"nourl-x.png", picture(42, 42)}}}}));
    EXPECT_EQ(statuses(importer->tree()), (std::vector<std::vector<int>>{{1, -21, -20, -25}}));
    EXPECT_EQ(importer->statusLabel()->text().toStdString(), "Import done: 1 of 4 imported");
    EXPECT_EQ(batchSizes(standIn(), before), (std::vector<int>{1})) << "only the uploaded picture is added";
    EXPECT_EQ(importer->progressBar()->value(), 8);
}

TEST_F(EmojiImporterTest, SizesAndResultTexts)
{
    const struct
    {
        qint64 bytes;
        const char* text;
    } sizes[] = {{700000, "683.594 KB"}, {1536, "1.5 KB"}, {0, "0 KB"}, {512000, "500 KB"}};
    for (const auto& c : sizes)
        EXPECT_EQ(vorq::EmojiTreeDelegate::sizeText(c.bytes).toStdString(), c.text) << c.bytes;
    EXPECT_EQ(EmojiImporter::statusText(0), QString());
    EXPECT_EQ(EmojiImporter::statusText(-25), QStringLiteral("Upload failed"));
    EXPECT_EQ(EmojiImporter::statusText(-99), QStringLiteral("Failed"));
    // A group or an emoji the server refused says what did not happen, not an action to take.
    const struct
    {
        int code;
        const char* english;
        const char* chinese;
    } refusals[] = {{-30, "Group not created", "分组未创建"}, {-31, "Not added to the emojis", "未添加到表情"}};
    for (const auto& c : refusals) {
        EXPECT_EQ(EmojiImporter::statusText(c.code).toStdString(), c.english);
        const testsupport::InChinese chinese;
        EXPECT_EQ(EmojiImporter::statusText(c.code).toStdString(), c.chinese);
    }
}

// Packages that give nothing to import: the status line says why and nothing is uploaded.
TEST_F(EmojiImporterTest, PackagesWithNothingToImport)
{
    const QString notZip = folder.filePath(QStringLiteral("not.zip"));
    {
        QFile file(notZip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no archive");
    }
    // A picture entry that is a link to a file outside: the archive is refused as a whole.
    const QString linked = folder.filePath(QStringLiteral("linked.zip"));
    ASSERT_TRUE(testsupport::writeRawZip(
        linked.toStdString(),
        {{"groups.data", R"([{"dir":"g","name":"linked"}])"},
         {"g/emojis.data", R"({"emojis":[{"fileName":"x.png","code":""}]})"},
         {"g/x.png", "/etc/passwd", S_IFLNK | 0777}}));
    QTemporaryDir emptyFolder;
    const QString empty = writePackage(emptyFolder.path(), {{"nothing", {}}});
    const struct
    {
        QString package;
        const char* status;
        bool toast;
    } cases[] = {{notZip, "The emoji package could not be unpacked", false},
                 {linked, "The emoji package could not be unpacked", false},
                 {empty, "The list is empty", true}};
    for (const auto& c : cases) {
        const std::size_t uploaded = uploads();
        QPointer<EmojiImporter> importer = EmojiImporter::showWidget(c.package, nullptr);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !importer->statusLabel()->text().isEmpty(); }, 20000))
            << c.status;
        EXPECT_EQ(importer->statusLabel()->text().toStdString(), c.status);
        EXPECT_FALSE(importer->progressBar()->isVisibleTo(importer)) << c.status;
        EXPECT_EQ(uploads(), uploaded) << c.status;
        bool toasted = false;
        for (vorq::Toast* toast : importer->findChildren<vorq::Toast*>())
            for (QLabel* label : toast->findChildren<QLabel*>())
                toasted = toasted || label->text() == QString::fromLatin1(c.status);
        EXPECT_EQ(toasted, c.toast) << c.status;
    }
}

// An upload that never answers leaves the import waiting; closing the importer then, and the
// answer arriving after, changes nothing and adds nothing.
TEST_F(EmojiImporterTest, AnUploadThatNeverAnswersAndTheImporterClosed)
{
    const std::size_t before = additions(standIn());
    QPointer<EmojiImporter> importer = EmojiImporter::showWidget(
        writePackage(folder.path(), {{"held", {{"held-a.png", picture(43, 43)}}}}), nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("held-a.png") > 0; }, 20000));
    testsupport::pumpFor(200);
    EXPECT_EQ(importer->statusLabel()->text().toStdString(), "Importing emojis…");
    EXPECT_EQ(importer->progressBar()->value(), 0);
    importer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(importer.isNull()) << "closing deletes it";
    EXPECT_EQ(EmojiImporter::openImporter(), nullptr);
    standIn().release("held-a.png");
    testsupport::pumpFor(500);
    EXPECT_EQ(batchSizes(standIn(), before), std::vector<int>{}) << "the late answer adds nothing";
}

// A picture of the unpacked package that became a link before its turn (to a picture outside)
// is never uploaded: only regular files of the package leave.
TEST_F(EmojiImporterTest, APictureThatIsALinkIsNeverUploaded)
{
    const std::size_t uploaded = uploads();
    EmojiImporter* importer = EmojiImporter::showWidget(
        writePackage(folder.path(), {{"linked",
                                      {{"held-b.png", picture(44, 44)},
                                       {"c.png", picture(45, 45)}}}}),
        nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([] { return standIn().heldAnswers("held-b.png") > 0; }, 20000));
    ASSERT_EQ(importer->tree()->nodeCount(), 1);
    const QString unpacked = static_cast<QEmoji*>(importer->tree()->node(0)->child(1)->userData)->localName;
    const QString outside = testsupport::writePng(folder.path(), 46, 46);
    ASSERT_TRUE(QFile::remove(unpacked));
    ASSERT_TRUE(QFile::link(outside, unpacked));
    standIn().release("held-b.png");
    ASSERT_TRUE(testsupport::pumpUntil(
        [importer] { return importer->statusLabel()->text().startsWith(QStringLiteral("Import done")); }, 20000));
    EXPECT_EQ(statuses(importer->tree()), (std::vector<std::vector<int>>{{1, -22}}));
    EXPECT_EQ(uploads() - uploaded, 1u) << "the link was not uploaded";
}

// One importer at a time; the picker's "import emoji" opens one on the chosen package.
TEST_F(EmojiImporterTest, ThePickerOpensOneImporterAtATime)
{
    const QString package = writePackage(folder.path(), {{"one", pictures("p", 1, 60)}});
    auto asked = std::make_shared<QStringList>();
    vorq::EmojiMainWidget::setFileChooser(
        [asked, package](QWidget*, const QString& caption, const QString& filter, bool save, const QString&) {
            *asked << caption << filter << (save ? QStringLiteral("save") : QStringLiteral("open"));
            return package;
        });
    vorq::EmojiMainWidget* picker = vorq::EmojiMainWidget::showEmojiWidget(nullptr, false);
    emit picker->tabBar()->sigImportEmoj();
    QPointer<EmojiImporter> first = EmojiImporter::openImporter();
    ASSERT_TRUE(first);
    EXPECT_EQ(*asked, (QStringList{QStringLiteral("Choose an emoji package to import"), QStringLiteral("zip (*.zip *.ZIP);;"),
                                   QStringLiteral("open")}));
    EXPECT_TRUE(first->isVisible());
    EmojiImporter* second = EmojiImporter::showWidget(package, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the first one closed and went";
    EXPECT_EQ(EmojiImporter::openImporter(), second);
    vorq::EmojiMainWidget::closeEmojiWidget();
}

// In Chinese the file dialog over the picker's "import emoji" asks in Chinese.
TEST_F(EmojiImporterTest, ThePackageChooserAsksInTheProgramsLanguage)
{
    testsupport::InChinese chinese;
    auto asked = std::make_shared<QString>();
    vorq::EmojiMainWidget::setFileChooser([asked](QWidget*, const QString& caption, const QString&, bool, const QString&) {
        *asked = caption;
        return QString();
    });
    vorq::EmojiMainWidget* picker = vorq::EmojiMainWidget::showEmojiWidget(nullptr, false);
    emit picker->tabBar()->sigImportEmoj();
    EXPECT_EQ(asked->toStdString(), "选择要导入的表情包");
    vorq::EmojiMainWidget::closeEmojiWidget();
}

} // namespace

namespace {

// Each text at the size it was designed at, scaled once for the screen.
TEST_F(EmojiImporterTest, TheStatusLineIsScaledOnceAt144Dpi)
{
    testsupport::useDpiAndSkin(144, QStringLiteral("geekblue"));
    EmojiImporter importer(nullptr);
    EXPECT_EQ(importer.statusLabel()->font().pixelSize(), vorq::DpiTool::scaleDefault(13));
}

} // namespace

// A package picture of 6000x6000 (a small file, under the upload limit): its row asks the
// shared reader, which reads it off the main thread while the importer keeps answering;
// it is read once, at the row's size.
TEST_F(EmojiImporterTest, APackagePictureOfAnySizeIsReadOffTheMainThread)
{
    const QString large = folder.filePath(QStringLiteral("large.png"));
    ASSERT_TRUE(testsupport::writeZeroPng(large, 6000, 6000));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString package = writePackage(folder.path(), {{"Large", {{"large.png", bytes.toStdString()}}}});
    outsidepictures::Reads reads;
    reads.hold();
    EmojiImporter* importer = EmojiImporter::showWidget(package, nullptr);
    auto* tree = importer->findChild<vorq::TreeWidget*>(QStringLiteral("importTree"));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        importer->grab();
        return reads.started() > 0;
    }));
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1));
    EXPECT_EQ(reads.onMainThread(), 0);
    for (int i = 0; i < 5; ++i)
        tree->viewport()->grab();
    EXPECT_EQ(reads.started(), 1) << "the row's picture is kept once read";
}
