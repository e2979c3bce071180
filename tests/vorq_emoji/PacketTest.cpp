// Emoji package files: what an export writes, what an import reads back, and the
// packages an import refuses.
#include "vorq_emoji/EmojiModel.h"
#include "vorq_emoji/inner/EmojiPacket.h"

#include "common/RawZip.h"
#include "common/TestSupport.h"
#include "vorq_base/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using emoji::EmojiGroup;
using emoji::EmojiModel;
using emoji::EmojiPacket;
using testsupport::RawZipEntry;
using testsupport::rawZipEntry;
using testsupport::rawZipNames;
using testsupport::readFile;
using testsupport::treeOf;

namespace {

// Gives each test a folder of its own that disappears with the fixture. Packages and images lie at
// its top, while imports unpack below "temps", so a listing of that folder shows what an import
// left behind. The sample export serves the export tests as well as the round trip.
class EmojiPacketTest : public ::testing::Test
{
protected:
    // Only joins names and does not check that the file exists; several tests name missing files
    // on purpose.
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    std::string temps() const { return path("temps"); }

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(QString::fromStdString(temps()))); }

    void write(const std::string& name, const std::string& bytes) const
    {
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Passes the length explicitly, so bytes are written as they are, including zero bytes.
        file.write(bytes.data(), qint64(bytes.size()));
    }

    static EmojiGroup group(u64 id, const std::string& name)
    {
        EmojiGroup g;
        g.groupID = id;
        g.groupName = name;
        return g;
    }

    // An empty file name stays empty instead of becoming the path of the folder, which keeps "no
    // file" apart from "file is missing". The group is 7 even for emojis written to group 9.
    EmojiModel image(const std::string& file, const std::string& code) const
    {
        EmojiModel e;
        e.groupID = 7;
        e.emojiCode = code;
        e.localName = file.empty() ? std::string() : path(file);
        return e;
    }

    // Group 7 "A" with two readable images, one missing and one without file; group 9
    // without a name and no readable image; a group without id.
    int exportSample(EmojiPacket& packet, const std::string& target)
    {
        // The byte 0x89 is not valid text on its own, so it would show any conversion of the image
        // on the way through the package. The length 6 counts that byte, "PNG", the space and "a".
        write("a.png", std::string("\x89PNG a", 6));
        write("b.gif", "GIF89a b");
        int code = packet.openExportFile(target);
        if (code != 1)
            return code;
        // One group with an id is enough for code 1. Group 0 is passed over silently, and group 9
        // is written although it has no name.
        code = packet.writeGroups({group(7, "A"), group(0, "no id"), group(9, "")});
        if (code != 1)
            return code;
        // True as soon as one image could be taken; the missing one and the one without a file are
        // skipped. The two calls below give false, one for want of a readable image and one
        // because the group has no id, although its image is readable.
        EXPECT_TRUE(packet.writeEmojis(group(7, "A"), {image("a.png", "happy"), image("missing.png", "gone"),
                                                        image("", "no file"), image("b.gif", "")}));
        EXPECT_FALSE(packet.writeEmojis(group(9, ""), {image("missing.png", "x")}));
        EXPECT_FALSE(packet.writeEmojis(group(0, "no id"), {image("a.png", "x")}));
        return packet.closeExportFile();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(EmojiPacketTest, AnExportWritesFoldersGroupsImagesAndCompactJson)
{
    EmojiPacket packet;
    ASSERT_EQ(exportSample(packet, path("out.zip")), 1);
    // Group 9 has its folder but no emojis.data, since none of its images could be read. Folders
    // come first, then the group list, then each group's images ahead of their own list.
    EXPECT_EQ(rawZipNames(path("out.zip")),
              (std::vector<std::string>{"7/", "9/", "groups.data", "7/a.png", "7/b.gif", "7/emojis.data"}));
    // An empty name is left out as a key, just as the empty code of b.gif is in the list below.
    EXPECT_EQ(rawZipEntry(path("out.zip"), "groups.data"), R"([{"dir":"7","name":"A"},{"dir":"9"}])");
    EXPECT_EQ(rawZipEntry(path("out.zip"), "7/emojis.data"),
              R"({"dir":"7","emojis":[{"code":"happy","fileName":"a.png"},{"fileName":"b.gif"}]})");
    EXPECT_EQ(rawZipEntry(path("out.zip"), "7/a.png"), std::string("\x89PNG a", 6));
    EXPECT_EQ(rawZipEntry(path("out.zip"), "7/b.gif"), "GIF89a b");
}

TEST_F(EmojiPacketTest, ExportCodesAndTheTargetReplacedOnlyWhole)
{
    // These bytes act as a marker: as long as they can be read back, no failed export has touched
    // the target.
    write("target.zip", "the old package");
    {
        EmojiPacket packet;
        EXPECT_EQ(packet.writeGroups({group(7, "A")}), -3) << "no writer";
        EXPECT_EQ(packet.closeExportFile(), -1);
        EXPECT_EQ(packet.openExportFile(path("missing/target.zip")), -2);
        // The same packet opens successfully after the failed attempt in a missing folder.
        EXPECT_EQ(packet.openExportFile(path("target.zip")), 1);
        EXPECT_EQ(packet.writeGroups({group(0, "no id")}), -1);
        EXPECT_EQ(packet.closeExportFile(), -1) << "no group written";
    }
    EXPECT_EQ(readFile(path("target.zip")), "the old package");
    {
        // An export that never reaches its close.
        EmojiPacket packet;
        // The packet goes out of scope without a close, and the old target has to survive that
        // too.
        ASSERT_EQ(packet.openExportFile(path("target.zip")), 1);
        ASSERT_EQ(packet.writeGroups({group(7, "A")}), 1);
    }
    EXPECT_EQ(readFile(path("target.zip")), "the old package");
    {
        // An image that is gone when the archive is written.
        EmojiPacket packet;
        write("late.png", "late");
        ASSERT_EQ(packet.openExportFile(path("target.zip")), 1);
        ASSERT_EQ(packet.writeGroups({group(7, "A")}), 1);
        ASSERT_TRUE(packet.writeEmojis(group(7, "A"), {image("late.png", "")}));
        // The image was there when writeEmojis() accepted it. Removing it now shows that its bytes
        // are read only at the close, so callers must keep image files until then.
        ASSERT_EQ(::unlink(path("late.png").c_str()), 0);
        EXPECT_EQ(packet.closeExportFile(), -3);
    }
    EXPECT_EQ(readFile(path("target.zip")), "the old package");
    // Checks the whole folder and not just the target, so a half-written archive left beside it
    // would show up.
    EXPECT_EQ(treeOf(m_dir.path().toStdString()), (std::vector<std::string>{"target.zip", "temps/"}));

    EmojiPacket packet;
    ASSERT_EQ(exportSample(packet, path("target.zip")), 1);
    EXPECT_EQ(rawZipEntry(path("target.zip"), "7/b.gif"), "GIF89a b");
}

TEST_F(EmojiPacketTest, ARoundTripKeepsNamesCodesAndBytes)
{
    EmojiPacket exporter;
    ASSERT_EQ(exportSample(exporter, path("round.zip")), 1);

    EmojiPacket importer;
    ASSERT_EQ(importer.openImportFile(temps(), path("round.zip")), 1);
    std::vector<EmojiGroup> groups;
    std::vector<EmojiModel> emojis;
    ASSERT_EQ(importer.readGroups(groups, emojis), 1);
    ASSERT_EQ(groups.size(), 1u) << "the group without name is skipped";
    // Imported groups are numbered from 1 by their place in the list; the exported id 7 survives
    // only as the folder name.
    EXPECT_EQ(groups[0].groupID, 1u);
    EXPECT_EQ(groups[0].groupName, "A");
    EXPECT_EQ(groups[0].emojiType, 3);
    ASSERT_EQ(emojis.size(), 2u);
    EXPECT_EQ(emojis[0].groupID, 1u);
    EXPECT_EQ(emojis[0].emojiID, 1u);
    EXPECT_EQ(emojis[0].emojiCode, "happy");
    EXPECT_EQ(readFile(emojis[0].localName), std::string("\x89PNG a", 6));
    EXPECT_EQ(emojis[1].emojiID, 2u);
    EXPECT_EQ(emojis[1].emojiCode, "");
    EXPECT_EQ(readFile(emojis[1].localName), "GIF89a b");
    // The images stay in one new folder below the temp folder once the packet is gone.
    const std::vector<std::string> unpacked = treeOf(temps());
    ASSERT_FALSE(unpacked.empty());
    // The listing ends folder names with a slash, so its first entry is the new unpack folder and
    // the image path can be put together from it directly.
    EXPECT_EQ(emojis[0].localName, temps() + "/" + unpacked[0] + "7/a.png");
}

TEST_F(EmojiPacketTest, ImportedIdsCountTheEntriesSkipped)
{
    // Ids follow the position in the list, counting skipped entries. Group "b" has no name and
    // uses up 2, so "third" is 3. In folder "a", absent.png uses up 2, so 3.png is emoji 3. The
    // names "../c/x.png" and "sub" give no emoji, as one climbs out of the folder and the other is
    // a folder itself.
    ASSERT_TRUE(testsupport::writeRawZip(
        path("p.zip"),
        {{"groups.data", R"([{"dir":"a","name":"first"},{"dir":"b"},{"dir":"c","name":"third"},)"
                         R"({"dir":"..","name":"climbs"},{"dir":"c/..","name":"slash"},"junk"])"},
         {"a/emojis.data", R"({"emojis":[{"fileName":"1.png","code":"one"},{"fileName":"absent.png"},)"
                           R"({"fileName":"3.png"},{"fileName":"../c/x.png"},{"fileName":"sub"},{"code":"none"}]})"},
         {"a/1.png", "1"},
         {"a/3.png", "3"},
         {"a/sub/", ""},
         {"c/x.png", "x"},
         {"c/emojis.data", R"([{"fileName":"x.png"}])"}}));
    LogCapture log(log4cplus::WARN_LOG_LEVEL);
    EmojiPacket packet;
    ASSERT_EQ(packet.openImportFile(temps(), path("p.zip")), 1);
    std::vector<EmojiGroup> groups;
    std::vector<EmojiModel> emojis;
    ASSERT_EQ(packet.readGroups(groups, emojis), 1);
    std::vector<std::string> named;
    for (const EmojiGroup& g : groups)
        named.push_back(std::to_string(g.groupID) + ":" + g.groupName);
    // The groups with dir ".." and "c/.." keep their place and name but bring no emojis; the log
    // lines checked below report their folders as not existing.
    EXPECT_EQ(named, (std::vector<std::string>{"1:first", "3:third", "4:climbs", "5:slash"}));
    std::vector<std::string> read;
    for (const EmojiModel& e : emojis)
        read.push_back(std::to_string(e.groupID) + "/" + std::to_string(e.emojiID) + ":" + e.emojiCode + ":" +
                       readFile(e.localName));
    EXPECT_EQ(read, (std::vector<std::string>{"1/1:one:1", "1/3::3"}));
    const std::string logged = log.text();
    EXPECT_NE(logged.find("emoji import, emoji data parse failed"), std::string::npos) << logged;
    EXPECT_NE(logged.find("emoji import, group dir not exists,.."), std::string::npos) << logged;
    EXPECT_NE(logged.find("emoji import, group dir not exists,c/.."), std::string::npos) << logged;
}

TEST_F(EmojiPacketTest, UnreadableGroupData)
{
    const std::string one = R"([{"dir":"a","name":"x"}])";
    struct Case
    {
        const char* name;
        std::vector<RawZipEntry> entries;
        // Damage in groups.data fails the import, while damage in one group's emojis.data costs
        // only its emojis: the group stays and the code is 1.
        bool groupKept;
        const char* log; // null: no error logged
    } cases[] = {
        {"no groups.data", {{"a/", ""}}, false, "emoji import, group data not exists"},
        {"an empty groups.data", {{"groups.data", ""}}, false, "emoji import, group data open failed"},
        {"an object", {{"groups.data", R"({"dir":"a","name":"x"})"}}, false, "emoji import, group data parse failed"},
        {"no JSON", {{"groups.data", "not json"}}, false, nullptr},
        {"no group with a name", {{"groups.data", R"([{"dir":"a"}])"}}, false, nullptr},
        {"a group without emojis.data", {{"groups.data", one}, {"a/", ""}}, true,
         "emoji import, emoji data not exists"},
        {"an empty emojis.data", {{"groups.data", one}, {"a/emojis.data", ""}}, true,
         "emoji import, emoji data open failed"},
        {"emojis.data without a list", {{"groups.data", one}, {"a/emojis.data", R"({"emojis":{}})"}}, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::writeRawZip(path("p.zip"), c.entries));
        LogCapture log(log4cplus::ERROR_LOG_LEVEL);
        EmojiPacket packet;
        // Opening succeeds for every row, because it only unpacks; the contents are judged in
        // readGroups().
        ASSERT_EQ(packet.openImportFile(temps(), path("p.zip")), 1);
        std::vector<EmojiGroup> groups;
        std::vector<EmojiModel> emojis;
        EXPECT_EQ(packet.readGroups(groups, emojis), c.groupKept ? 1 : -1);
        EXPECT_EQ(groups.size(), c.groupKept ? 1u : 0u);
        EXPECT_TRUE(emojis.empty());
        if (c.log)
            EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
        else
            EXPECT_EQ(log.text(), "");
    }
}

TEST_F(EmojiPacketTest, RefusedPackagesLeaveNothingBehind)
{
    // Lies beside the temp folder as the goal of the absolute name and of the linked folder. It
    // must still be empty after each row.
    const std::string outside = path("outside");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(outside)));
    const std::string groupsData = R"([{"dir":"a","name":"x"}])";
    std::vector<RawZipEntry> tooMany(10001);
    for (std::size_t i = 0; i < tooMany.size(); ++i)
        tooMany[i].name = "a/" + std::to_string(i) + ".png";
    // The first entry is valid group data, so the number of entries is the one thing wrong with
    // this package.
    tooMany[0] = {"groups.data", groupsData};
    write("text.zip", "no zip at all");
    const struct
    {
        const char* name;
        // The large entry has (64 << 20) + 1 = 67,108,865 bytes, one more than 64 MiB. Every row
        // begins with good group data, so an import that stops at the bad entry may already have
        // unpacked a file it has to remove.
        std::vector<RawZipEntry> entries;
    } cases[] = {
        {"a parent component", {{"groups.data", groupsData}, {"../x.png", "evil"}}},
        {"an absolute name", {{"groups.data", groupsData}, {outside + "/abs.png", "evil"}}},
        {"a linked folder", {{"groups.data", groupsData}, {"a", outside, S_IFLNK | 0777}, {"a/x.png", "evil"}}},
        {"an entry past 64 MiB", {{"groups.data", groupsData}, {"a/big.png", std::string((64u << 20) + 1, '\0')}}},
        {"10,001 entries", tooMany},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::writeRawZip(path("hostile.zip"), c.entries));
        EmojiPacket packet;
        EXPECT_EQ(packet.openImportFile(temps(), path("hostile.zip")), -10);
        std::vector<EmojiGroup> groups;
        std::vector<EmojiModel> emojis;
        // After a refused open there is nothing to read, so this gives -1 and leaves both lists
        // empty.
        EXPECT_EQ(packet.readGroups(groups, emojis), -1);
        EXPECT_TRUE(groups.empty());
        EXPECT_EQ(treeOf(temps()), std::vector<std::string>{}) << "nothing left in the temp folder";
        EXPECT_EQ(treeOf(outside), std::vector<std::string>{});
        // Taken from the temp folder itself, "../x.png" would land here. Taken from a new folder
        // below it, the file would land in the temp folder, which the listing above covers.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path("x.png"))));
    }
    EmojiPacket packet;
    EXPECT_EQ(packet.openImportFile(temps(), path("text.zip")), -10);
    EXPECT_EQ(packet.openImportFile(temps(), path("missing.zip")), -10);
    EXPECT_EQ(treeOf(temps()), std::vector<std::string>{});
    LogCapture log(log4cplus::ERROR_LOG_LEVEL);
    write("blocked", "a file where the temp folder must go");
    // The archive is no package either, so -10 alone would not show which step failed. The logged
    // line proves that it was the making of the folder, blocked by a file of that name.
    EXPECT_EQ(packet.openImportFile(path("blocked"), path("text.zip")), -10);
    EXPECT_NE(log.text().find("emoji import, make directory failed " + path("blocked") + "/"), std::string::npos);
}
