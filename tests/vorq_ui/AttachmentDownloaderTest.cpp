#include "FakeFileManager.h"
#include "OutsidePictures.h"
#include "WorkbenchTest.h"

#include "agent/AgentChat.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "common/UrlCatcher.h"
#include "vorq_base/FileUtils.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/chat/AttachmentDownloader.h"
#include "vorq_ui/reception/chat/DownloaderCell.h"
#include "vorq_ui/reception/chat/DownloaderDelegate.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeText.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testsupport::dropToasts;
using testsupport::toastTexts;
using namespace vorq;

namespace attachmentdownloadertest {

// Joined by literal concatenation, so VORQ_UI_TESTS_DIR has to be defined by the build as a quoted
// string.
const char kGoldens[] = VORQ_UI_TESTS_DIR "/goldens";
const int kWaitMs = 20000;


// The suffix is cut from the name, so "clip.mp4" gives "mp4" and a name without a dot gives none.
// The default content type 5 is the one whose icon follows the suffix. msgID is left unset, so a
// record made here is found through rowOf by its downloadID and not through listed.
QAttachmentDownload record(u64 id, int state, const QString& name, int contentType = 5)
{
    QAttachmentDownload made;
    made.downloadID = id;
    made.sessionType = 4;
    made.state = state;
    made.fileName = name;
    made.suffix = QFileInfo(name).suffix();
    made.contentType = contentType;
    return made;
}

// A report as the service hands it: heap records the window takes.
QVector<QAttachmentDownload*> report(const std::vector<QAttachmentDownload>& records)
{
    QVector<QAttachmentDownload*> heap;
    // Each call makes fresh copies in the given order. A case can therefore keep its vector,
    // change one entry and report it again, without handing the window an object it has already
    // taken.
    for (const QAttachmentDownload& one : records)
        heap.append(new QAttachmentDownload(one));
    return heap;
}

// Fixture for the cases below. Its helpers turn a message id or download id into a row, and a row
// into a point to click; the row is looked up anew at each use because a report can move it.
class AttachmentDownloaderTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be checked here before going on with a half-built workbench.
        if (HasFatalFailure())
            return;
        // Scale and skin are fixed before a window exists, because the expected window size is
        // stated in pixels.
        testsupport::useDpiAndSkin(96, "geekblue");
        ASSERT_TRUE(folder.isValid());
        // The chooser is called in place of a dialog and reads chosenFolder at the time of the
        // call, so a case can change or empty it after SetUp. It captures this and is held
        // statically, hence the reset in TearDown.
        AttachmentDownloader::setFolderChooser([this](QWidget*, const QString& caption) {
            askedCaption = caption;
            ++folderAsks;
            return chosenFolder;
        });
        chosenFolder = folder.path();
    }

    // The order matters: the window goes first, then the chooser that points into this fixture,
    // then the chat listener, all while the fixture's members are still alive.
    void TearDown() override
    {
        if (AttachmentDownloader* window = AttachmentDownloader::instance())
            window->close();
        AttachmentDownloader::setFolderChooser({});
        // Objects released with deleteLater are destroyed when their DeferredDelete event is
        // delivered. Sending those events here ends the old window now, so that the next case does
        // not meet it through instance().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!chatId.empty())
            VORQCore::shareInstance()->chatService()->removeChatListener(chatId);
        // Toasts are windows of their own and can outlast the one they were shown for.
        // topLevelWidgets returns a separate list, so deleting a widget does not disturb the loop.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Toast*>(widget))
                delete widget;
        }
    }

    // The chat of a customer whose file messages the stand-in serves as asked.
    void openChat(const std::string& customer)
    {
        // The core is given the address of page, so the listener must be removed before the
        // fixture is destroyed. The returned id is what TearDown needs for that; it stays empty in
        // cases that open no chat.
        chatId = VORQCore::shareInstance()->chatService()->switchSession(
            std::string(), agent::consultationInfo(customer), false, &page, nullptr);
        ASSERT_FALSE(chatId.empty());
    }
    // The query is glued onto a URL that already has its "?", so it must start with "&" or be
    // empty. For "dl-fail" and "&status=500" the path becomes
    // /file/download?name=dl-fail.bin&status=500. The served name ends in .bin while the message
    // shows dl-fail.pdf.
    void pushFile(const std::string& customer, const std::string& id, const std::string& query)
    {
        standIn().putFile(id + ".bin", std::string(64 * 1024, 'x'));
        const std::string url = standIn().httpBase() + "/file/download?name=" + id + ".bin" + query;
        standIn().push(agent::customerMessage(customer, id, "file", id + ".pdf", 0, url));
        // Waiting for the message to reach the page makes sure the core knows the id before a
        // download is asked for; an id it does not know ends in state -90, as "dl-none" does
        // below.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return page.latest(id).isObject(); }, kWaitMs)) << id;
    }

    static AttachmentDownloader* window() { return AttachmentDownloader::instance(); }
    // The window once the service has told it the stored list, so that a report the case
    // feeds is not replaced by that first one.
    static AttachmentDownloader* showReported()
    {
        AttachmentDownloader* shown = AttachmentDownloader::showDownloader(4);
        // EXPECT and not ASSERT, since a fatal assertion can stand only in a function returning
        // void.
        EXPECT_TRUE(testsupport::pumpUntil([shown] { return shown->reportCount() > 0; }, kWaitMs));
        return shown;
    }
    // Null when there is no window or no such row, which lets it be polled while a record is still
    // on its way. The record belongs to the list and a later report can replace it, so read what
    // is needed at once and do not keep the pointer.
    static const QAttachmentDownload* listed(const QString& msgId)
    {
        AttachmentDownloader* shown = window();
        if (!shown)
            return nullptr;
        for (int row = 0; row < shown->tree()->nodeCount(); ++row) {
            const QAttachmentDownload* one = DownloaderDelegate::recordOf(shown->tree()->node(row));
            if (one && one->msgID == msgId)
                return one;
        }
        return nullptr;
    }
    // A missing row reads as -1000, because -1 already means canceled. A wait for a given state
    // thus simply goes on until the row appears.
    static int stateOf(const QString& msgId)
    {
        const QAttachmentDownload* one = listed(msgId);
        return one ? one->state : -1000;
    }
    // Gives -1 for an id that is not listed. Unlike listed, it needs an open window.
    static int rowOf(u64 downloadID)
    {
        for (int row = 0; row < window()->tree()->nodeCount(); ++row) {
            const QAttachmentDownload* one = DownloaderDelegate::recordOf(window()->tree()->node(row));
            if (one && one->downloadID == downloadID)
                return row;
        }
        return -1;
    }
    static QRect rowRect(int row)
    {
        TreeWidget* tree = window()->tree();
        // visualRect answers in viewport coordinates, the same ones clickTree sends its events in.
        return tree->visualRect(tree->model()->index(row, 0));
    }
    // Where the row's state button ("open", "cancel" or "retry") is drawn: right of the
    // title, left of the delete icon.
    static QPoint actionPoint(int row, const QString& label, bool downloading)
    {
        // These numbers mirror the cell's layout and must change with it. Unscaled, for a finished
        // row at 0,0 of 600x64 and a label 24 wide: the block is 44 high, so the line's middle is
        // 10 + 10 = 20; the right edge is 600 - 22 - 14 - 8 = 556, and the point is 556 - 28 / 2 =
        // 542. A downloading row has a block of 54, which lifts the line to 15. The label must be
        // the text as drawn, since its width moves the point.
        const QRect rect = rowRect(row);
        auto s = [](int v) { return DpiTool::scaleDefault(v); };
        const int block = downloading ? s(54) : s(44);
        const int lineMiddle = rect.y() + (rect.height() - block) / 2 + s(10);
        const QFontMetrics metrics(UiUtils::getDefaultFont(12, 50));
        const int right = rect.x() + rect.width() - s(22) - s(14) - s(8);
        return QPoint(right - (metrics.horizontalAdvance(label) + s(4)) / 2, lineMiddle);
    }
    static QPoint deletePoint(int row)
    {
        const QRect rect = rowRect(row);
        auto s = [](int v) { return DpiTool::scaleDefault(v); };
        // The middle of the 14 wide icon that actionPoint leaves room for: in a row 600 wide, x is
        // 600 - 22 - 7 = 571. The block height of 44 is that of a row that is not downloading, so
        // use this for such rows.
        return QPoint(rect.x() + rect.width() - s(22) - s(7), rect.y() + (rect.height() - s(44)) / 2 + s(10));
    }
    // A point of the row outside its buttons: it ticks or unticks the row.
    static QPoint tickPoint(int row) { return rowRect(row).center() - QPoint(rowRect(row).width() / 4, 0); }
    static void clickTree(const QPoint& point)
    {
        // An item view takes its mouse events on the viewport; row rectangles would not match
        // positions on the tree itself.
        QTest::mouseClick(window()->tree()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    static CommonTipDialog* deleteDialog()
    {
        // Found by object name among the window's children. Null means that no question was asked,
        // which one case relies on.
        return window() ? window()->findChild<CommonTipDialog*>(QStringLiteral("DownloadDeleteDialog")) : nullptr;
    }

    QTemporaryDir folder;
    // Empty stands for a chooser that was dismissed.
    QString chosenFolder;
    QString askedCaption;
    int folderAsks = 0;
    agent::ChatPage page;
    std::string chatId;
};

TEST_F(AttachmentDownloaderTest, EachStateHasItsTextAndColour)
{
    struct Case
    {
        int state;
        const char* text;
        QColor colour;
    };
    // State 7 is not a known state and checks the fallback: no text and the plain text colour. The
    // five negative states differ in text but share one colour.
    const Case cases[] = {{0, "Waiting", QColor("#8C8C8C")},          {1, "Downloading", QColor("#3768FA")},
                          {2, "Done", QColor("#00B26F")},          {-1, "Canceled", QColor("#F33B50")},
                          {-60, "File not found", QColor("#F33B50")}, {-70, "Download failed", QColor("#F33B50")},
                          {-80, "Copy failed", QColor("#F33B50")},    {-90, "Message not found", QColor("#F33B50")},
                          {7, "", QColor("#262626")}};
    for (const Case& c : cases) {
        EXPECT_EQ(DownloaderCell::stateText(c.state), QString::fromLatin1(c.text)) << c.state;
        EXPECT_EQ(DownloaderCell::stateColor(c.state), c.colour) << c.state;
    }
    struct Icon
    {
        int contentType;
        const char* suffix;
        const char* icon;
    };
    // The content type decides first: 3 and 6 have icons of their own, and 5 looks at the suffix
    // without regard to case, so "PDF" gives pdf. A suffix with no icon of its own, such as zip,
    // gives file, and so does type 4 even with "pdf".
    const Icon icons[] = {{3, "png", "image"}, {6, "mp4", "video"}, {5, "PDF", "pdf"}, {5, "xlsx", "xls"},
                          {5, "pptx", "ppt"}, {5, "docx", "doc"},  {5, "zip", "file"}, {4, "pdf", "file"}};
    for (const Icon& i : icons)
        EXPECT_EQ(DownloaderCell::iconPath(i.contentType, QString::fromLatin1(i.suffix)),
                  QStringLiteral(":/svg/download/%1.svg").arg(QLatin1String(i.icon)))
            << i.contentType << i.suffix;
}

// Records from the stand-in: a whole file, a failing server, a message the core does not
// have, one held halfway and one waiting behind it; the rows' buttons cancel and open.
TEST_F(AttachmentDownloaderTest, DownloadsFromTheStandInReachEachStateAndTheRowButtonsActOnThem)
{
    openChat("dl-cust1");
    pushFile("dl-cust1", "dl-ok", std::string());
    pushFile("dl-cust1", "dl-fail", "&status=500");
    // Three messages in one call, so the folder must be asked for once and not per message.
    AttachmentDownloader::downloadMessages(4, {"dl-ok", "dl-fail", "dl-none"}, nullptr);
    EXPECT_EQ(folderAsks, 1);
    EXPECT_EQ(askedCaption, QStringLiteral("Choose a folder to save to"));
    ASSERT_NE(window(), nullptr);
    // The three end states can arrive in any order, so they are awaited together.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return stateOf("dl-ok") == 2 && stateOf("dl-fail") == -70 && stateOf("dl-none") == -90; }, kWaitMs))
        << stateOf("dl-ok") << " " << stateOf("dl-fail") << " " << stateOf("dl-none");

    pushFile("dl-cust1", "dl-held", "&hold=dl-held");
    pushFile("dl-cust1", "dl-late", std::string());
    // Started alone and awaited until it is downloading, so that the held file is the one in
    // progress when the next is added.
    AttachmentDownloader::downloadMessages(4, {"dl-held"}, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stateOf("dl-held") == 1; }, kWaitMs)) << stateOf("dl-held");
    AttachmentDownloader::downloadMessages(4, {"dl-late"}, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listed("dl-late") != nullptr; }, kWaitMs));
    // Both states are accepted: whether the second file waits or starts at once depends on how
    // many downloads run side by side, which this case does not settle.
    const int lateState = stateOf("dl-late");
    EXPECT_TRUE(lateState == 0 || lateState == 1) << lateState;

    // Cancel on the held row: its button reads "cancel" while it downloads.
    window()->tree()->viewport()->repaint();
    clickTree(actionPoint(rowOf(listed("dl-held")->downloadID), "Cancel", true));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return stateOf("dl-held") == -1; }, kWaitMs)) << stateOf("dl-held");
    // Released only after the cancel has shown in the list. Let go earlier, the file could finish
    // and reach state 2 before the click counted.
    standIn().release("dl-held");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stateOf("dl-late") == 2; }, kWaitMs)) << stateOf("dl-late");

    // "open" on the finished row shows its file, which lies in the chosen folder.
    UrlCatcher catcher({QStringLiteral("file")});
    // repaint draws at once instead of queueing, so the row is drawn in its present state before
    // the click lands.
    window()->tree()->viewport()->repaint();
    clickTree(actionPoint(rowOf(listed("dl-ok")->downloadID), "Open", false));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !catcher.opened.isEmpty(); }, kWaitMs));
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link. The opened URL names the folder, not the file.
    EXPECT_EQ(QDir(catcher.opened.first().toLocalFile()).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_TRUE(toastTexts(window()).isEmpty()) << toastTexts(window()).join('|').toStdString();
}

