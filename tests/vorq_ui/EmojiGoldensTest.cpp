// The emoji pages and the tab bar as the agent sees them, at 96 and 144 DPI.
#include "WorkbenchTest.h"

#include "common/EmojiStandIn.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Pictures.h"
#include "common/TestSupport.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/ClassicEmojiWidget.h"
#include "vorq_ui/face/CustomizeEmojiWidget.h"
#include "vorq_ui/face/EmojiHandle.h"
#include "vorq_ui/face/EmojiImporter.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiTabBar.h"
#include "vorq_ui/face/RecentEmoji.h"
#include "vorq_base/ZipWriter.h"
#include "vorq_ui_base/DpiTool.h"

#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

const QString kGoldens = QStringLiteral(VORQ_UI_TESTS_DIR "/goldens");

class EmojiGoldensTest : public testsupport::InEachLanguage, public WorkbenchTest
{
    // What a check of the language leaves out: the emoji codes, the agent's group names and
    // those of the groups in the package the importer reads.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("[GET]"), QStringLiteral("[OK]"), QStringLiteral("[YES]"), QStringLiteral("[NO]"),
        QStringLiteral("group "), QStringLiteral("grou"), QStringLiteral("Imported"), QStringLiteral("Refused")}};
protected:
    void expectGolden(const QString& name, const std::function<QWidget*()>& make)
    {
        const QString full = name + QStringLiteral("_%1").arg(GetParam().dpi);
        const testsupport::GoldenResult result = testsupport::matchesGolden(kGoldens, full, GetParam().dpi,
            "geekblue", make);
        EXPECT_TRUE(result.matched) << full.toStdString() << ": " << result.message;
    }

    // The classic group of the workbench's emoji service, once its groups came.
    static void loadClassic(std::unique_ptr<vorq::EmojiHandle>& handle, QTeamInfo& group, QVector<QEmoji*>& emojis)
    {
        handle = std::make_unique<vorq::EmojiHandle>(true);
        QSignalSpy teams(handle.get(), &vorq::EmojiHandle::sigLoadTeams);
        ASSERT_TRUE(teams.wait(20000));
        handle->currentGroupAndEmojis(group, emojis);
    }

    // The groups an import made, deleted again as the agent deletes them in the emoji
    // window: the next import of the process makes them anew rather than finding them.
    static void deleteGroupsNamed(const QStringList& names)
    {
        vorq::EmojiHandle handle(false);
        const auto named = [&handle, &names] {
            for (int i = 0; i < handle.groups().size(); ++i)
                if (handle.groups()[i]->teamType == 3 && names.contains(handle.groups()[i]->teamName))
                    return i;
            return -1;
        };
        ASSERT_TRUE(testsupport::pumpUntil([&handle] { return !handle.customGroupNames().isEmpty(); }, 20000));
        for (int index = named(); index >= 0; index = named()) {
            const u64 id = handle.groups()[index]->numericID;
            handle.deleteGroup(index);
            ASSERT_TRUE(testsupport::pumpUntil([&handle, id] { return !handle.customGroupNames().contains(id); }, 20000))
                << "the group " << id << " was not deleted";
        }
    }
};

// Every built-in face of the classic group, from the workbench's emoji service.
TEST_P(EmojiGoldensTest, TheClassicPage)
{
    std::unique_ptr<vorq::EmojiHandle> handle;
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    ASSERT_NO_FATAL_FAILURE(loadClassic(handle, group, emojis));
    ASSERT_GT(emojis.size(), 11);
    vorq::EmojiHandle* raw = handle.get();
    expectGolden(QStringLiteral("emoji_classic"), [raw, group, emojis] {
        auto* page = new vorq::ClassicEmojiWidget(nullptr, group.teamType, group.numericID, raw);
        page->setFixedWidth(vorq::DpiTool::scaleDefault(460));
        page->showEmojis(emojis);
        return page;
    });
}

