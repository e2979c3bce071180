// The reception input box over a consultation the core has open on the stand-in: keys,
// sending, drops, quotes, the assist popups, drafts and typing notices.
#include "ReceptionEditBoxTest.h"

#include "EmojiStandInTest.h"
#include "KeyWalk.h"
#include "PaintedRegion.h"
#include "QuickReplyTestKit.h"

#include "common/Languages.h"
#include "common/RecordingWebWidget.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogCapture.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/CefSetting.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SessionService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/face/EmojiQuickSelector.h"
#include "vorq_ui/group/AiteSelector.h"
#include "vorq_ui/reception/quickReply/QuickReplyPopup.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/ZorvanShortcut.h"
#include "vorq_ui_base/tree/TreeWidget.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/Toast.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

using testsupport::toastTexts;
using namespace vorq;

std::size_t ReceptionEditBoxTest::s_receivedBefore = 0;

void ReceptionEditBoxTest::SetUp()
{
    m_homeDomain = CefCommon::Instance()->GetCefSetting().GetHomeDomain();
    WorkbenchTest::SetUp();
    if (HasFatalFailure())
        return;
    // The shop's invitation to evaluate as the case meets it, whatever an earlier case of the
    // process left: the core read the setting at the login.
    inviteToEvaluate(m_invitationOpen);
    if (HasFatalFailure())
        return;
    // The bar as at the first start: the tools cases store their own settings.
    storeToolsSetting(std::string());
    if (HasFatalFailure())
        return;
    s_receivedBefore = standIn().receivedCount();
}

std::vector<Json::Value> ReceptionEditBoxTest::receivedInCase()
{
    std::vector<Json::Value> all = standIn().received();
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(s_receivedBefore, all.size())));
    return all;
}

void ReceptionEditBoxTest::TearDown()
{
    m_box.reset();
    for (const std::unique_ptr<OpenChat>& chat : m_chats)
        VORQCore::shareInstance()->chatService()->removeChatListener(chat->chatId);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::pumpFor(20);
    // The later cases of the process find the bar as at the first start, whatever tools the
    // case arranged.
    storeToolsSetting(std::string());
    // The later engine cases of the process find the pages of the tests' home domain trusted.
    CefSetting engine = CefCommon::Instance()->GetCefSetting();
    engine.SetHomeDomain(m_homeDomain);
    CefCommon::Instance()->SetCefSetting(engine);
}

ReceptionEditBoxTest::OpenChat& ReceptionEditBoxTest::open(const std::string& customer, bool written)
{
    auto chat = std::make_unique<OpenChat>();
    chat->info = agent::consultationInfo(customer);
    if (written) {
        const u64 now = TimeCorrector::currentTimestamp();
        standIn().push(agent::customerMessage(customer, customer + "-hello", "text", "hello", now, std::string()));
        // A draft is kept only for a stored session: probe until one is.
        auto sessions = VORQCore::shareInstance()->sessionService();
        auto stored = std::make_shared<bool>(false);
        const QSessionInfo info = chat->info;
        EXPECT_TRUE(testsupport::pumpUntil(
            [&] {
                sessions->updateDraft(info, "probe");
                auto answered = std::make_shared<int>(0);
                sessions->loadDraft(info, [answered](const std::string& draft) { *answered = draft == "probe" ? 1 : 2; });
                testsupport::pumpUntil([answered] { return *answered != 0; });
                return *answered == 1;
            },
            15000));
        sessions->updateDraft(info, std::string());
    }
    chat->page = std::make_unique<agent::ChatPage>();
    chat->chatId = VORQCore::shareInstance()->chatService()->switchSession(std::string(), chat->info, false,
                                                                           chat->page.get(), nullptr);
    m_chats.push_back(std::move(chat));
    return *m_chats.back();
}

ReceptionEditBoxWidget* ReceptionEditBoxTest::makeBox(const OpenChat& chat, EditBoxViewDelegate delegate)
{
    m_box = std::make_unique<ReceptionEditBoxWidget>(std::move(delegate));
    m_box->resize(640, 220);
    m_box->show();
    m_box->switchSession(chat.chatId, chat.info);
    // The draft of the new session arrives later; an empty one inserts nothing.
    testsupport::pumpFor(100);
    return m_box.get();
}

void ReceptionEditBoxTest::type(ReceptionEditBoxWidget* box, const QString& text)
{
    QTest::keyClicks(box->textEdit(), text);
}

QString ReceptionEditBoxTest::plainText(ReceptionEditBoxWidget* box)
{
    return box->textEdit()->toPlainText();
}

bool ReceptionEditBoxTest::toastShows(QWidget* parent, const QString& text)
{
    return testsupport::pumpUntil([&] { return toastTexts(parent).contains(text); }, 10000);
}

std::vector<std::string> ReceptionEditBoxTest::textsSent()
{
    std::vector<std::string> out;
    for (const Json::Value& packet : receivedInCase())
        if (packet["type"].asString() == "chat_message" && packet["body"]["type"].asString() == "text")
            out.push_back(packet["body"]["content"].asString());
    return out;
}

int ReceptionEditBoxTest::typingNotices(const QString& sessionId)
{
    int count = 0;
    for (const Json::Value& packet : receivedInCase())
        if (packet["type"].asString() == "event_message" && packet["body"]["subType"].asString() == "key_typing"
            && packet["body"]["sessionId"].asString() == sessionId.toStdString())
            ++count;
    return count;
}

void ReceptionEditBoxTest::storeToolsSetting(const std::string& text)
{
    auto settings = VORQCore::shareInstance()->settingService();
    settings->setChatSettingInfo(text);
    ASSERT_EQ(text, settings->getChatSettingInfo());
}

void ReceptionEditBoxTest::storeFontInfo(const std::string& text)
{
    auto settings = VORQCore::shareInstance()->settingService();
    settings->setFontInfo(text);
    ASSERT_EQ(text, settings->getFontInfo());
}