TEST_F(AttachmentDownloaderTest, OpeningARecordWhoseFolderOrFileIsGoneToastsAndOpensNothing)
{
    // "kept" exists but stays empty, while outside.txt lies one level above it.
    QDir(folder.path()).mkdir("kept");
    QFile outside(folder.path() + "/outside.txt");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("not for this record");
    outside.close();
    struct Case
    {
        const char* name;
        QString dir;
        QString fileName;
        const char* toast;
    };
    // The last two names do lead to something that exists: "../outside.txt" to the file above, "."
    // to the folder itself. Checking that the joined path exists would not be enough to refuse
    // them.
    const Case cases[] = {
        {"missing folder", folder.path() + "/gone", "a.pdf", "The folder does not exist"},
        {"missing file", folder.path() + "/kept", "a.pdf", "File not found"},
        {"name climbing out", folder.path() + "/kept", "../outside.txt", "File not found"},
        {"dot", folder.path() + "/kept", ".", "File not found"},
    };
    AttachmentDownloader::showDownloader(4);
    UrlCatcher catcher({QStringLiteral("file")});
    for (const Case& c : cases) {
        QAttachmentDownload one = record(1, 2, c.fileName);
        one.dir = c.dir;
        window()->delegate()->openFileLocation(one);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(window()).isEmpty(); })) << c.name;
        EXPECT_EQ(toastTexts(window()), QStringList{QString::fromLatin1(c.toast)}) << c.name;
        // The next round waits for a toast to appear and would be satisfied by this one if it
        // stayed.
        dropToasts(window());
    }
    // Gives an opening that was merely queued the time to happen before its absence is checked.
    testsupport::pumpFor(50);
    EXPECT_TRUE(catcher.opened.isEmpty());
}