// The classic page's faces show what their names say, where the pictures once came in a
// row unrelated to the names ([大哭] a wink, [开心] a surprised face): a cry has tears, a
// cheerful face a grin's white teeth and no tears, love is a red heart, a cake pink.
TEST_P(EmojiGoldensTest, TheClassicFacesShowWhatTheirNamesSay)
{
    testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
    std::unique_ptr<vorq::EmojiHandle> handle;
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    ASSERT_NO_FATAL_FAILURE(loadClassic(handle, group, emojis));
    vorq::ClassicEmojiWidget page(nullptr, group.teamType, group.numericID, handle.get());
    page.showEmojis(emojis);
    const auto share = [](const QImage& image, QRgb colour) {
        int near = 0;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) < 200)
                    continue;
                ++opaque;
                near += qAbs(qRed(pixel) - qRed(colour)) + qAbs(qGreen(pixel) - qGreen(colour))
                            + qAbs(qBlue(pixel) - qBlue(colour)) < 60;
            }
        }
        return opaque ? double(near) / opaque : 0.0;
    };
    const QRgb tear = qRgb(0x4F, 0xC3, 0xF7);
    const struct
    {
        const char* code;
        const char* name;
        const char* chineseName;
        QRgb colour;
        double least; // the share of the picture in that colour, at least
        double most;  // and at most
    } faces[] = {
        {"#E-s04", "[Sob]", "[大哭]", tear, 0.03, 1.0},
        {"#E-s05", "[Cheerful]", "[开心]", qRgb(0xFF, 0xFF, 0xFF), 0.02, 1.0},
        {"#E-s05", "[Cheerful]", "[开心]", tear, 0.0, 0.0},
        {"#E-s01", "[Love]", "[爱心]", qRgb(0xE5, 0x38, 0x3B), 0.6, 1.0},
        {"#E-s06", "[Cake]", "[蛋糕]", qRgb(0xFF, 0xAD, 0xD2), 0.3, 1.0},
    };
    for (const auto& face : faces) {
        SCOPED_TRACE(face.name);
        vorq::EmojiItem* item = nullptr;
        for (vorq::EmojiItem* shown : page.findChildren<vorq::EmojiItem*>())
            if (shown->code() == QLatin1String(face.code))
                item = shown;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->toolTip(), chinese() ? QString::fromUtf8(face.chineseName) : QString::fromUtf8(face.name));
        const QImage picture(item->filePath());
        ASSERT_FALSE(picture.isNull()) << item->filePath().toStdString();
        const double shown = share(picture.convertToFormat(QImage::Format_ARGB32), face.colour);
        EXPECT_GE(shown, face.least) << item->filePath().toStdString();
        EXPECT_LE(shown, face.most) << item->filePath().toStdString();
    }
}

// A custom group in edit mode: the add cell, pictures of several shapes and their badges.
// A face's picture of that size: a disc on a square, so that a cell shows a drawing,
// not one colour the fit check takes for an empty button.
QString facePng(const QString& folder, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const int side = qMin(size.width(), size.height()) / 2;
    painter.drawEllipse(QRect(QPoint(0, 0), QSize(side, side)).translated(QRect(QPoint(0, 0), size).center() - QPoint(side / 2, side / 2)));
    painter.end();
    const QString path = folder + QStringLiteral("/%1x%2.png").arg(size.width()).arg(size.height());
    return image.save(path) ? path : QString();
}

TEST_P(EmojiGoldensTest, TheCustomPageInEditMode)
{
    QTemporaryDir folder;
    std::vector<std::unique_ptr<QEmoji>> owned;
    QVector<QEmoji*> emojis;
    const QSize sizes[] = {{64, 64}, {120, 60}, {40, 90}, {300, 300}, {10, 10}, {200, 100}, {80, 80}};
    for (int i = 0; i < 7; ++i) {
        auto emoji = std::make_unique<QEmoji>();
        emoji->emojiType = 3;
        emoji->groupID = 7;
        emoji->emojiID = u64(100 + i);
        emoji->localName = facePng(folder.path(), sizes[i]);
        emojis.push_back(emoji.get());
        owned.push_back(std::move(emoji));
    }
    expectGolden(QStringLiteral("emoji_custom_edit"), [emojis] {
        auto* page = new vorq::CustomizeEmojiWidget(nullptr, 3, 7, nullptr);
        page->setFixedWidth(vorq::DpiTool::scaleDefault(460));
        page->setEditMode(true);
        page->showEmojis(emojis);
        return page;
    });
}