namespace editboxtest {

// The key table, rules in order: each row starts from an empty box in its send mode.
TEST_F(ReceptionEditBoxTest, KeysFollowTheSendModeAndTheirRules)
{
    ReceptionEditBoxWidget* box = makeBox(open("keys1"));
    AppSetting* app = AppSetting::instance();
    QSignalSpy prev(app, &AppSetting::sigSwitchPrevSession);
    QSignalSpy next(app, &AppSetting::sigSwitchNextSession);
    QSignalSpy escape(app, &AppSetting::sigTextEditEscape);
    QSignalSpy multiBar(app, &AppSetting::sigSwitchMultiBar);
    const struct
    {
        int mode;
        const char* text;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* expected; // "sent", "empty", "paragraph", "line", "prev", "next", "escape", "kept"
    } rows[] = {
        {0, "", Qt::Key_Enter, Qt::NoModifier, "empty"},
        {0, "hello mode zero", Qt::Key_Enter, Qt::NoModifier, "sent"},
        {0, "shift sends too", Qt::Key_Return, Qt::ShiftModifier, "sent"},
        {0, "ctrl breaks", Qt::Key_Enter, Qt::ControlModifier, "paragraph"},
        {1, "", Qt::Key_Enter, Qt::NoModifier, "line"},
        {1, "ctrl sends in one", Qt::Key_Return, Qt::ControlModifier, "sent"},
        {0, "", Qt::Key_Up, Qt::NoModifier, "prev"},
        {0, "text", Qt::Key_Up, Qt::NoModifier, "kept"},
        {0, "text", Qt::Key_Up, Qt::ControlModifier, "prev"},
        {0, "", Qt::Key_Down, Qt::NoModifier, "next"},
        {0, "text", Qt::Key_Down, Qt::NoModifier, "kept"},
        {0, "", Qt::Key_Escape, Qt::NoModifier, "escape"},
        {0, "text", Qt::Key_Escape, Qt::NoModifier, "kept"},
        {0, "text", Qt::Key_Escape, Qt::ControlModifier, "escape"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.expected) + " " + row.text + " key " + std::to_string(row.key));
        row.mode == 0 ? box->slotSendMenuSettingOne() : box->slotSendMenuSettingTwo();
        box->textEdit()->clearText();
        type(box, QString::fromUtf8(row.text));
        const std::size_t sentBefore = textsSent().size();
        const int prevBefore = prev.count(), nextBefore = next.count(), escapeBefore = escape.count();
        // The agent's window holds the keyboard as the key goes (the offscreen platform
        // activates every toast shown, which a window system never does).
        ASSERT_TRUE(keywalk::holdKeyboard(box));
        QTest::keyClick(box->textEdit(), Qt::Key(row.key), row.modifiers);
        const std::string expected = row.expected;
        if (expected == "sent") {
            ASSERT_TRUE(testsupport::pumpUntil([&] { return textsSent().size() == sentBefore + 1; }, 10000));
            EXPECT_EQ(row.text, textsSent().back());
            EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, 10000));
        } else if (expected == "empty") {
            EXPECT_TRUE(toastShows(box, QStringLiteral("There is nothing to send")));
        } else if (expected == "paragraph" || expected == "line") {
            EXPECT_EQ(2, box->textEdit()->document()->blockCount());
            EXPECT_EQ(QString::fromUtf8(row.text), plainText(box).trimmed());
        } else if (expected == "kept") {
            EXPECT_EQ(QString::fromUtf8(row.text), plainText(box));
        }
        EXPECT_EQ(prevBefore + (expected == "prev" ? 1 : 0), prev.count());
        EXPECT_EQ(nextBefore + (expected == "next" ? 1 : 0), next.count());
        EXPECT_EQ(escapeBefore + (expected == "escape" ? 1 : 0), escape.count());
        testsupport::pumpFor(50);
        if (expected != "sent") {
            EXPECT_EQ(sentBefore, textsSent().size());
        }
    }

    // Ctrl+3 asks for the third bar and still reaches the text edit; F1 goes to the
    // reception page and not into the text.
    box->textEdit()->clearText();
    QTest::keyClick(box->textEdit(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(1, multiBar.count());
    EXPECT_EQ(2, multiBar.at(0).at(0).toInt());
    QTest::keyClick(box->textEdit(), Qt::Key_F1);
    EXPECT_TRUE(plainText(box).isEmpty());

    // A popup still waiting for its first answer takes no keys: Enter sends.
    box->textEdit()->clearText();
    type(box, QStringLiteral("price 5/7"));
    box->slotSearchTimer();
    ASSERT_NE(nullptr, box->quickReplyPopup());
    QTest::keyClick(box->textEdit(), Qt::Key_Enter);
    EXPECT_TRUE(testsupport::pumpUntil([] { return textsSent().back() == "price 5/7"; }, 10000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, 10000));

    // With the quick-reply popup open Escape closes it and Up goes to it, not to the
    // session list.
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Keys"));
    ASSERT_EQ(1, qrkit::addPhrase(1, group, QStringLiteral("zz top answer"), QStringLiteral("zz")));
    qrkit::stored(1);
    type(box, QStringLiteral("/zz"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return box->quickReplyPopup() && box->quickReplyPopup()->isVisible(); },
                                       10000));
    QTest::keyClick(box->textEdit(), Qt::Key_Up);
    const int prevBefore = prev.count();
    QTest::keyClick(box->textEdit(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(prevBefore, prev.count());
    QTest::keyClick(box->textEdit(), Qt::Key_Escape);
    EXPECT_EQ(nullptr, box->quickReplyPopup());
    EXPECT_EQ(QStringLiteral("/zz"), plainText(box));
}

// The content stays in the box until the chat took it; every refusal keeps it and says why.
TEST_F(ReceptionEditBoxTest, SendingKeepsTheTextUntilTheChatTookItAndNamesEveryRefusal)
{
    // No session selected: nothing is sent and the text stays.
    m_box = std::make_unique<ReceptionEditBoxWidget>();
    m_box->show();
    type(m_box.get(), QStringLiteral("to nobody"));
    m_box->slotSendMsg();
    EXPECT_TRUE(toastShows(m_box.get(), QStringLiteral("Choose a customer")));
    EXPECT_EQ(QStringLiteral("to nobody"), plainText(m_box.get()));

    OpenChat& chat = open("send1");
    ReceptionEditBoxWidget* box = makeBox(chat);
    type(box, QStringLiteral("first answer"));
    QTest::mouseClick(box->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([] { return !textsSent().empty() && textsSent().back() == "first answer"; },
                                       10000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, 10000));

    // The same script a third time is refused by the chat: the text and a toast stay.
    for (int i = 0; i < 2; ++i) {
        type(box, QStringLiteral("same script"));
        QTest::mouseClick(box->sendButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, 10000));
    }
    ASSERT_TRUE(testsupport::pumpUntil([] { return textsSent().size() == 3; }, 10000));
    type(box, QStringLiteral("same script"));
    QTest::mouseClick(box->sendButton(), Qt::LeftButton);
    EXPECT_TRUE(toastShows(box, QStringLiteral(
                                    "Avoid sending the same text again: change it, then send it")));
    testsupport::pumpFor(300);
    EXPECT_EQ(QStringLiteral("same script"), plainText(box));
    EXPECT_EQ(3u, textsSent().size());

    // Every code of the failure table.
    const struct
    {
        int code;
        const char* text;
    } codes[] = {{-100, "Message not sent: this file type is not supported"},
                 {-11, "Message not sent: the file could not be read"},
                 {-10, "Message not sent: the file could not be copied"},
                 {100, "Message not sent: the file is larger than 100 MB"},
                 {-7, "Message not sent"}};
    for (const auto& row : codes) {
        box->showSendFailed(row.code);
        EXPECT_TRUE(toastShows(box, QString::fromLatin1(row.text))) << row.code;
    }

    // A picture while quoting is refused and both stay.
    box->textEdit()->clearText();
    QTemporaryDir folder;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = folder.filePath("quoted.png");
    ASSERT_TRUE(picture.save(path));
    box->slotReceptQuoteMsg("cust", "im.customer", "Cus", "", "quoted-1", "text", "what about my parcel");
    box->textEdit()->insertImage(path, QString());
    box->slotSendMsg();
    EXPECT_TRUE(toastShows(box, QStringLiteral("A quote can go with text only")));
    EXPECT_TRUE(box->quoteWidget()->isVisible());
    EXPECT_EQ(QStringLiteral("quoted-1"), box->quotedMessageId());
    Json::Value content;
    bool hasImage = false;
    EXPECT_TRUE(box->textEdit()->content2Json(content, hasImage));
    EXPECT_TRUE(hasImage);

    // Text alone goes with the quote, which then leaves.
    box->textEdit()->clearText();
    type(box, QStringLiteral("it left today"));
    box->slotSendMsg();
    ASSERT_TRUE(testsupport::pumpUntil([] { return textsSent().back() == "it left today"; }, 10000));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !box->quoteWidget()->isVisible(); }, 10000));
    EXPECT_TRUE(box->quotedMessageId().isEmpty());
}