// The file manager on the session bus is asked first, with the file itself.
TEST_F(AttachmentDownloaderTest, OpeningAFileAsksTheFileManagerOnTheSessionBus)
{
    QProcess daemon;
    // A private bus keeps the case apart from the desktop's own file manager. --nofork keeps the
    // daemon as this child process, so kill reaches it, and --print-address=1 writes the address
    // to standard output, where it is read below.
    daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted(5000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return daemon.canReadLine(); }, kWaitMs));
    const QByteArray address = daemon.readLine().trimmed();
    // The workbench asks the bus as a client of its own.
    ASSERT_TRUE(QDBusConnection::connectToBus(QString::fromLatin1(address), "workbench-client").isConnected());
    FileUtils::setFileManagerBus("workbench-client");
    // A second named connection to the same daemon, so the request really crosses the bus from one
    // client to the other.
    QDBusConnection managerBus = QDBusConnection::connectToBus(QString::fromLatin1(address), "fake-file-manager");
    ASSERT_TRUE(managerBus.isConnected());
    FakeFileManager manager;
    // The object is in place before the service name is claimed, so whoever sees the name can
    // already call it. ExportAllSlots makes the fake's ordinary slots callable.
    ASSERT_TRUE(managerBus.registerObject("/org/freedesktop/FileManager1", &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(managerBus.registerService("org.freedesktop.FileManager1"));

    QFile saved(folder.path() + "/report.pdf");
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write("%PDF");
    saved.close();
    AttachmentDownloader::showDownloader(4);
    UrlCatcher catcher({QStringLiteral("file")});
    QAttachmentDownload one = record(1, 2, "report.pdf");
    one.dir = folder.path();
    window()->delegate()->openFileLocation(one);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !manager.shown.isEmpty(); }, kWaitMs));
    EXPECT_EQ(manager.shown, QStringList{QUrl::fromLocalFile(saved.fileName()).toString()});
    // Once the file manager has answered, no URL may be opened as well; the pause lets a late one
    // show up.
    testsupport::pumpFor(100);
    EXPECT_TRUE(catcher.opened.isEmpty());

    managerBus.unregisterService("org.freedesktop.FileManager1");
    QDBusConnection::disconnectFromBus("fake-file-manager");
    // The name is taken back before its connection is closed, so FileUtils is not left pointing at
    // a connection that is gone. The daemon is stopped last, after both clients have left.
    FileUtils::setFileManagerBus(QString());
    QDBusConnection::disconnectFromBus("workbench-client");
    daemon.kill();
    daemon.waitForFinished(5000);
}