// Eight tabs paged to the last one, which is current.
TEST_P(EmojiGoldensTest, ThePagedTabBar)
{
    expectGolden(QStringLiteral("emoji_tabbar"), [] {
        auto* bar = new vorq::EmojiTabBar;
        bar->setFixedTabs({QStringLiteral("classic"), QStringLiteral("MIRT")});
        for (int i = 2; i < 8; ++i)
            bar->addTab(QStringLiteral("group %1 with a long name").arg(i), true);
        bar->setCurrentIndex(7);
        bar->setTabAreaWidth(336);
        return bar;
    });
}

// The recent popup with sixteen classic faces, from the workbench's emoji service.
TEST_P(EmojiGoldensTest, TheRecentPopup)
{
    std::unique_ptr<vorq::EmojiHandle> handle;
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    ASSERT_NO_FATAL_FAILURE(loadClassic(handle, group, emojis));
    ASSERT_GE(emojis.size(), 16);
    expectGolden(QStringLiteral("emoji_recent"), [emojis] {
        auto* popup = new vorq::RecentEmoji(nullptr);
        QVector<QEmoji*> recent;
        for (int i = 0; i < 16; ++i)
            recent.push_back(new QEmoji(*emojis[i]));
        popup->showEmojis(recent);
        return popup;
    });
}

// An import that ended with a row in each result: added, too large, no picture, uploaded
// without an address, and a group the server refused.
TEST_P(EmojiGoldensTest, TheImporterWithEveryResult)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("package.zip"));
    {
        zip::ZipWriter writer(package.toStdString());
        std::string large = testsupport::pngBytes(30, 30);
        large.resize(700000, '\0');
        // Pictures of this case alone: a picture stored already would answer "Repeat".
        const int edge = 40 + GetParam().dpi / 48;
        const std::vector<std::pair<std::string, std::string>> files = {
            {"first/fine.png", testsupport::pngBytes(edge, edge)},
            {"first/large.png", large},
            {"first/text.png", "no picture"},
            {"first/nourl-lost.png", testsupport::pngBytes(edge + 10, edge)},
            {"second/refused.png", testsupport::pngBytes(edge + 20, edge)}};
        for (const auto& file : files)
            ASSERT_TRUE(writer.addFile(file.first, file.second));
        ASSERT_TRUE(writer.addFile("first/emojis.data",
                                   R"({"emojis":[{"fileName":"fine.png"},{"fileName":"large.png"},)"
                                   R"({"fileName":"text.png"},{"fileName":"nourl-lost.png"}]})"));
        ASSERT_TRUE(writer.addFile("second/emojis.data", R"({"emojis":[{"fileName":"refused.png"}]})"));
        ASSERT_TRUE(writer.addFile("groups.data",
                                   R"([{"dir":"first","name":"Imported"},{"dir":"second","name":"Refused"}])"));
        ASSERT_TRUE(writer.close());
    }
    expectGolden(QStringLiteral("emoji_importer"), [package] {
        auto* importer = new vorq::EmojiImporter(nullptr);
        // The first group is made, the second one refused.
        Json::Value script;
        Json::Value fault;
        fault["call"] = "addGroup";
        fault["kind"] = "code";
        fault["code"] = 2;
        fault["msg"] = "refused";
        Json::Value pass = fault;
        pass["kind"] = "none";
        script["faults"].append(pass);
        script["faults"].append(fault);
        EXPECT_TRUE(testsupport::scriptEmoji(standIn(), script));
        importer->unzipPackage(package);
        EXPECT_TRUE(testsupport::pumpUntil(
            [importer] {
                const QString completed = QCoreApplication::translate(
                    "vorq::EmojiImporter", "Import completed, %1 in total, %2 successful");
                return importer->statusLabel()->text().startsWith(completed.left(completed.indexOf(QLatin1Char('%'))));
            },
            30000));
        return importer;
    });
    deleteGroupsNamed({QStringLiteral("Imported"), QStringLiteral("Refused")});
}

INSTANTIATE_TEST_SUITE_P(Dpi, EmojiGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