// A long text leaves in pieces; the box empties once the last piece was taken.
TEST_F(ReceptionEditBoxTest, ALongTextLeavesInPiecesAndTheBoxEmptiesAfterTheLast)
{
    ReceptionEditBoxWidget* box = makeBox(open("long1"));
    QString text;
    for (int i = 0; text.size() < 50000; ++i)
        text += QStringLiteral("line %1 of a very long answer; ").arg(i);
    text.truncate(50000);
    box->textEdit()->insertPlainText(text);
    box->slotSendMsg();
    EXPECT_FALSE(plainText(box).isEmpty());
    std::string joined;
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            joined.clear();
            for (const std::string& piece : textsSent())
                joined += piece;
            return joined.size() >= std::size_t(text.toUtf8().size());
        },
        // One piece on the wire at a time, each waiting for its acknowledgement.
        100000))
        << textsSent().size() << " pieces, " << joined.size() << " bytes";
    EXPECT_EQ(text.toStdString(), joined);
    for (const std::string& piece : textsSent())
        EXPECT_LE(piece.size(), 2000u);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, 20000));
}

// The drop rule at its limits: pictures under 4 MiB, videos under 100 MiB, else a file.
TEST_F(ReceptionEditBoxTest, DropsChooseImageVideoOrFileBySizeAndExtension)
{
    QTemporaryDir folder;
    const auto sized = [&folder](const QString& name, qint64 size) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return file.fileName();
    };
    const struct
    {
        const char* name;
        qint64 size;
        ReceptionEditBoxWidget::DropKind kind;
    } rows[] = {
        {"a.png", 4194303, ReceptionEditBoxWidget::DropImage},
        {"b.PNG", 4194304, ReceptionEditBoxWidget::DropFile},
        {"Photo.JPG", 3 * 1024 * 1024, ReceptionEditBoxWidget::DropImage},
        {"c.gif", 10, ReceptionEditBoxWidget::DropImage},
        {"d.mp4", 104857599, ReceptionEditBoxWidget::DropVideo},
        {"e.mp4", 104857600, ReceptionEditBoxWidget::DropFile},
        {"noextension", 10, ReceptionEditBoxWidget::DropFile},
        {"f.webp", 10, ReceptionEditBoxWidget::DropFile},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.kind, ReceptionEditBoxWidget::dropKind(sized(row.name, row.size))) << row.name;
    // A file that is gone is tried as what its name says.
    EXPECT_EQ(ReceptionEditBoxWidget::DropImage, ReceptionEditBoxWidget::dropKind(folder.filePath("gone.jpg")));

    // Real drops over the chat: a picture goes out as a picture, a broken picture is
    // refused with its toast or sent as a file, and nothing crashes.
    ReceptionEditBoxWidget* box = makeBox(open("drop1"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    const QString good = folder.filePath("good.png");
    ASSERT_TRUE(picture.save(good));
    const auto sentOfType = [](const char* type) {
        int count = 0;
        for (const Json::Value& packet : receivedInCase())
            if (packet["type"].asString() == "chat_message" && packet["body"]["type"].asString() == type)
                ++count;
        return count;
    };
    box->slotDropFile(good);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return sentOfType("image") == 1; }, 20000));
    QFile broken(folder.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
    broken.close();
    box->slotDropFile(broken.fileName());
    EXPECT_TRUE(testsupport::pumpUntil(
        [&] { return sentOfType("file") == 1 || !toastTexts(box).isEmpty(); }, 20000));
    EXPECT_EQ(1, sentOfType("image"));
}

// A quote the page sends with a megabyte of message id and of a type the bar does not show:
// no quote, and the log keeps LogMask's share of each (120 bytes and the length).
TEST_F(ReceptionEditBoxTest, AQuoteOfAMegabyteTypeIsLoggedCut)
{
    LogCapture log;
    ReceptionEditBoxWidget* box = makeBox(open("quote2"));
    const std::size_t before = log.text().size();
    box->slotReceptQuoteMsg("pin1", "im.customer", "Ali", "Alice", QString(1 << 20, QLatin1Char('M')),
                            QString(1 << 20, QLatin1Char('Q')), "somewhere");
    EXPECT_FALSE(box->quoteWidget()->isVisible());
    const std::string text = log.text();
    EXPECT_NE(text.find("quote message error MMM"), std::string::npos) << text.substr(before, 2000);
    EXPECT_LT(text.size() - before, 4096u) << text.substr(before, 2000);
}

// The quote bar by message type; in a group the quote is written into the text, cut on a
// character boundary.
TEST_F(ReceptionEditBoxTest, QuotesShowBySummaryAndGroupQuotesAreCutWhole)
{
    ReceptionEditBoxWidget* box = makeBox(open("quote1"));
    const struct
    {
        const char* type;
        const char* content;
        const char* shown; // empty: no quote
    } rows[] = {
        {"text", "Where is my order?", "Alice: Where is my order?"},
        {"voice", "12", "Alice: [Voice] 12 s"},
        {"voice", "", "Alice: [Voice]"},
        {"image", "http://x/y.png", "Alice: [Picture]"},
        {"video", "", "Alice: [Video]"},
        {"location", "somewhere", ""},
    };
    for (const auto& row : rows) {
        box->slotReceptQuoteMsg("pin1", "im.customer", "Ali", "Alice", "m-1", row.type, row.content);
        if (*row.shown) {
            EXPECT_TRUE(box->quoteWidget()->isVisible()) << row.type;
            EXPECT_EQ(QString::fromUtf8(row.shown), box->quoteLabel()->getLabelText());
            EXPECT_EQ(QStringLiteral("m-1"), box->quotedMessageId());
        } else {
            EXPECT_FALSE(box->quoteWidget()->isVisible()) << row.type;
            EXPECT_TRUE(box->quotedMessageId().isEmpty());
        }
    }
    QTest::mouseClick(box->quoteWidget()->findChild<PushButton*>("CloseQuoteBtn"), Qt::LeftButton);
    box->slotReceptQuoteMsg("pin1", "im.customer", "", "", "m-2", "text", "short");
    EXPECT_EQ(QStringLiteral("pin1: short"), box->quoteLabel()->getLabelText());

    QSessionInfo group;
    group.sessionType = 2;
    group.sessionID = QStringLiteral("g-quote");
    group.pin = QStringLiteral("g-quote");
    box->switchSession(std::string(), group);
    testsupport::pumpFor(100);
    const QString prefix = QStringLiteral("Quote: ");
    const int room = 48 - prefix.size();
    // An emoji (two UTF-16 units) across the cut.
    const QString content = QString(room - 1, QLatin1Char('a')) + QString::fromUtf8("😀") + QStringLiteral("tail");
    box->slotReceptQuoteMsg("pin1", "im.customer", "", "", "m-3", "text", content);
    const QString first = plainText(box).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(first.endsWith(QStringLiteral("...")));
    EXPECT_LE(first.size(), 51);
    for (const QChar c : first)
        EXPECT_FALSE(c.isHighSurrogate()) << "a lone half of a pair";
    EXPECT_EQ(QString(36, QLatin1Char('-')), plainText(box).section(QLatin1Char('\n'), 1, 1));
    EXPECT_FALSE(box->quoteWidget()->isVisible());
}