// Ids that left the list leave the selection: the count, "Select All" and the buttons
// speak of the rows shown, and a delete never reaches a hidden record.
// By keys alone: Tab reaches the rows, Space ticks the finished one and Return opens its
// folder as its "open" does.
TEST_F(AttachmentDownloaderTest, ReturnOnAFinishedRowOpensItsFolderAndSpaceTicksIt)
{
    openChat("dl-cust2");
    pushFile("dl-cust2", "dl-keys", std::string());
    AttachmentDownloader::downloadMessages(4, {"dl-keys"}, nullptr);
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stateOf("dl-keys") == 2; }, kWaitMs)) << stateOf("dl-keys");
    AttachmentDownloader* shown = window();
    shown->activateWindow();
    // Key focus follows the active window, so tabbing has to wait for the activation.
    ASSERT_TRUE(testsupport::pumpUntil([shown] { return QApplication::activeWindow() == shown; }));
    TreeWidget* tree = shown->tree();
    // Bounded, so a broken tab order fails the assertion below instead of looping forever. With no
    // focused widget yet, the key goes to the window.
    for (int press = 0; press < 12 && QApplication::focusWidget() != tree; ++press)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shown, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tree) << "Tab never reached the rows";
    // Home gives a known start and Down then walks to the row, which may lie anywhere among
    // records stored earlier.
    QTest::keyClick(tree, Qt::Key_Home);
    const u64 id = listed("dl-keys")->downloadID;
    for (int press = 0; press < tree->nodeCount() && tree->currentIndex().row() != rowOf(id); ++press)
        QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_EQ(tree->currentIndex().row(), rowOf(id));

    UrlCatcher catcher({QStringLiteral("file")});
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(shown->delegate()->selectedIds(), (std::vector<u64>{id}));
    QTest::keyClick(tree, Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !catcher.opened.isEmpty(); }, kWaitMs)) << "Return opened nothing";
    EXPECT_EQ(QDir(catcher.opened.first().toLocalFile()).canonicalPath(), QDir(folder.path()).canonicalPath());
    // Space has ticked the row, so a Return that also toggled it would leave this list empty.
    EXPECT_EQ(shown->delegate()->selectedIds(), (std::vector<u64>{id})) << "Return ticked the row as well";
}

