// A customer's file downloaded through the whole core: progress on the chat page and
// in the download list, the cached copy opened, and names from outside that try to
// climb out of their folders.
#include "ChatTest.h"

#include "common/TestSupport.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/SessionTypes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace e2e {
namespace {

std::string contentOf(std::size_t size, char seed)
{
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        content[i] = char(seed + char(i % 61));
    return content;
}

// Every file below a folder, as absolute paths.
std::vector<std::string> filesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    QDirIterator it(QString::fromStdString(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(it.next().toStdString());
    return files;
}

bool inside(const std::string& path, const std::string& folder)
{
    const QString canonical = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    const QString root = QFileInfo(QString::fromStdString(folder)).canonicalFilePath() + "/";
    return !canonical.isEmpty() && canonical.startsWith(root);
}

class ChatAttachmentTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        if (HasFatalFailure())
            return;
        chatId = openChat(agent::consultationInfo("cust1"), page);
        ASSERT_FALSE(chatId.empty());
    }

    void TearDown() override
    {
        if (agent && agent->core() && listObserved)
            chat()->removeAttachmentDownloadListObserver(4, listObserver);
        ChatTest::TearDown();
    }

    // A customer's file message whose download the stand-in holds at half its body
    // until the test releases the key.
    std::string pushHeldFile(const std::string& id, const std::string& name, const std::string& content)
    {
        server->putFile(id + ".bin", content);
        const std::string url = server->httpBase() + "/file/download?name=" + id + ".bin&hold=" + id;
        pushFromCustomers({agent::customerMessage("cust1", id, "file", name, 0, url)});
        EXPECT_TRUE(testsupport::pumpUntil([&] { return page.latest(id).isObject(); }, 15000)) << id;
        return url;
    }

    std::string cacheFolder() const { return userFolder() + "/chat/chat_4"; }

    void observeDownloadList()
    {
        listObserver = new QAttachmentDownloadListObserver;
        listObserver->onDownloadListChanged = [this](const QVector<QAttachmentDownload*>& downloads) {
            lists.emplace_back();
            for (QAttachmentDownload* download : downloads) {
                lists.back().push_back(*download);
                delete download;
            }
        };
        chat()->addAttachmentDownloadListObserver(4, listObserver);
        listObserved = true;
    }

    // Starts the download of a held file into the folder through the download list and
    // follows its entry, its states and progress told into seen; answers the entry once
    // half the file has come.
    QAttachmentDownload downloadHeldAtHalf(const std::string& msgID, const std::string& folder)
    {
        QAttachmentDownload wanted;
        wanted.sessionType = 4;
        wanted.msgID = QString::fromStdString(msgID);
        wanted.dir = QString::fromStdString(folder);
        chat()->downloadAttachments(4, QVector<QAttachmentDownload>{wanted});
        // The list names the entry; its own observer follows it.
        QAttachmentDownload entry;
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            for (const auto& list : lists)
                for (const QAttachmentDownload& download : list)
                    if (download.msgID == wanted.msgID) {
                        entry = download;
                        return true;
                    }
            return false;
        }));
        entryObserver = new QAttachmentDownloadObserver;
        entryObserver->onDownloadChanged = [seen = seen](const QAttachmentDownload& download) {
            seen->emplace_back(download.state, download.progress);
        };
        chat()->addAttachmentDownloadObserver(entry, entryObserver);
        // Held at half: the entry is downloading with a progress between the ends.
        EXPECT_TRUE(testsupport::pumpUntil([&] {
            return std::any_of(seen->begin(), seen->end(), [](const std::pair<int, int>& s) {
                return s.first == 1 && s.second > 0 && s.second < 100;
            });
        }));
        return entry;
    }

    agent::ChatPage page;
    std::string chatId;
    std::shared_ptr<std::vector<std::pair<int, int>>> seen = std::make_shared<std::vector<std::pair<int, int>>>();
    QAttachmentDownloadObserver* entryObserver = nullptr;
    QAttachmentDownloadListObserver* listObserver = nullptr;
    bool listObserved = false;
    std::vector<std::vector<QAttachmentDownload>> lists;
};

TEST_F(ChatAttachmentTest, AFileDownloadsWithProgressIntoTheCacheAndOpens)
{
    const std::string content = contentOf(256 * 1024, 'a');
    const std::string url = pushHeldFile("cust1-manual", "manual.pdf", content);

    chat()->downloadAttachments(chatId, "cust1-manual");
    // Half the file has come: the page shows a progress between the ends.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            const Json::Value latest = page.latest("cust1-manual");
            return latest.isMember("b_progress") && latest["b_progress"].asInt() > 0 &&
                   latest["b_progress"].asInt() < 100;
        },
        15000))
        << page.latest("cust1-manual").toStyledString();
    server->release("cust1-manual");

    // Done: the progress goes from the page, the cached file holds the content.
    auto opened = std::make_shared<std::tuple<int, std::string, std::string>>(-1, "", "");
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            const Json::Value latest = page.latest("cust1-manual");
            if (latest.isMember("b_progress"))
                return false;
            chat()->openAttachments(chatId, "cust1-manual", [opened](int kind, std::string remote, std::string local) {
                *opened = std::make_tuple(kind, remote, local);
            });
            return testsupport::pumpUntil([&] { return std::get<0>(*opened) != -1; }) &&
                   !std::get<2>(*opened).empty();
        },
        15000));
    EXPECT_EQ(5, std::get<0>(*opened));
    EXPECT_EQ(url, std::get<1>(*opened));
    const std::string local = std::get<2>(*opened);
    EXPECT_TRUE(inside(local, cacheFolder() + "/files")) << local;
    EXPECT_EQ(content, testsupport::readFile(local));
}