// A face picked by keys (the faces' button, Space, Return on the first face) is read in the
// box by its name, in either language: the box's text for a reader and the face's character
// say "[Smile]", never an object replacement character.
TEST_F(ReceptionEditBoxTest, AFacePickedByKeysIsReadInTheBoxByItsName)
{
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        std::unique_ptr<testsupport::InChinese> language =
            chinese ? std::make_unique<testsupport::InChinese>() : nullptr;
        m_box.reset();
        showTheClassicFacesNext();
        if (HasFatalFailure())
            return;
        ReceptionEditBoxWidget* box = makeBox(open(chinese ? "assist2" : "assist1"));
        auto* faces = box->findChild<QAbstractButton*>(QStringLiteral("SelectFace"));
        ASSERT_NE(faces, nullptr);
        box->window()->activateWindow();
        faces->setFocus(Qt::TabFocusReason);
        QTest::keyClick(faces, Qt::Key_Space);
        QString face;
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            QWidget* on = QApplication::focusWidget();
            face = on && on->window() != box->window() ? on->accessibleName() : QString();
            return face.startsWith(QLatin1Char('['));
        })) << "no face took the keyboard";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        TextEdit* edit = box->textEdit();
        ASSERT_TRUE(testsupport::pumpUntil([edit] { return !edit->isEmpty(); }));
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(edit);
        ASSERT_NE(reader, nullptr);
        ASSERT_NE(reader->textInterface(), nullptr);
        int start = -1;
        int end = -1;
        EXPECT_EQ(reader->textInterface()->textAtOffset(0, QAccessible::CharBoundary, &start, &end), face);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 1);
        EXPECT_EQ(reader->text(QAccessible::Value), face);
        EXPECT_FALSE(reader->textInterface()->text(0, reader->textInterface()->characterCount()).contains(
            QChar::ObjectReplacementCharacter));
    }
}

// The last trigger before the cursor wins; keys of 20 characters open nothing.
TEST_F(ReceptionEditBoxTest, TriggersOpenTheirPopupsAndTheLastOneWins)
{
    ReceptionEditBoxWidget* box = makeBox(open("assist1"));
    // Each search runs at once: the popups' own answers come later.
    const auto typeAndSearch = [box](const QString& text) {
        type(box, text);
        box->slotSearchTimer();
    };
    typeAndSearch(QStringLiteral("see /ab"));
    EXPECT_NE(nullptr, box->quickReplyPopup());
    typeAndSearch(QStringLiteral(" #sm"));
    EXPECT_NE(nullptr, box->emojiSelector());
    EXPECT_EQ(nullptr, box->quickReplyPopup());
    // "@" is no trigger in a consultation: the emoji key runs on.
    box->slotCloseEmojiSelector();
    typeAndSearch(QStringLiteral("@an"));
    EXPECT_EQ(nullptr, box->aiteSelector());
    EXPECT_NE(nullptr, box->emojiSelector());
    // Deleting back to nothing closes every popup.
    box->textEdit()->selectAll();
    QTest::keyClick(box->textEdit(), Qt::Key_Backspace);
    EXPECT_EQ(nullptr, box->emojiSelector());
    EXPECT_EQ(nullptr, box->quickReplyPopup());

    for (int length : {19, 20}) {
        box->textEdit()->clearText();
        typeAndSearch(QStringLiteral("/") + QString(length, QLatin1Char('k')));
        EXPECT_EQ(length < 20, box->quickReplyPopup() != nullptr) << length;
        box->slotCloseQRPopup();
    }

    // In a group "@" opens the mention selector, and a later "/" the quick replies.
    QSessionInfo group;
    group.sessionType = 2;
    group.sessionID = QStringLiteral("g-assist");
    group.pin = QStringLiteral("g-assist");
    box->switchSession(std::string(), group);
    typeAndSearch(QStringLiteral("hi @an"));
    EXPECT_NE(nullptr, box->aiteSelector());
    typeAndSearch(QStringLiteral(" /x"));
    EXPECT_EQ(nullptr, box->aiteSelector());
    EXPECT_NE(nullptr, box->quickReplyPopup());
    box->slotCloseQRPopup();

    // Automatic association searches plain text only while it is on.
    auto settings = VORQCore::shareInstance()->settingService();
    for (int automatic : {1, 0}) {
        int stored = -2;
        settings->qrAutoMatching(automatic, [&stored](int result) { stored = result; });
        ASSERT_TRUE(testsupport::pumpUntil([&] { return stored != -2; }));
        box->textEdit()->clearText();
        typeAndSearch(QStringLiteral("thanks"));
        EXPECT_EQ(automatic == 1, box->quickReplyPopup() != nullptr) << automatic;
        box->slotCloseQRPopup();
    }
}

// A chosen phrase replaces its trigger; one whose trigger is gone inserts nothing.
TEST_F(ReceptionEditBoxTest, AChosenPhraseReplacesItsTriggerOnly)
{
    ReceptionEditBoxWidget* box = makeBox(open("phrase1"));
    type(box, QStringLiteral("Dear /gr"));
    box->slotSelQuickReply(false, QStringLiteral("gr"), 1, 7, 70, QString::fromUtf8("【Greeting】Hello"), QString(),
                           QString());
    EXPECT_EQ(QStringLiteral("Dear Hello "), plainText(box));
    box->slotSelQuickReply(false, QStringLiteral("gone"), 1, 7, 70, QStringLiteral("Never"), QString(), QString());
    EXPECT_EQ(QStringLiteral("Dear Hello "), plainText(box));
    box->addOneQuickReply(2, 1, 2, QStringLiteral("no bracket 】 kept"), QString(), QString());
    EXPECT_EQ(QStringLiteral("Dear Hello no bracket 】 kept "), plainText(box));
}

// Enter right after the last key of a code chooses among the phrases of the whole code,
// whether the search for it still waited out its delay or its answer was on the way while
// the rows of the code before it showed; nothing of the code is left in the box.
TEST_F(ReceptionEditBoxTest, EnterRightAfterACodesLastKeyChoosesAPhraseOfTheWholeCode)
{
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Codes"));
    ASSERT_EQ(1, qrkit::addPhrase(1, group, QStringLiteral("qa answer"), QStringLiteral("qa")));
    ASSERT_EQ(1, qrkit::addPhrase(1, group, QStringLiteral("qb answer"), QStringLiteral("qb")));
    qrkit::stored(1);
    ReceptionEditBoxWidget* box = makeBox(open("codes1"));
    for (const bool searchAsked : {false, true}) {
        box->textEdit()->clearText();
        type(box, QStringLiteral("/q"));
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] {
                return box->quickReplyPopup() && box->quickReplyPopup()->isVisible()
                       && box->quickReplyPopup()->tree()->nodeCount() == 2;
            },
            10000));
        const std::size_t sentBefore = textsSent().size();
        type(box, QStringLiteral("b"));
        if (searchAsked)
            box->slotSearchTimer();
        QTest::keyClick(box->textEdit(), Qt::Key_Return);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box) == QStringLiteral("qb answer "); }, 10000))
            << "search asked " << searchAsked << ": " << plainText(box).toStdString();
        EXPECT_EQ(sentBefore, textsSent().size()) << "search asked " << searchAsked;
    }
}

// Drafts follow the sessions; a draft that arrives after the agent moved on is dropped.
TEST_F(ReceptionEditBoxTest, DraftsFollowTheSessionAndALateDraftIsDropped)
{
    OpenChat& a = open("drafta", true);
    OpenChat& b = open("draftb", true);
    OpenChat& c = open("draftc", true);
    auto sessions = VORQCore::shareInstance()->sessionService();
    ReceptionEditBoxWidget* box = makeBox(a);
    type(box, QStringLiteral("half an answer for A"));
    box->switchSession(b.chatId, b.info);
    EXPECT_TRUE(plainText(box).isEmpty());
    testsupport::pumpFor(200);
    EXPECT_TRUE(plainText(box).isEmpty());
    box->switchSession(a.chatId, a.info);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box) == QStringLiteral("half an answer for A"); }));

    // B has a draft; the switch to B is followed at once by one to C.
    Json::Value draft(Json::arrayValue);
    draft[0]["type"] = "text";
    draft[0]["content"] = "B's own draft";
    sessions->updateDraft(b.info, JSONUtils::stringFromJSON(draft));
    box->switchSession(b.chatId, b.info);
    box->switchSession(c.chatId, c.info);
    testsupport::pumpFor(500);
    EXPECT_FALSE(plainText(box).contains(QStringLiteral("B's own draft")));
    box->switchSession(b.chatId, b.info);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box) == QStringLiteral("B's own draft"); }));
}