TEST_F(AttachmentDownloaderTest, TheSelectionKeepsOnlyListedRecordsAcrossReports)
{
    showReported();
    // Made in the three end states a row can rest in: done, failed and canceled. Ticking 13 and 11
    // selects two of three rows, hence the partly ticked box.
    window()->updateDownloadList(report({record(13, 2, "c.pdf"), record(12, -70, "b.pdf"), record(11, -1, "a.pdf")}));
    window()->tree()->viewport()->repaint();
    clickTree(tickPoint(rowOf(13)));
    clickTree(tickPoint(rowOf(11)));
    EXPECT_EQ(window()->delegate()->selectedIds(), (std::vector<u64>{13, 11}));
    EXPECT_EQ(window()->selectAllBox()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(window()->deleteButton()->isEnabled());

    // 11 is gone: one of the two listed rows is selected, so "Select All" is partly ticked.
    window()->updateDownloadList(report({record(13, 2, "c.pdf"), record(12, -70, "b.pdf")}));
    // Had 11 stayed in the selection, two ids against two listed rows would have shown as fully
    // ticked.
    EXPECT_EQ(window()->delegate()->selectedIds(), (std::vector<u64>{13}));
    EXPECT_EQ(window()->selectAllBox()->checkState(), Qt::PartiallyChecked);

    // Aimed at the box at the left end, since a click without a position goes to the widget's
    // middle. From partly ticked the first click selects everything, and the second clears it.
    QTest::mouseClick(window()->selectAllBox(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(4, window()->selectAllBox()->height() / 2));
    EXPECT_EQ(window()->selectAllBox()->checkState(), Qt::Checked);
    EXPECT_EQ(window()->delegate()->selectedIds(), (std::vector<u64>{13, 12}));
    QTest::mouseClick(window()->selectAllBox(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(4, window()->selectAllBox()->height() / 2));
    EXPECT_EQ(window()->selectAllBox()->checkState(), Qt::Unchecked);
    EXPECT_TRUE(window()->delegate()->selectedIds().empty());
    EXPECT_FALSE(window()->retryButton()->isEnabled());

    // An empty report leaves nothing to select.
    window()->updateDownloadList({});
    EXPECT_FALSE(window()->selectAllBox()->isEnabled());
    EXPECT_EQ(window()->selectAllBox()->checkState(), Qt::Unchecked);
}

// With nothing selected a delete asks nothing and sends nothing (an empty list would
// delete every stored record); a confirmed delete of one row removes that one only.
TEST_F(AttachmentDownloaderTest, DeleteWithNothingSelectedSendsNothingAndAConfirmedDeleteRemovesTheRow)
{
    openChat("dl-cust2");
    pushFile("dl-cust2", "dl-keep", std::string());
    pushFile("dl-cust2", "dl-drop", std::string());
    AttachmentDownloader::downloadMessages(4, {"dl-keep", "dl-drop"}, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return stateOf("dl-keep") == 2 && stateOf("dl-drop") == 2; }, kWaitMs));

    window()->delegate()->deleteSelected();
    // A dialog opened through the event loop would appear during this pause.
    testsupport::pumpFor(50);
    EXPECT_EQ(deleteDialog(), nullptr);
    // The records of the process's earlier cases stay stored beside this case's two.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listed("dl-keep") && listed("dl-drop"); }, kWaitMs));
    const std::vector<u64> stored = window()->listedIds();
    // A new window registers a new list observer and hears the stored list at once.
    window()->close();
    // Without this the closed window could still be the instance, and showDownloader would give it
    // back instead of building a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AttachmentDownloader::showDownloader(4);
    // The new window has to list as many records as before, which shows that the empty delete
    // removed nothing from the store.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return window()->listedIds().size() == stored.size() && listed("dl-keep") && listed("dl-drop"); },
        kWaitMs))
        << window()->listedIds().size() << " of " << stored.size();

    window()->tree()->viewport()->repaint();
    // Ids are copied out now because the records behind them go away with the report that follows
    // the delete.
    const u64 dropped = listed("dl-drop")->downloadID;
    const u64 kept = listed("dl-keep")->downloadID;
    // Both rows are ticked, yet the icon of one is clicked: the delete must take that row and
    // leave the other listed and still selected.
    clickTree(tickPoint(rowOf(kept)));
    clickTree(tickPoint(rowOf(dropped)));
    clickTree(deletePoint(rowOf(dropped)));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return deleteDialog() && deleteDialog()->isVisible(); }));
    // Invoked by name through the meta-object, in place of a click on the confirm button.
    QMetaObject::invokeMethod(deleteDialog(), "slotConfirm");
    // The expected list is the snapshot without the dropped id. Both sides are sorted, so the
    // comparison is about which records remain and not about their order.
    std::vector<u64> left = stored;
    left.erase(std::remove(left.begin(), left.end(), dropped), left.end());
    std::sort(left.begin(), left.end());
    const auto listedNow = [] {
        std::vector<u64> ids = window()->listedIds();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listedNow() == left; }, kWaitMs));
    EXPECT_EQ(window()->delegate()->selectedIds(), std::vector<u64>{kept});
}