TEST_F(ChatAttachmentTest, TheDownloadListShowsProgressAndSavesIntoTheChosenFolder)
{
    observeDownloadList();
    const std::string content = contentOf(128 * 1024, 'k');
    pushHeldFile("cust1-invoice", "invoice.pdf", content);
    coretest::TempFolder chosen;
    const QAttachmentDownload entry = downloadHeldAtHalf("cust1-invoice", chosen.path());
    server->release("cust1-invoice");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !seen->empty() && seen->back().first == 2; }, 15000))
        << (seen->empty() ? -100 : seen->back().first);

    // Saved into the chosen folder, under the usual name.
    const std::vector<std::string> saved = filesBelow(chosen.path());
    ASSERT_EQ(1u, saved.size());
    EXPECT_EQ(content, testsupport::readFile(saved[0]));
    EXPECT_NE(std::string::npos, saved[0].find("(" + std::to_string(entry.downloadID) + ")")) << saved[0];
    chat()->removeAttachmentDownloadObserver(4, entry.downloadID, entryObserver);
}

// The connection goes with half the file come: the download fails, leaves nothing in
// the chosen folder, and once retried brings the whole file.
TEST_F(ChatAttachmentTest, ADownloadBrokenMidwayFailsWithoutAFileAndARetryBringsItWhole)
{
    observeDownloadList();
    const std::string content = contentOf(128 * 1024, 'q');
    pushHeldFile("cust1-broken", "broken.pdf", content);
    coretest::TempFolder chosen;
    const QAttachmentDownload entry = downloadHeldAtHalf("cust1-broken", chosen.path());

    LogMark mark;
    server->dropHeld("cust1-broken");
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return !seen->empty() && seen->back().first != 1 && seen->back().first != 0; }, 15000));
    EXPECT_NE(2, seen->back().first);
    EXPECT_TRUE(filesBelow(chosen.path()).empty()) << filesBelow(chosen.path()).size();
    EXPECT_TRUE(mark.waitFor("/file/download code 4 status 200: "));

    // Whichever request of the file the stand-in holds now (the client may have asked
    // again on its own) goes on.
    chat()->retryDownloadAttachments(4, {entry.downloadID});
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            server->release("cust1-broken");
            return !seen->empty() && seen->back().first == 2;
        },
        15000))
        << seen->back().first;
    const std::vector<std::string> saved = filesBelow(chosen.path());
    ASSERT_EQ(1u, saved.size());
    EXPECT_TRUE(content == testsupport::readFile(saved[0])) << testsupport::readFile(saved[0]).size();
    chat()->removeAttachmentDownloadObserver(4, entry.downloadID, entryObserver);
}

// Names and ids from outside that would lead out of the chat's folders.
struct HostileName
{
    const char* name;
    const char* id;
    const char* fileName;
};

void PrintTo(const HostileName& hostile, std::ostream* out)
{
    *out << hostile.name;
}

class ChatHostileNameTest : public ChatAttachmentTest, public ::testing::WithParamInterface<HostileName>
{
};

TEST_P(ChatHostileNameTest, TheFileStaysInsideTheCacheFolder)
{
    const HostileName& hostile = GetParam();
    const std::string content = contentOf(4096, 'x');
    pushHeldFile(hostile.id, hostile.fileName, content);
    server->release(hostile.id);
    chat()->downloadAttachments(chatId, hostile.id);

    auto opened = std::make_shared<std::string>();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            const Json::Value latest = page.latest(hostile.id);
            if (!latest.isObject() || latest.isMember("b_progress"))
                return false;
            chat()->openAttachments(chatId, hostile.id, [opened](int, std::string, std::string local) {
                *opened = local.empty() ? "-" : local;
            });
            opened->clear();
            return testsupport::pumpUntil([&] { return !opened->empty(); }) && *opened != "-";
        },
        15000));
    EXPECT_TRUE(inside(*opened, cacheFolder() + "/files")) << *opened;
    EXPECT_EQ(content, testsupport::readFile(*opened));
    // Nothing was written anywhere else under the data root.
    for (const std::string& file : filesBelow(data)) {
        if (testsupport::readFile(file) == content) {
            EXPECT_TRUE(inside(file, cacheFolder() + "/files")) << file;
        }
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/outside.pdf"));
}

const HostileName kHostileNames[] = {
    {"ParentFolders", "cust1-climb", "../../../../outside.pdf"},
    {"BackslashParents", "cust1-back", "..\\..\\..\\outside.pdf"},
    {"AbsolutePath", "cust1-absolute", "/tmp/outside.pdf"},
    {"ParentsInTheId", "../../../cust1-id-climb", "report.pdf"},
    {"OnlyDots", "cust1-dots", ".."},
};

INSTANTIATE_TEST_SUITE_P(Names, ChatHostileNameTest, ::testing::ValuesIn(kHostileNames),
                         [](const ::testing::TestParamInfo<HostileName>& info) { return info.param.name; });

} // namespace
} // namespace e2e