// A switch away from a box that holds nothing leaves the box as it is: it is not emptied
// again, nor its tool bar laid out again in the order it has; a text typed there and
// deleted goes with its chat all the same: an undo in the next chat brings nothing of it back.
TEST_F(ReceptionEditBoxTest, ASwitchFromAnEmptyBoxEmptiesAndLaysOutNothingAndLeavesNothingToUndo)
{
    OpenChat& a = open("blanka", true);
    OpenChat& b = open("blankb", true);
    OpenChat& c = open("blankc", true);
    ReceptionEditBoxWidget* box = makeBox(a);
    ASSERT_TRUE(plainText(box).isEmpty());
    struct Layouts : QObject
    {
        int requests = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            requests += event->type() == QEvent::LayoutRequest;
            return false;
        }
    } layouts;
    box->installEventFilter(&layouts);
    QSignalSpy changes(box->textEdit(), &QTextEdit::textChanged);
    box->switchSession(b.chatId, b.info);
    testsupport::pumpFor(200);
    box->removeEventFilter(&layouts);
    EXPECT_EQ(changes.count(), 0) << "the empty box was emptied again";
    EXPECT_EQ(layouts.requests, 0) << "the box was laid out again";

    type(box, QStringLiteral("not for C"));
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(box->textEdit(), Qt::Key_Backspace);
    ASSERT_TRUE(plainText(box).isEmpty());
    box->switchSession(c.chatId, c.info);
    testsupport::pumpFor(200);
    QTest::keyClick(box->textEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(plainText(box).isEmpty()) << plainText(box).toStdString();
    EXPECT_FALSE(box->textEdit()->document()->isUndoAvailable());
}

// Return, then a switch before the chat took the message: the message goes out once and is
// not kept as the draft of the session left, so coming back shows an empty box.
TEST_F(ReceptionEditBoxTest, AMessageOnItsWayIsNoDraftOfTheSessionLeft)
{
    OpenChat& a = open("sendera", true);
    OpenChat& b = open("senderb", true);
    ReceptionEditBoxWidget* box = makeBox(a);
    type(box, QStringLiteral("sent before the switch"));
    QTest::keyClick(box->textEdit(), Qt::Key_Return);
    box->switchSession(b.chatId, b.info);
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        const std::vector<std::string> sent = textsSent();
        return std::count(sent.begin(), sent.end(), "sent before the switch") == 1;
    }));
    box->switchSession(a.chatId, a.info);
    testsupport::pumpFor(500);
    EXPECT_TRUE(plainText(box).isEmpty()) << plainText(box).toStdString();
    const std::vector<std::string> sent = textsSent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "sent before the switch"), 1);
}

// A message the chat refuses after the agent left its chat is not lost: the agent is told
// why, and coming back finds the text in the box, from that chat's draft.
TEST_F(ReceptionEditBoxTest, AMessageRefusedAfterASwitchIsKeptAsTheDraftOfTheChatLeft)
{
    OpenChat& a = open("refuseda", true);
    OpenChat& b = open("refusedb", true);
    ReceptionEditBoxWidget* box = makeBox(a);
    // The same script twice is taken, a third time refused.
    for (int i = 0; i < 2; ++i) {
        type(box, QStringLiteral("same script again"));
        QTest::keyClick(box->textEdit(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, 10000));
    }
    type(box, QStringLiteral("same script again"));
    QTest::keyClick(box->textEdit(), Qt::Key_Return);
    box->switchSession(b.chatId, b.info);
    EXPECT_TRUE(toastShows(box, QStringLiteral("Avoid sending the same text again: change it, then send it: the text is kept "
                                               "as the draft of the chat you left")))
        << testsupport::toastTexts(box).join('|').toStdString();
    EXPECT_TRUE(plainText(box).isEmpty()) << plainText(box).toStdString();
    box->switchSession(a.chatId, a.info);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box) == QStringLiteral("same script again"); }))
        << plainText(box).toStdString();
    const std::vector<std::string> sent = textsSent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "same script again"), 2);
}

// Refused after the agent left the chat, came back, wrote a newer draft and left again: the
// newer draft stays and the refused text is kept before it; the refusal wrote over it.
TEST_F(ReceptionEditBoxTest, ARefusalAfterAReturnAndANewerDraftKeepsBoth)
{
    OpenChat& a = open("refusedc", true);
    OpenChat& b = open("refusedd", true);
    ReceptionEditBoxWidget* box = makeBox(a);
    for (int i = 0; i < 2; ++i) {
        type(box, QStringLiteral("same script again"));
        QTest::keyClick(box->textEdit(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, 10000));
    }
    type(box, QStringLiteral("same script again"));
    QTest::keyClick(box->textEdit(), Qt::Key_Return);
    // Away, back and away again before the chat answers.
    box->switchSession(b.chatId, b.info);
    box->switchSession(a.chatId, a.info);
    type(box, QStringLiteral("a newer answer"));
    box->switchSession(b.chatId, b.info);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return toastShows(box, QStringLiteral("Avoid sending the same text again: change "
                                                                                   "it, then send it: the text is kept "
                                                                                   "as the draft of the chat you left")); }))
        << testsupport::toastTexts(box).join('|').toStdString();
    testsupport::pumpFor(300);
    box->switchSession(a.chatId, a.info);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box) == QStringLiteral("same script againa newer answer"); }))
        << plainText(box).toStdString();
}

// Refused once the agent was back in the chat and had typed there: the box holds the
// refused text before the new one. The agent's steps run without the main thread's events
// between them, so the refusal reaches the box only after the typing.
TEST_F(ReceptionEditBoxTest, ARefusalAfterAReturnAndNewTypingPutsBothInTheBox)
{
    OpenChat& a = open("refusede", true);
    OpenChat& b = open("refusedf", true);
    ReceptionEditBoxWidget* box = makeBox(a);
    for (int i = 0; i < 2; ++i) {
        type(box, QStringLiteral("same script again"));
        QTest::keyClick(box->textEdit(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, 10000));
    }
    type(box, QStringLiteral("same script again"));
    QTest::keyClick(box->textEdit(), Qt::Key_Return);
    box->switchSession(b.chatId, b.info);
    box->switchSession(a.chatId, a.info);
    EXPECT_TRUE(plainText(box).isEmpty()) << plainText(box).toStdString();
    type(box, QStringLiteral("typed since"));
    EXPECT_TRUE(toastShows(box, QStringLiteral("Avoid sending the same text again: change it, then send it")))
        << testsupport::toastTexts(box).join('|').toStdString();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box) == QStringLiteral("same script againtyped since"); }))
        << plainText(box).toStdString();
    // Once: the refused text is in the box, not also in a draft that comes later.
    testsupport::pumpFor(300);
    EXPECT_EQ(plainText(box).toStdString(), "same script againtyped since");
    const std::vector<std::string> sent = textsSent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "same script again"), 2);
}