TEST_F(AttachmentDownloaderTest, AThousandRecordReportListsEveryRowAndKeepsTheScrollPosition)
{
    AttachmentDownloader* shown = showReported();
    std::vector<QAttachmentDownload> records;
    // The id is unsigned, so the loop stops at 1; a condition of >= 0 would never end. The
    // remainder is turned into an int before the subtraction for the same reason. States run
    // through -1, 0 and 1: 1000 gives 0, 999 gives -1, 998 gives 1.
    for (u64 id = 1000; id >= 1; --id)
        records.push_back(record(id, int(id % 3) - 1, QStringLiteral("file-%1.pdf").arg(id)));
    shown->updateDownloadList(report(records));
    ASSERT_EQ(shown->tree()->nodeCount(), 1000);
    EXPECT_EQ(shown->listedIds().front(), 1000u);
    EXPECT_EQ(shown->listedIds().back(), 1u);
    QScrollBar* bar = shown->tree()->verticalScrollBar();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bar->maximum() > 0; }));
    // The middle differs from both ends, so a list that jumps to the top or the bottom on a new
    // report is noticed.
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();
    shown->updateDownloadList(report(records));
    testsupport::pumpFor(50);
    EXPECT_EQ(bar->value(), position);
    QTest::mouseClick(shown->selectAllBox(), Qt::LeftButton, Qt::NoModifier, QPoint(4, shown->selectAllBox()->height() / 2));
    EXPECT_EQ(shown->delegate()->selectedCount(), 1000);
    EXPECT_EQ(shown->selectAllBox()->checkState(), Qt::Checked);
}

// Rows draw their texts from lines laid out once: the list scrolled through again, or
// reported again with the same records, lays out nothing, and a renamed record lays out
// its new name alone.
TEST_F(AttachmentDownloaderTest, ScrollingAgainLaysOutNoTextAndARenamedRecordOnlyItsName)
{
    AttachmentDownloader* shown = showReported();
    // A window that is not exposed need not paint, and then no text would be laid out or counted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    std::vector<QAttachmentDownload> records;
    for (u64 id = 300; id >= 1; --id) {
        records.push_back(record(id, int(id % 3) - 1, QStringLiteral("laid-out-%1.pdf").arg(id)));
        records.back().pin = QStringLiteral("buyer_%1").arg(id % 7);
        // Padded to two digits: id 65 gives minute 5 and the time 09:05:00. Names are distinct,
        // while buyers and times repeat.
        records.back().msgTime = QStringLiteral("2026-12-01 09:%1:00").arg(id % 60, 2, 10, QLatin1Char('0'));
    }
    TreeWidget* tree = shown->tree();
    QScrollBar* bar = tree->verticalScrollBar();
    const auto scrollThrough = [&] {
        // Moves a page at a time and clamps the last step. With a maximum of 250 and a page of 100
        // it paints at 0, 100, 200 and 250. The step is at least 1, so a page step of 0 cannot
        // make the loop endless.
        for (int value = 0;; value += std::max(1, bar->pageStep())) {
            bar->setValue(std::min(value, bar->maximum()));
            tree->viewport()->repaint();
            if (value >= bar->maximum())
                break;
        }
        for (int value = bar->maximum(); value >= 0; value -= std::max(1, bar->pageStep())) {
            bar->setValue(value);
            tree->viewport()->repaint();
        }
    };
    shown->updateDownloadList(report(records));
    // The scroll bar is shown a turn of the loop after its range, narrowing the rows.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return bar->maximum() > 0 && bar->isVisible(); }));
    scrollThrough();
    // The baseline is taken after the first pass, when the texts of all rows have been laid out
    // once at their final width.
    const int laidOut = TreeText::layouts();
    scrollThrough();
    EXPECT_EQ(TreeText::layouts(), laidOut) << "the second scroll lays nothing out";
    shown->updateDownloadList(report(records));
    scrollThrough();
    EXPECT_EQ(TreeText::layouts(), laidOut) << "the same records reported again";

    // Index 4 is id 296, close enough to the top to be in view when the bar is set to 0. The other
    // visible rows must reuse their lines, so the count grows by exactly one.
    records[4].fileName = QStringLiteral("renamed-in-place.pdf");
    shown->updateDownloadList(report(records));
    bar->setValue(0);
    tree->viewport()->repaint();
    EXPECT_EQ(TreeText::layouts(), laidOut + 1) << "the new name alone";
}

// A picture that is no image leaves the type icon; pictures are decoded once per path and
// size, however often the rows are drawn or reported again.
TEST_F(AttachmentDownloaderTest, AThumbnailThatIsNoImageKeepsTheIconAndPicturesDecodeOnce)
{
    QFile text(folder.path() + "/not-a-picture.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is text, not a picture");
    text.close();
    QImage wide(96, 40, QImage::Format_RGB32);
    wide.fill(QColor("#3768FA"));
    ASSERT_TRUE(wide.save(folder.path() + "/wide.png"));
    QAttachmentDownload broken = record(2, 2, "broken.png", 3);
    broken.thumb = text.fileName();
    QAttachmentDownload good = record(1, 2, "wide.png", 3);
    good.thumb = folder.path() + "/wide.png";

    AttachmentDownloader* shown = showReported();
    // Created before the report so that it counts the first reads too.
    outsidepictures::Reads reads;
    shown->updateDownloadList(report({broken, good}));
    shown->tree()->viewport()->repaint();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return reads.finished() == 2; }, kWaitMs));
    ASSERT_TRUE(outsidepictures::allPicturesIn());
    // Three more reports and repaints. The text file must still count one read, so a failed decode
    // is remembered as well as a good one.
    for (int round = 0; round < 3; ++round) {
        shown->updateDownloadList(report({broken, good}));
        shown->tree()->viewport()->repaint();
        testsupport::pumpFor(20);
    }
    EXPECT_EQ(reads.of(text.fileName()), 1);
    EXPECT_EQ(reads.of(good.thumb), 1);
    EXPECT_EQ(reads.onMainThread(), 0);

    // The broken row still shows the image icon; the good row shows the picture's blue.
    const QImage picture = shown->tree()->viewport()->grab().toImage();
    // The middle of the thumbnail box: unscaled, it starts 40 from the row's left and is 48 wide,
    // so x is 40 + 24 = 64. A point in the centre is covered by the picture even when a wide image
    // leaves bands above and below.
    auto boxCentre = [&](int row) {
        const QRect rect = rowRect(row);
        const int side = DpiTool::scaleDefault(48);
        return QPoint(rect.x() + DpiTool::scaleDefault(40) + side / 2, rect.y() + rect.height() / 2);
    };
    EXPECT_EQ(QColor(picture.pixel(boxCentre(rowOf(1)))), QColor("#3768FA"));
    EXPECT_NE(QColor(picture.pixel(boxCentre(rowOf(2)))), QColor("#3768FA"));
}