// A refused send that quoted a message keeps its quote with its text: back in the chat the
// quote bar shows it again, whether the refusal came while the agent was away or after the
// return; the draft kept the text alone.
TEST_F(ReceptionEditBoxTest, ARefusedQuotingSendComesBackWithItsQuote)
{
    const struct
    {
        const char* name;
        const char* pin;
        bool backBeforeTheRefusal;
    } cases[] = {{"back after the refusal", "refusedqa", false}, {"back before the refusal", "refusedqb", true}};
    OpenChat& other = open("refusedqo", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenChat& a = open(c.pin, true);
        ReceptionEditBoxWidget* box = makeBox(a);
        for (int i = 0; i < 2; ++i) {
            type(box, QStringLiteral("same quoted script"));
            QTest::keyClick(box->textEdit(), Qt::Key_Return);
            ASSERT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, 10000));
        }
        // The page quotes the customer's message, as a click on its quote entry does.
        emit VORQCefBusiness::Instance()->SigReceptQuoteMsg(QString::fromLatin1(c.pin), QStringLiteral("im.customer"),
                                                            QStringLiteral("Cus"), QString(), QStringLiteral("quoted-9"),
                                                            QStringLiteral("text"), QStringLiteral("what about my parcel"));
        ASSERT_TRUE(box->quoteWidget()->isVisible());
        type(box, QStringLiteral("same quoted script"));
        QTest::keyClick(box->textEdit(), Qt::Key_Return);
        box->switchSession(other.chatId, other.info);
        if (c.backBeforeTheRefusal)
            box->switchSession(a.chatId, a.info);
        ASSERT_TRUE(testsupport::pumpUntil([&] {
            for (const QString& text : testsupport::toastTexts(box))
                if (text.startsWith(QStringLiteral("Avoid sending the same text again")))
                    return true;
            return false;
        }, 10000)) << testsupport::toastTexts(box).join('|').toStdString();
        if (!c.backBeforeTheRefusal) {
            testsupport::pumpFor(300);
            EXPECT_FALSE(box->quoteWidget()->isVisible()) << "the quote is not shown over another chat";
            box->switchSession(a.chatId, a.info);
        }
        EXPECT_TRUE(testsupport::pumpUntil([&] { return plainText(box) == QStringLiteral("same quoted script"); }))
            << plainText(box).toStdString();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return box->quoteWidget()->isVisible(); }));
        EXPECT_EQ(box->quotedMessageId().toStdString(), "quoted-9");
        EXPECT_EQ(box->quoteLabel()->getLabelText().toStdString(), "Cus: what about my parcel");
        // Left again and back: the quote stays with the draft.
        box->switchSession(other.chatId, other.info);
        EXPECT_FALSE(box->quoteWidget()->isVisible());
        box->switchSession(a.chatId, a.info);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return box->quotedMessageId() == QStringLiteral("quoted-9"); }));
        EXPECT_EQ(plainText(box).toStdString(), "same quoted script");
        box->switchSession(other.chatId, other.info);
    }
}

// One typing notice per five seconds of typing, none for the box's own changes.
TEST_F(ReceptionEditBoxTest, TypingIsToldOncePerWindowAndNeverForTheBoxsOwnChanges)
{
    OpenChat& a = open("typea", true);
    OpenChat& b = open("typeb", true);
    Json::Value draft(Json::arrayValue);
    draft[0]["type"] = "text";
    draft[0]["content"] = "waiting draft";
    VORQCore::shareInstance()->sessionService()->updateDraft(b.info, JSONUtils::stringFromJSON(draft));
    ReceptionEditBoxWidget* box = makeBox(a);
    EXPECT_EQ(0, typingNotices(a.info.sessionID));
    for (int i = 0; i < 5; ++i) {
        type(box, QStringLiteral("abc"));
        testsupport::pumpFor(100);
    }
    ASSERT_TRUE(testsupport::pumpUntil([&] { return typingNotices(a.info.sessionID) == 1; }));
    // The switch clears A and loads B's draft: no notice for either.
    box->switchSession(b.chatId, b.info);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return plainText(box) == QStringLiteral("waiting draft"); }));
    testsupport::pumpFor(300);
    EXPECT_EQ(0, typingNotices(b.info.sessionID));
    EXPECT_EQ(1, typingNotices(a.info.sessionID));
    // A send clears the box: still none for B.
    box->slotSendMsg();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return plainText(box).isEmpty(); }, 10000));
    testsupport::pumpFor(300);
    EXPECT_EQ(0, typingNotices(b.info.sessionID));
    // Typing again after the window tells again.
    testsupport::pumpFor(5200);
    type(box, QStringLiteral("x"));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return typingNotices(b.info.sessionID) == 1; }));
}

// A typed key repaints inside the edit: the box and the edit's frame beneath its text
// stay as they are, and the text shows on the edit's white.
TEST_F(ReceptionEditBoxTest, ATypedKeyRepaintsTheEditAloneOverItsWhite)
{
    ReceptionEditBoxWidget* box = makeBox(open("paint1"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    TextEdit* edit = box->textEdit();
    type(box, QStringLiteral("first words"));
    testsupport::pumpFor(300);
    PaintCount beneath;
    for (QWidget* widget = edit; widget; widget = widget->parentWidget())
        beneath.watch(widget);
    PaintedRegion inside(edit->viewport());
    for (const QString& key : {QStringLiteral("w"), QStringLiteral("x")}) {
        type(box, key);
        testsupport::pumpFor(50);
    }
    EXPECT_EQ(beneath.paints, 0);
    EXPECT_FALSE(inside.region.isEmpty());
    // As the window shows it.
    const QImage shown =
        box->grab(QRect(edit->viewport()->mapTo(box, QPoint(0, 0)), edit->viewport()->size())).toImage();
    const QRect text = edit->cursorRect();
    EXPECT_EQ(shown.pixelColor(shown.width() - 2, shown.height() - 2), QColor(QStringLiteral("#FFFFFF")));
    int inked = 0;
    for (int x = 0; x < text.left(); ++x)
        inked += shown.pixelColor(x, text.center().y()) != QColor(QStringLiteral("#FFFFFF"));
    EXPECT_GT(inked, 0);
    EXPECT_EQ(plainText(box), QStringLiteral("first wordswx"));
}

// The placeholder is drawn in the viewport's font: the hint's 12 px whether the box was
// built under the application's font or saw it change since, as the window changes it at
// a new DPI, and the typed text keeps the box's own 14 px.
TEST_F(ReceptionEditBoxTest, ThePlaceholderKeepsItsSizeWhateverTheApplicationFontDid)
{
    ReceptionEditBoxWidget* box = makeBox(open("hint1"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    TextEdit* edit = box->textEdit();
    const int hint = UiUtils::getDefaultFont(12, 50).pixelSize();
    const int typed = UiUtils::getDefaultFont(14, 50).pixelSize();
    EXPECT_EQ(edit->viewport()->font().pixelSize(), hint) << "as built";
    const QFont before = QApplication::font();
    QFont other = before;
    other.setPixelSize(before.pixelSize() + 5);
    QApplication::setFont(other);
    QApplication::setFont(before);
    box->adjustForDpi();
    testsupport::pumpFor(50);
    EXPECT_EQ(edit->viewport()->font().pixelSize(), hint) << "after the application's font changed";
    EXPECT_EQ(edit->font().pixelSize(), typed);
}

// Only http and https links of the text edit open; the invite-order page takes only a
// home-domain address from a plug-in, and its query carries every value whole.
TEST_F(ReceptionEditBoxTest, LinksAndTheInviteOrderPageTakeOnlySafeAddresses)
{
    OpenChat& chat = open("invite1");
    QString openedUrl;
    Json::Value openedParams;
    EditBoxViewDelegate delegate;
    delegate.openWebDialog = [&openedUrl, &openedParams](const QString& url, const Json::Value& params) {
        openedUrl = url;
        openedParams = params;
    };
    ReceptionEditBoxWidget* box = makeBox(chat, delegate);
    CefSetting engine = CefCommon::Instance()->GetCefSetting();
    engine.SetHomeDomain(QStringLiteral("zorvan.com"));
    CefCommon::Instance()->SetCefSetting(engine);

    box->slotUpdateWebPageBtnUrl(QString(), R"({"pageName":"invite_order_page","url":"https://evil.example/steal"})");
    EXPECT_TRUE(box->invitePageUrl().isEmpty());
    box->slotUpdateWebPageBtnUrl(QString(), R"({"pageName":"invite_order_page","url":"https://evilzorvan.com/x"})");
    EXPECT_TRUE(box->invitePageUrl().isEmpty());
    box->slotUpdateWebPageBtnUrl(QString(), R"({"pageName":"other_page","url":"https://ca.zorvan.com/other"})");
    EXPECT_TRUE(box->invitePageUrl().isEmpty());
    box->slotUpdateWebPageBtnUrl(QString(), "not json");
    EXPECT_TRUE(box->invitePageUrl().isEmpty());
    // Without "height" the address changes and the dialog keeps its default parameters.
    box->slotUpdateWebPageBtnUrl(QString(),
                                 R"({"pageName":"invite_order_page","url":"https://ca.zorvan.com/invite","width":5})");
    EXPECT_EQ(QStringLiteral("https://ca.zorvan.com/invite"), box->invitePageUrl());

    QSessionInfo tricky = chat.info;
    tricky.pin = QStringLiteral("%2&aid=forged#x");
    box->switchSession(chat.chatId, tricky);
    box->slotShowInviteOrderPage();
    ASSERT_FALSE(openedUrl.isEmpty());
    const QUrl url(openedUrl);
    EXPECT_EQ(QStringLiteral("ca.zorvan.com"), url.host());
    const QUrlQuery query(url.query());
    EXPECT_EQ(tricky.pin, query.queryItemValue(QStringLiteral("ciphertext_pin"), QUrl::FullyDecoded));
    EXPECT_EQ(QStringList{query.queryItemValue(QStringLiteral("aid"), QUrl::FullyDecoded)},
              query.allQueryItemValues(QStringLiteral("aid"), QUrl::FullyDecoded));
    EXPECT_NE(QStringLiteral("forged#x"), query.queryItemValue(QStringLiteral("aid"), QUrl::FullyDecoded));
    EXPECT_EQ(QStringLiteral("pc"), query.queryItemValue(QStringLiteral("clientType")));
    EXPECT_EQ(QString::fromLatin1(agent::kVender), query.queryItemValue(QStringLiteral("venderId")));
    EXPECT_EQ(600, openedParams["height"].asInt());
    EXPECT_EQ("invite_order_page", openedParams["pageName"].asString());
}

// A capture below 20 pixels is refused, one of 20 goes in; a second request while one
// waits starts nothing; with the window hidden the tool starts 300 ms later.
TEST_F(ReceptionEditBoxTest, ScreenshotsAreCheckedForSizeAndStartOnce)
{
    OpenChat& chat = open("shot1");
    int captures = 0;
    int minimised = 0;
    int restored = 0;
    QImage next;
    qint64 startedAfter = -1;
    QElapsedTimer clock;
    EditBoxViewDelegate delegate;
    delegate.minimizeMainWindow = [&minimised] { ++minimised; };
    delegate.showMainWindow = [&restored] { ++restored; };
    delegate.captureScreen = [&](std::function<void(int)> done) {
        ++captures;
        startedAfter = clock.elapsed();
        QGuiApplication::clipboard()->setImage(next);
        done(1);
    };
    ReceptionEditBoxWidget* box = makeBox(chat, delegate);

    next = QImage(19, 19, QImage::Format_RGB32);
    next.fill(Qt::red);
    box->slotScreenShot();
    EXPECT_TRUE(toastShows(box, QStringLiteral("The screenshot is too small")));
    Json::Value content;
    bool hasImage = false;
    EXPECT_FALSE(box->textEdit()->content2Json(content, hasImage));

    next = QImage(20, 20, QImage::Format_RGB32);
    next.fill(Qt::blue);
    box->slotScreenShot();
    // Written off the main thread, then inserted.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return box->textEdit()->content2Json(content, hasImage); }));
    EXPECT_TRUE(hasImage);
    EXPECT_EQ(2, captures);
    EXPECT_EQ(0, minimised);

    // The hide-window option: the window goes, the tool starts 300 ms later, the window
    // comes back; a second request meanwhile is ignored.
    box->slotScreenShotSetting();
    clock.start();
    box->slotScreenShot();
    box->slotScreenShot();
    EXPECT_EQ(1, minimised);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return captures == 3; }, 2000));
    EXPECT_GE(startedAfter, 299);
    EXPECT_EQ(1, restored);
    testsupport::pumpFor(400);
    EXPECT_EQ(3, captures);
    box->slotScreenShotSetting();
}

} // namespace editboxtest

namespace editboxactionstest {

// Picks the action with the text in the menu the box opens next.
void pickInNextMenu(QWidget* owner, const QString& text)
{
    QTimer::singleShot(0, owner, [text] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text() == text)
                action->trigger();
        menu->close();
    });
}

// A grey tool stays a Tab stop: the keyboard reaches it, a reader hears its reason and Space
// tells it, opening nothing.
TEST_F(ReceptionEditBoxTest, AGreyToolIsReachedByTabAndSpaceTellsWhy)
{
    OpenChat& chat = open("grey1");
    ReceptionEditBoxWidget* box = makeBox(chat);
    QAbstractButton* tool = box->toolButton("SendRedPacket");
    box->redPacketButtonTips(0, "Please open payment first");
    const QString reason = tool->toolTip();
    ASSERT_TRUE(tool->isVisible());
    ASSERT_TRUE(tool->property("unavailable").toBool());
    QWidget* at = box->toolButton("SettingFont");
    at->setFocus(Qt::TabFocusReason);
    for (int presses = 0; presses < 12 && QApplication::focusWidget() != tool; ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tool) << "Tab never reached the grey red packet";
    EXPECT_EQ(tool->accessibleDescription(), reason);
    QSignalSpy opened(box, &ReceptionEditBoxWidget::sigSendRedPackDialog);
    QTest::keyClick(tool, Qt::Key_Space);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return testsupport::toastTexts().contains(reason); }, 5000))
        << testsupport::toastTexts().join(',').toStdString();
    EXPECT_EQ(opened.count(), 0) << "the grey tool opened the red packet";
}