// A downloaded picture of 7000x7000: its thumbnail is read by the shared reader at the box's
// size while the main thread keeps turning, and the row shows it once in.
TEST_F(AttachmentDownloaderTest, AHugePicturesThumbnailIsReadOffTheMainThread)
{
    const QString large = folder.path() + "/large-7000x7000.png";
    // Decoded in full at four bytes a pixel this would take 196 million bytes, enough to make a
    // read on the main thread stall visibly.
    ASSERT_TRUE(testsupport::writeZeroPng(large, 7000, 7000)); // black
    QAttachmentDownload done = record(1, 2, "large.png", 3);
    done.thumb = large;
    AttachmentDownloader* shown = showReported();
    outsidepictures::Reads reads;
    // Held before the report goes in, so the read cannot finish before the loop is tested.
    reads.hold();
    shown->updateDownloadList(report({done}));
    shown->tree()->viewport()->repaint();
    ASSERT_TRUE(outsidepictures::answersWhileHeld(reads, 0, 1, kWaitMs));
    EXPECT_EQ(reads.onMainThread(), 0);
    const QRect rect = rowRect(rowOf(1));
    const int side = DpiTool::scaleDefault(48);
    const QPoint centre(rect.x() + DpiTool::scaleDefault(40) + side / 2, rect.y() + rect.height() / 2);
    // The row changes some time after the read ends, so the pixel is polled instead of checked
    // once.
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return QColor(shown->tree()->viewport()->grab().toImage().pixel(centre)) == QColor(Qt::black); }));
}

TEST_F(AttachmentDownloaderTest, TheWindowIsOneFixedSizeCentredOnTheScreenAndOpensOnce)
{
    AttachmentDownloader* first = AttachmentDownloader::showDownloader(4);
    EXPECT_EQ(AttachmentDownloader::showDownloader(4), first);
    EXPECT_EQ(first->size(), QSize(624, 600));
    const QRect screen = UiUtils::screenRect(first);
    EXPECT_EQ(first->geometry().center(), screen.center());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Downloads"));
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AttachmentDownloader::instance(), nullptr);

    // No folder chosen: no window.
    chosenFolder.clear();
    AttachmentDownloader::downloadMessages(4, {"m1"}, nullptr);
    EXPECT_EQ(AttachmentDownloader::instance(), nullptr);
}

// Mixes the test parameter into the same fixture, so the golden cases keep its SetUp, TearDown and
// helpers.
class AttachmentDownloaderGoldenTest : public testsupport::InEachLanguage, public AttachmentDownloaderTest
{
};

TEST_P(AttachmentDownloaderGoldenTest, RowsInEachStateLookAsTheirGolden)
{
    QImage wide(120, 60, QImage::Format_RGB32);
    wide.fill(QColor("#5B8FF9"));
    ASSERT_TRUE(wide.save(folder.path() + "/photo.png"));
    // Each scale has a golden of its own; a dpi of 96 gives download_manager_96.
    const QString name = QString("download_manager_%1").arg(GetParam().dpi);
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(kGoldens, name, GetParam().dpi, "geekblue", [&]() -> QWidget* {
            AttachmentDownloader* shown = showReported();
            QAttachmentDownload done = record(8, 2, "photo.png", 3);
            done.thumb = folder.path() + "/photo.png";
            done.fileSize = "1.2 MB";
            done.pin = "buyer_anna";
            done.msgTime = "2026-12-01 09:30:12";
            QAttachmentDownload running = record(7, 1, "quarterly report.xlsx");
            running.progress = 40;
            running.pin = "buyer_anna";
            running.msgTime = "2026-12-01 09:31:40";
            // Together the eight rows cover every state that has a text, with a picture, a
            // progress value and several file icons among them.
            shown->updateDownloadList(report({done, running, record(6, 0, "slides.pptx"), record(5, -1, "terms.docx"),
                                              record(4, -60, "invoice.pdf"), record(3, -70, "clip.mp4", 6),
                                              record(2, -80, "archive.zip"), record(1, -90, "notes.txt")}));
            shown->tree()->viewport()->repaint();
            // The thumbnail is read in the background; grabbed too early, the row would still show
            // its icon.
            outsidepictures::allPicturesIn(kWaitMs);
            testsupport::pumpFor(100);
            shown->move(0, 0);
            return shown;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
}

// A TEST_P runs nothing until it is instantiated; the golden cases supply its parameters and
// names.
INSTANTIATE_TEST_SUITE_P(Dpi, AttachmentDownloaderGoldenTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace attachmentdownloadertest