// The send-mode menu, the evaluation invitation, the red-packet tip and a refused card.
TEST_F(ReceptionEditBoxTest, TheToolBarActionsReachTheirServices)
{
    OpenChat& chat = open("actions1");
    ReceptionEditBoxWidget* box = makeBox(chat);
    auto settings = VORQCore::shareInstance()->settingService();

    const QString ctrlEnter = QStringLiteral("Sent by %1")
                                  .arg(ShortcutKeyInfo::shortcutKeyString(Qt::Key_Enter, Qt::ControlModifier));
    pickInNextMenu(box, ctrlEnter);
    QTest::mouseClick(box->toolButton("SendMenuDown"), Qt::LeftButton);
    EXPECT_EQ(1, box->sendShortcutKey());
    EXPECT_EQ(1, settings->sendShortcutKey());
    pickInNextMenu(box, QStringLiteral("Sent by %1").arg(ShortcutKeyInfo::shortcutKeyString(Qt::Key_Enter, Qt::NoModifier)));
    box->slotSendMsgDownMenu();
    EXPECT_EQ(0, settings->sendShortcutKey());

    const auto invitations = [] {
        int count = 0;
        for (const Json::Value& packet : receivedInCase())
            count += packet["type"].asString() == "chat_invite_evaluate" ? 1 : 0;
        return count;
    };
    QTest::mouseClick(box->toolButton("AckEvaluate"), Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return invitations() == 1; }, 10000));

    const QString ownTip = box->toolButton("SendRedPacket")->toolTip();
    EXPECT_FALSE(ownTip.isEmpty());
    box->redPacketButtonTips(0, "Please open payment first");
    EXPECT_TRUE(box->toolButton("SendRedPacket")->property("unavailable").toBool());
    EXPECT_EQ(QStringLiteral("Please open payment first"), box->toolButton("SendRedPacket")->toolTip());
    box->redPacketButtonTips(0, "");
    EXPECT_FALSE(box->toolButton("SendRedPacket")->property("unavailable").toBool());
    EXPECT_TRUE(box->toolButton("SendRedPacket")->isEnabled());
    // Its own tip again, which names it.
    EXPECT_EQ(ownTip, box->toolButton("SendRedPacket")->toolTip());

    // A card the shop's server refuses: its message shows, the box keeps its content.
    QSessionInfo noVender = chat.info;
    noVender.venderID.clear();
    box->switchSession(chat.chatId, noVender);
    type(box, QStringLiteral("kept"));
    box->addOneQuickReply(3, 11, 12, QStringLiteral("card"), QString(), QString());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(box).isEmpty(); }, 10000));
    EXPECT_EQ(QStringLiteral("kept"), plainText(box));
}

} // namespace editboxactionstest

namespace editboxwindowstest {

class RealWindowsEditBoxTest : public ReceptionEditBoxTest
{
};

// Under a window system: the quick-reply popup shows beside the input without taking the
// keyboard, the agent types on, and a click into another window closes it.
TEST_F(RealWindowsEditBoxTest, APopupKeepsTheKeyboardOnTheInputAndClosesWhenTheAgentLeaves)
{
    const unsigned long long group = qrkit::addGroup(1, QStringLiteral("Windows"));
    ASSERT_EQ(1, qrkit::addPhrase(1, group, QStringLiteral("ww answer one"), QStringLiteral("ww")));
    ASSERT_EQ(1, qrkit::addPhrase(1, group, QStringLiteral("ww answer two"), QStringLiteral("ww2")));
    qrkit::stored(1);
    ReceptionEditBoxWidget* box = makeBox(open("windows1"));
    box->move(100, 100);
    box->activateWindow();
    box->textEdit()->setFocus();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return box->textEdit()->hasFocus(); }, 5000));
    type(box, QStringLiteral("/ww"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return box->quickReplyPopup() && box->quickReplyPopup()->isVisible(); }, 10000));
    testsupport::pumpFor(300);
    ASSERT_NE(nullptr, box->quickReplyPopup());
    EXPECT_TRUE(box->textEdit()->hasFocus());
    type(box, QStringLiteral("2"));
    EXPECT_EQ(QStringLiteral("/ww2"), plainText(box));

    QLineEdit elsewhere;
    elsewhere.move(900, 600);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    elsewhere.activateWindow();
    elsewhere.setFocus();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return box->quickReplyPopup() == nullptr; }, 5000));
}

} // namespace editboxwindowstest

namespace editboxpluginstest {

// Texts and pictures that plug-in pages push: JSON or plain text replaces the content, a
// picture is fetched over http(s) only and goes only into the chat it was asked for.
TEST_F(ReceptionEditBoxTest, PluginInsertsGoOnlyIntoTheirChat)
{
    OpenChat& chat = open("plugin1");
    ReceptionEditBoxWidget* box = makeBox(chat);
    type(box, QStringLiteral("typed"));
    box->slotPluginFrameInsertMsg(R"({"msg":"from the page"})");
    EXPECT_EQ(QStringLiteral("from the page"), plainText(box));
    box->slotPluginFrameInsertMsg(QStringLiteral("plain {text"));
    EXPECT_EQ(QStringLiteral("plain {text"), plainText(box));

    // Only http and https are fetched.
    box->slotPluginFrameInsertImage(R"({"url":"file:///etc/passwd","format":"png"})");
    EXPECT_TRUE(toastShows(box, QStringLiteral("Copying the image failed")));

    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const auto hasPicture = [box] {
        Json::Value content;
        bool image = false;
        box->textEdit()->content2Json(content, image);
        return image;
    };
    box->slotPluginCopyImageFinish("another-chat", png, 0, QStringLiteral("png"));
    EXPECT_FALSE(hasPicture());
    box->slotPluginCopyImageFinish(chat.chatId, QByteArray("no picture"), 0, QStringLiteral("png"));
    EXPECT_TRUE(toastShows(box, QStringLiteral("The picture could not be inserted")));
    EXPECT_FALSE(hasPicture());
    box->slotPluginCopyImageFinish(chat.chatId, png, 0, QStringLiteral("png"));
    EXPECT_TRUE(testsupport::pumpUntil(hasPicture)) << "written off the main thread, then inserted";
}

} // namespace editboxpluginstest

namespace editboxpagestest {

// What the box hands the reception page: the chat font with both colours, and F1 to F3.
TEST_F(ReceptionEditBoxTest, TheReceptionPageHearsTheFontAndTheFunctionKeys)
{
    CefSetting engine = CefCommon::Instance()->GetCefSetting();
    engine.SetHomeDomain(QStringLiteral("zorvan.com"));
    CefCommon::Instance()->SetCefSetting(engine);
    testsupport::RecordingWebWidget page;
    VORQBrowser::Instance()->SetCefViewMap(QStringLiteral("reception_frame_webview"), &page);
    const auto lastOfType = [&page](const std::string& type) {
        Json::Value found;
        for (const Json::Value& push : page.pushes())
            if (push["type"].asString() == type)
                found = push;
        return found;
    };
    ReceptionEditBoxWidget* box = makeBox(open("page1"));
    storeFontInfo(R"({"size":18,"bold":1,"customer":{"zavedRgb":"#f33b50"},"waiter":{"zavedRgb":"#3768fa"}})");
    box->updateFontInfo(QStringLiteral("recept"));
    const Json::Value font = lastOfType("update_user")["body"]["font"];
    EXPECT_EQ(18, font["fontSize"].asInt());
    EXPECT_TRUE(font["fontBold"].asBool());
    EXPECT_EQ("#f33b50", font["fontCustomerZaved"].asString());
    EXPECT_EQ("#3768fa", font["fontWaiterZaved"].asString());
    EXPECT_EQ("#000000ff", font["fontZaved"].asString());

    QTest::keyClick(box->textEdit(), Qt::Key_F2);
    const Json::Value key = lastOfType("key_event")["body"];
    EXPECT_EQ("F2", key["key"].asString());
    EXPECT_EQ(0, key["ctrl"].asInt());
    // With Shift the key is the text edit's.
    const std::size_t before = page.pushes().size();
    QTest::keyClick(box->textEdit(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(before, page.pushes().size());
    VORQBrowser::Instance()->SetCefViewMap(QStringLiteral("reception_frame_webview"), nullptr);
}

} // namespace editboxpagestest
