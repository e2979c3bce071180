// The real workbench program, started as an agent starts it against the stand-in of
// this process and driven through the X server as a person drives it: each step waits
// for what the screen and the stand-in show, takes a screenshot and checks its colours.
#include "E2eFixture.h"

#include "agent/AgentKit.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using e2e::kCustomerBubble;
using e2e::kLeftBar;
using e2e::kLoginButton;
using e2e::kMainMinimum;
using e2e::kReceptionPage;
using e2e::kWaitingPill;
using e2e::packetsNamed;
using e2e::packetsOf;

// The colours the steps look for besides the shared ones, from the skin
// (modules/vorq_ui_base/resources): the login window's left frame and right side
// (css/default/login.css, #leftFrame and #rightFrame) and the login error's text
// (css/default/login.css, QLabel#loginErrorLabel).
const QColor kLoginFrame(0x2F, 0x54, 0xEB);
const QColor kLoginSide(0xFF, 0xFF, 0xFF);
const QColor kLoginError(0xF5, 0x3F, 0x3F);
// The session list's selected row (modules/vorq_ui/reception/session/tree/SessionCell.cpp).
const QColor kSelectedRow(0xE1, 0xE2, 0xE5);
// Where the message area's page, the program's reception package, is: the chat's web view
// among the others (the plug-in column's tabs).
const char kReceptionPageUrl[] = "/receptionHtml/index.html";
// The agent's own message bubble (webpages/common/chat.css, .row.right .bubble).
const QColor kAgentBubble(0xCF, 0xE4, 0xFF);
// The pill of a business tag of level "1" and of level "2", outline and text, on the customer
// card (modules/vorq_ui/reception/chat/ReceptionChatUserWidget.cpp, the tag area).
const QColor kTagOneText(0x37, 0x68, 0xFA);
const QColor kTagTwoOutline(0xFD, 0xB1, 0xB3);
const QColor kTagTwoText(0xF3, 0x3B, 0x50);
// The stand-in's second business tag (devserver/handlers/WaiterToolHandlers.cpp,
// listTagsForMark: "售后跟进" of level 2).
const char kSecondTagKey[] = "2";
// The "transfer" and "remarks transfer" texts of a hovered row of the transfer dialog
// (modules/vorq_ui/reception/transfer/TransferCell.cpp, kButtonText).
const QColor kTransferButtonText(0x37, 0x68, 0xFA);
// The colleague of the day's organisation the consultation goes to (tools/agent, dayScript).
const char kColleague[] = "colleague01";
const char kColleagueGroupKey[] = "11";
// The tip a chat shows after a transfer (webpages/common/chat.css, .tip-text).
const QColor kTransferTip(0xE9, 0xEC, 0xEF);
// The team's quick phrase of the day (tools/agent, dayScript) and its group.
const char kTeamPhrase[] = "您可以这样查看订单号：";
const char kTeamPhraseKey[] = "602";
const char kTeamGroupKey[] = "501";
// The agent's own phrase of the day, in the personal tab.
const char kPersonalPhraseKey[] = "801";
const char kPersonalGroupKey[] = "701";
// The head of the stand-in's day pages (devserver/handlers/DayPageHandlers.cpp, header).
const QColor kDayPageHead(0x2F, 0x54, 0xEB);
// The main window's size at 100 %; the program scales it by the screen's width.
const QSize kMainSize(1564, 820);

// Whether the size is the one at 100 % scaled by the factor, each side rounded apart.
bool isScaled(const QSize& size, const QSize& base, double factor)
{
    return qAbs(size.width() - base.width() * factor) <= 1 && qAbs(size.height() - base.height() * factor) <= 1;
}

// The agent's messages that reached the stand-in with the text (spaces around it aside).
std::size_t sentTexts(const devserver::DevServer& standIn, const QString& text)
{
    std::size_t count = 0;
    for (const Json::Value& packet : standIn.received())
        count += packet["type"].asString() == "chat_message" && packet["body"]["type"].asString() == "text" &&
                 QString::fromStdString(packet["body"]["content"].asString()).trimmed() == text;
    return count;
}

// The centres of the runs of columns in the rectangle holding a pixel of the colour, left
// to right; runs closer than the gap are one (the words of one text).
std::vector<QPoint> runsOf(const QImage& image, const QRect& rect, const QColor& colour, int gap)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        if (e2e::shareOf(image, QRect(x, rect.top(), 1, rect.height()), colour, 24) == 0)
            continue;
        if (!runs.empty() && x - runs.back().second <= gap)
            runs.back().second = x;
        else
            runs.emplace_back(x, x);
    }
    std::vector<QPoint> centres;
    for (const auto& [first, last] : runs)
        centres.emplace_back((first + last) / 2, rect.center().y());
    return centres;
}

class WorkbenchE2e : public e2e::E2eFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(E2eFixture::SetUp());
        ASSERT_TRUE(run->start()) << "the program's probe did not answer";
    }

    // Step 1: the login window mapped at its size, with the keyboard focus.
    QRect loginWindowShown(const QString& shot)
    {
        const QRect rect = loginWindowPlaced();
        if (rect.isEmpty())
            return rect;
        EXPECT_TRUE(isScaled(rect.size(), e2e::kLoginSize, scale)) << rect.width() << " x " << rect.height();
        // The button the agent presses is in the skin's accent.
        const QRect button = e2e::rectOf(run->probe().widget(QStringLiteral("loginButton")));
        checkShot(shot, rect, {{rect, kLoginFrame, 0.35}, {rect, kLoginSide, 0.3}, {button, kLoginButton, 0.6}});
        return rect;
    }

    // The probe's request of a script in the chat's page.
    static QJsonObject pageRequest()
    {
        return QJsonObject{{QStringLiteral("op"), QStringLiteral("js")},
                           {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                           {QStringLiteral("url"), QString::fromLatin1(kReceptionPageUrl)}};
    }

    // Runs the script in the chat's page, the view described with the script's "result".
    QJsonObject pageScript(const QString& script)
    {
        QJsonObject request = pageRequest();
        request[QStringLiteral("script")] = script;
        return run->probe().ask(request);
    }

    // The quick-reply panel's row shown; its group, when folded, opened as the agent opens it.
    bool rowShown(const char* rowKey, const char* groupKey)
    {
        const auto row = [this](const char* key) {
            return run->probe().row(QString::fromLatin1(key), QStringLiteral("QRTree"));
        };
        if (row(rowKey).value(QStringLiteral("visible")).toBool())
            return true;
        const QJsonObject group = row(groupKey);
        if (group.value(QStringLiteral("visible")).toBool())
            e2e::click(e2e::rectOf(group).center());
        return false;
    }

    // Step 7: the quit, the dialog's screenshot taken; nothing logged out before it.
    void quitFromTheMainWindow(bool noteOpen = false)
    {
        EXPECT_EQ(0u, packetsOf(standIn, "out")) << "logged out before the quit";
        quit(QStringLiteral("7-quit-dialog"), noteOpen);
    }
};

TEST_F(WorkbenchE2e, AConsultationFromTheLoginToTheQuit)
{
    const QRect login = loginWindowShown(QStringLiteral("1-login"));
    ASSERT_FALSE(login.isEmpty());

    ASSERT_TRUE(logIn(QStringLiteral("Agent01"), QStringLiteral("any-password")));
    const QRect main = mainWindowShown(1);
    ASSERT_FALSE(main.isEmpty());
    const Json::Value auth = [&] {
        for (const Json::Value& packet : standIn.received())
            if (packet["type"].asString() == "auth")
                return packet;
        return Json::Value();
    }();
    EXPECT_EQ(QStringLiteral("agent01"), QString::fromStdString(auth["from"]["pin"].asString()).toLower());
    // At its default size, each side falling to the minimum where the screen is smaller.
    const QSize screen = e2e::grabScreen().size();
    const QSize preferred(qRound(kMainSize.width() * scale), qRound(kMainSize.height() * scale));
    const QSize expected(preferred.width() > screen.width() ? kMainMinimum.width() : kMainSize.width(),
                         preferred.height() > screen.height() ? kMainMinimum.height() : kMainSize.height());
    EXPECT_TRUE(isScaled(main.size(), expected, scale)) << main.width() << " x " << main.height();
    EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(main)) << "the main window leaves the screen";
    // The engine runs without the GPU: its pages are painted into the window's own buffer,
    // not composed with the whole window through OpenGL at every repaint.
    const QJsonObject process = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("process")}});
    EXPECT_EQ("software", process.value(QStringLiteral("sceneGraph")).toString().toStdString());
    // Nor does it start an OpenGL driver, which nothing of it draws with: the engine's start
    // alone made a share context, and with it the software driver's dozen threads.
    QStringList glThreads;
    for (long long pid : run->leftovers()) {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : QString();
            if (name.startsWith(QLatin1String("llvmpipe")))
                glThreads.append(name);
        }
    }
    EXPECT_TRUE(glThreads.isEmpty()) << glThreads.join(QLatin1Char(' ')).toStdString();
    // The window opened without waiting for the merchant, whose id a first login learns
    // only once the window started the session: the assistant's status (asked by the login
    // and by the left bar) goes with the stand-in's merchant
    // (devserver/handlers/WaiterHandlers.cpp), never without one.
    const auto statusQueries = [&] {
        std::vector<std::string> venders;
        for (const Json::Value& body : testsupport::gatewayBodies(standIn, "talloFlowEngineHttpExecute2"))
            if (body["sceneId"].asString() == "checkVelmor6OpenStatus")
                venders.push_back(body["params"]["venderId"].asString());
        return venders;
    };
    ASSERT_TRUE(step("assistant status asked", [&] { return !statusQueries().empty(); }));
    for (const std::string& vender : statusQueries())
        EXPECT_EQ("10001", vender);
    // The day's three consultations waiting in the session list, once the login's sync
    // brought them.
    QRect rows[3];
    ASSERT_TRUE(step("consultations listed", [&] {
        for (int i = 0; i < 3; ++i) {
            const QJsonObject row =
                run->probe().row(QString::fromStdString(agent::consultationID("cust" + std::to_string(i + 1))));
            rows[i] = row.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(row) : QRect();
            if (rows[i].isEmpty())
                return false;
        }
        return true;
    }));
    // The start-up pull's exam over the list, put off as an agent does before the first reply.
    ASSERT_TRUE(examPutOff(QStringLiteral("2-exam")));
    const QRect leftBar = e2e::rectOf(run->probe().widget(QString(), QString(), QStringLiteral("vorq::MainLeftBar")));
    checkShot(QStringLiteral("2-main-window"), main,
              {{leftBar, kLeftBar, 0.5},
               {rows[0], kWaitingPill, 0.015},
               {rows[1], kWaitingPill, 0.015},
               {rows[2], kWaitingPill, 0.015}});

    // Step 3: cust1's row clicked, its chat opens: the chat head names cust1, and the row,
    // the pointer gone from it, is the selected one.
    // A consultation's first page is asked for by time through the gateway.
    const std::size_t histories = testsupport::gatewayBodies(standIn, "queryLastLogs").size();
    e2e::click(rows[0].center());
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(main.center().x()), QString::number(main.bottom() - 5)});
    QJsonObject head;
    ASSERT_TRUE(step("chat head", [&] {
        head = run->probe().widget(QString(), QStringLiteral("cust1"), QStringLiteral("QLabel"));
        return head.value(QStringLiteral("visible")).toBool() &&
               head.value(QStringLiteral("window")).toString() == QLatin1String("MainWindow");
    }));
    EXPECT_GT(e2e::rectOf(head).left(), rows[0].right()) << "the name is not in the chat beside the list";
    ASSERT_TRUE(step("first-page pull", [&] { return e2e::firstPageAsked(standIn, "cust1", histories); }));
    // The message area shows the reception page of the program's own package.
    QJsonObject page;
    ASSERT_TRUE(step("reception page", [&] {
        page = pageScript(QStringLiteral("location.href"));
        return page.value(QStringLiteral("result")).toString().endsWith(QLatin1String(kReceptionPageUrl));
    }));
    // The customer writes; the page shows the message.
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust1", "cust1-news", "有消息了吗？"));
    ASSERT_TRUE(step("customer message shown", [&] {
        const QJsonObject text = pageScript(e2e::kPageText);
        return text.value(QStringLiteral("result")).toString().contains(QStringLiteral("有消息了吗？"));
    }));
    // Painted a moment after it is in the page: the customer's white bubble on the page.
    const QRect messages = e2e::rectOf(page);
    ASSERT_TRUE(step("customer message painted",
                     [&] { return e2e::shareOf(e2e::grabScreen(), messages, kCustomerBubble) >= 0.01; }));
    // What cust1 wrote before the agent came (the day's history): a text with an emoji, an
    // order card, a picture, each drawn as its kind, the pictures loaded.
    ASSERT_TRUE(step("history shown", [&] {
        const QString kinds = pageScript(QStringLiteral("Array.from(document.querySelectorAll('.row.left'))"
                                                        ".map(r => r.getAttribute('data-kind')).join(' ')"))
                                  .value(QStringLiteral("result"))
                                  .toString();
        const bool loaded = pageScript(QStringLiteral("document.querySelectorAll('.row.left img.emoji').length > 0 && "
                                                      "document.querySelectorAll('.row.left img.thumb').length > 0 && "
                                                      "Array.from(document.querySelectorAll('.row.left img'))"
                                                      ".every(i => i.complete && i.naturalWidth > 0)"))
                                .value(QStringLiteral("result"))
                                .toBool();
        return loaded && kinds.contains(QLatin1String("card")) && kinds.contains(QLatin1String("image")) &&
               kinds.contains(QLatin1String("text"));
    }));
    EXPECT_TRUE(pageScript(e2e::kPageText)
                    .value(QStringLiteral("result"))
                    .toString()
                    .contains(QStringLiteral("订单 20261224-1041")));
    // The plug-in column's customer assistant, the stand-in's page on a host of the home
    // domain, told by the workbench that cust1's chat is open, shows cust1's card with its
    // tags and orders, under its blue head (devserver/handlers/DayPageHandlers.cpp).
    QJsonObject assistant;
    ASSERT_TRUE(step("customer assistant", [&] {
        assistant = run->probe().ask(QJsonObject{
            {QStringLiteral("op"), QStringLiteral("js")},
            {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
            {QStringLiteral("url"), QStringLiteral("/day/assistant")},
            {QStringLiteral("script"), QStringLiteral("(document.body.dataset.told || '') + '|' + "
                                                      "Array.from(document.querySelectorAll('.customer'))"
                                                      ".filter(c => !c.hidden).map(c => c.innerText).join('|')")}});
        const QString card = assistant.value(QStringLiteral("result")).toString();
        return card.startsWith(QLatin1String("cust1|")) && card.contains(QStringLiteral("林伟")) &&
               card.contains(QStringLiteral("物流延误")) && card.contains(QLatin1String("20261224-1041")) &&
               card.contains(QStringLiteral("待付款")) &&
               assistant.value(QStringLiteral("visible")).toBool();
    })) << QJsonDocument(assistant).toJson(QJsonDocument::Compact).toStdString();
    const QRect column = e2e::rectOf(assistant);
    ASSERT_TRUE(step("customer assistant painted",
                     [&] { return e2e::shareOf(e2e::grabScreen(), column, kDayPageHead) >= 0.02; }));
    checkShot(QStringLiteral("3-chat"), main,
              {{rows[0], kSelectedRow, 0.5},
               {messages, kReceptionPage, 0.5},
               {messages, kCustomerBubble, 0.01},
               {column, kDayPageHead, 0.02}});

    // Step 4: the agent's own phrases are in the quick-reply panel's personal tab; the team's
    // phrase clicked lands in the input box with its picture; Enter sends it, the stand-in
    // takes it and the page shows it as the agent's.
    ASSERT_TRUE(clickWhenShown("personal tab", QString(), QString::fromUtf8("个人"), QStringLiteral("QPushButton")));
    ASSERT_TRUE(step("personal phrase listed", [&] { return rowShown(kPersonalPhraseKey, kPersonalGroupKey); }));
    checkShot(QStringLiteral("4-personal-phrases"), main, {{messages, kReceptionPage, 0.4}});
    ASSERT_TRUE(clickWhenShown("team tab", QString(), QString::fromUtf8("团队"), QStringLiteral("QPushButton")));
    const QString phrase = QString::fromUtf8(kTeamPhrase);
    ASSERT_TRUE(step("team phrase listed", [&] { return rowShown(kTeamPhraseKey, kTeamGroupKey); }));
    e2e::click(e2e::rectOf(run->probe().row(QString::fromLatin1(kTeamPhraseKey), QStringLiteral("QRTree"))).center());
    // The pointer off the row, so that the picture's preview closes.
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(main.center().x()), QString::number(main.bottom() - 5)});
    QJsonObject input;
    ASSERT_TRUE(step("phrase in the input box", [&] {
        input = run->probe().widget(QStringLiteral("TextEditBackZaved"));
        // The phrase's picture, fetched by the workbench, follows it as an object in the text.
        const QString text = input.value(QStringLiteral("text")).toString();
        return text.startsWith(phrase) && QString(text).remove(QChar::ObjectReplacementCharacter).trimmed() == phrase &&
               text.contains(QChar::ObjectReplacementCharacter) && input.value(QStringLiteral("focus")).toBool();
    })) << input.value(QStringLiteral("text")).toString().toStdString();
    EXPECT_EQ(0u, sentTexts(standIn, phrase)) << "sent before the Enter";
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("phrase sent", [&] { return sentTexts(standIn, phrase) == 1; }));
    ASSERT_TRUE(step("input box emptied", [&] {
        const QJsonObject box = run->probe().widget(QStringLiteral("TextEditBackZaved"));
        return box.value(QStringLiteral("found")).toBool() && box.value(QStringLiteral("text")).toString().isEmpty();
    }));
    // Acknowledged: the page shows it as the agent's own, past "sending" (webpages/common/messages.js).
    ASSERT_TRUE(step("phrase acknowledged", [&] {
        const QJsonObject shown = pageScript(
            QStringLiteral("Array.from(document.querySelectorAll("
                           "'.row.right[data-state=\"sent\"] .bubble, .row.right[data-state=\"read\"] .bubble'))"
                           ".map(b => b.innerText).join('\\n')"));
        return shown.value(QStringLiteral("result")).toString().contains(phrase);
    }));
    ASSERT_TRUE(step("phrase painted",
                     [&] { return e2e::shareOf(e2e::grabScreen(), messages, kAgentBubble) >= 0.005; }));
    // The emptied input box in its white (css/default/chatInput.css, QTextEdit#TextEditBackZaved).
    checkShot(QStringLiteral("4-quick-reply"), main,
              {{messages, kReceptionPage, 0.4},
               {messages, kAgentBubble, 0.005},
               {e2e::rectOf(input), QColor(Qt::white), 0.5}});
    EXPECT_EQ(1u, sentTexts(standIn, phrase)) << "sent more than once";

    // The emoji picker: the first classic emoji clicked goes into the input box as its
    // picture; with words typed after it, Enter sends its code, which the bubble shows as
    // the picture again, never as the code.
    ASSERT_TRUE(clickWhenShown("emoji button", QStringLiteral("SelectFace")));
    // An emoji of the picker's classic tab (the quick ones above the input box are items
    // too, and the server's MIRT tab, which the picker may show first or switch to as its
    // emoji arrive, inserts no code), clicked once its place rests; clicked again only when
    // a while passed without it reaching the input box.
    const auto inPicker = [&](QJsonObject request) {
        request[QStringLiteral("op")] = QStringLiteral("widget");
        request[QStringLiteral("window")] = QStringLiteral("vorq::EmojiMainWidget");
        return run->probe().ask(request);
    };
    QRect faceRect;
    // The picker's button was the last click.
    QElapsedTimer sinceClick;
    sinceClick.start();
    ASSERT_TRUE(step("emoji in the input box", [&] {
        const QJsonObject box = run->probe().widget(QStringLiteral("TextEditBackZaved"));
        if (box.value(QStringLiteral("text")).toString().contains(QChar::ObjectReplacementCharacter))
            return box.value(QStringLiteral("focus")).toBool();
        if (sinceClick.isValid() && sinceClick.elapsed() < testsupport::slowed(3000))
            return false;
        if (windowOfClass(QStringLiteral("vorq::EmojiMainWidget")).isEmpty()) {
            // The picker closed without the emoji: opened again.
            const QRect button = e2e::rectOf(run->probe().widget(QStringLiteral("SelectFace")));
            if (!button.isEmpty())
                e2e::click(button.center());
            sinceClick.start();
            return false;
        }
        if (!inPicker({{QStringLiteral("class"), QStringLiteral("vorq::ClassicEmojiWidget")}})
                 .value(QStringLiteral("visible"))
                 .toBool()) {
            const QJsonObject tab = inPicker({{QStringLiteral("text"), QString::fromUtf8("经典")}});
            if (tab.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(tab).isEmpty())
                e2e::click(e2e::rectOf(tab).center());
            faceRect = QRect();
            return false;
        }
        // One wholly in sight in the picker's scrolled list, its middle inside the list's view.
        const QJsonObject face =
            inPicker({{QStringLiteral("class"), QStringLiteral("vorq::EmojiItem")}, {QStringLiteral("inSight"), true}});
        const QRect list = e2e::rectOf(inPicker({{QStringLiteral("name"), QStringLiteral("scrollArea")}}));
        const QRect before = faceRect;
        faceRect = face.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(face) : QRect();
        if (!faceRect.isEmpty() && faceRect == before && list.contains(faceRect.center())) {
            e2e::click(faceRect.center());
            sinceClick.start();
        }
        return false;
    }));
    e2e::typeText(QStringLiteral(" Let me check"));
    const auto emojiSent = [&] {
        for (const Json::Value& packet : standIn.received()) {
            if (packet["type"].asString() != "chat_message" || !packet["body"].isObject())
                continue;
            const QString content = QString::fromStdString(packet["body"]["content"].asString());
            if (content.contains(QRegularExpression(QStringLiteral("^#E-[a-z][0-9][0-9] Let me check$"))))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(step("emoji text typed", [&] {
        return run->probe()
            .widget(QStringLiteral("TextEditBackZaved"))
            .value(QStringLiteral("text"))
            .toString()
            .endsWith(QLatin1String("Let me check"));
    }));
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("emoji sent", emojiSent));
    // The bubble on the screen once it shows the picture and the list has scrolled to it.
    const QString lastOwn = QStringLiteral("Array.from(document.querySelectorAll('.row.right .bubble')).pop()");
    QRect emojiBubble;
    ASSERT_TRUE(step("emoji shown as its picture", [&] {
        const bool picture =
            pageScript(QStringLiteral("(() => { const bubble = %1; if (!bubble) return false; "
                                      "const faces = bubble.querySelectorAll('img.emoji'); "
                                      "return faces.length === 1 && faces[0].complete && faces[0].naturalWidth > 0 && "
                                      "bubble.innerText.trim() === 'Let me check'; })()")
                           .arg(lastOwn))
                .value(QStringLiteral("result"))
                .toBool();
        emojiBubble = elementOnScreen(pageRequest(), lastOwn);
        return picture && e2e::shareOf(e2e::grabScreen(), emojiBubble, kAgentBubble) >= 0.3;
    }));
    checkShot(QStringLiteral("4-emoji"), main, {{messages, kReceptionPage, 0.4}, {emojiBubble, kAgentBubble, 0.3}});

    // Step 5: the business tag on the customer card (the day's first tag, or the dashed
    // "business" while the pointer is on the card) opens the tag popup; the second tag
    // picked, the stand-in is asked once to mark cust1 and the card shows its pill.
    QRect tagArea;
    ASSERT_TRUE(step("tag area", [&] {
        const QJsonObject area = run->probe().widget(QStringLiteral("BizTagAreaWidget"));
        tagArea = area.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(area) : QRect();
        if (tagArea.width() > 4)
            return true;
        const QRect card =
            e2e::rectOf(run->probe().widget(QString(), QString(), QStringLiteral("vorq::ReceptionChatUserWidget")));
        if (!card.isEmpty())
            e2e::xdotool({QStringLiteral("mousemove"), QString::number(card.center().x()),
                          QString::number(card.center().y())});
        return false;
    }));
    EXPECT_LT(e2e::shareOf(e2e::grabScreen(), tagArea, kTagTwoText), 0.01) << "the second tag before it was picked";
    EXPECT_EQ(0, standIn.gatewayCalls("addMark"));
    e2e::click(tagArea.center());
    QJsonObject tagRow;
    ASSERT_TRUE(step("tag popup", [&] {
        tagRow = run->probe().row(QString::fromLatin1(kSecondTagKey), QString(), QStringLiteral("BizTagWidget"));
        return tagRow.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(tagRow).isEmpty();
    }));
    e2e::click(e2e::rectOf(tagRow).center());
    ASSERT_TRUE(step("mark asked", [&] { return standIn.gatewayCalls("addMark") >= 1; }));
    ASSERT_TRUE(step("tag popup closed", [&] { return run->probe().window(QStringLiteral("BizTagWidget")).isEmpty(); }));
    // The pointer off the card, so that the pill is all that is drawn there.
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(main.center().x()), QString::number(main.bottom() - 5)});
    ASSERT_TRUE(step("tag pill", [&] {
        const QJsonObject area = run->probe().widget(QStringLiteral("BizTagAreaWidget"));
        tagArea = e2e::rectOf(area);
        const QImage screen = e2e::grabScreen();
        return e2e::shareOf(screen, tagArea, kTagTwoText) >= 0.02 && e2e::shareOf(screen, tagArea, kTagOneText) == 0;
    }));
    checkShot(QStringLiteral("5-tag"), main,
              {{tagArea, kTagTwoText, 0.02}, {tagArea, kTagTwoOutline, 0.04}, {messages, kReceptionPage, 0.4}});
    EXPECT_EQ(1, standIn.gatewayCalls("addMark")) << "marked more than once";

    // Step 6: the chat head's transfer button opens the transfer dialog on "Person"; with the
    // organisation's group open, "transfer" on the colleague's row hands cust1 over. The
    // stand-in's answer is recorded as it leaves.
    const devserver::PacketHandler transfer = standIn.handlerOf("chat_transfer_partern");
    ASSERT_TRUE(transfer);
    auto transferCodes = std::make_shared<std::vector<int>>();
    auto transferMutex = std::make_shared<std::mutex>();
    standIn.handle("chat_transfer_partern", [transfer, transferCodes, transferMutex](const Json::Value& request) {
        const devserver::Reply reply = transfer(request);
        std::lock_guard<std::mutex> lock(*transferMutex);
        transferCodes->push_back(reply.packets.empty() ? -1 : reply.packets.front()["body"]["code"].asInt());
        return reply;
    });
    ASSERT_TRUE(clickWhenShown("transfer button", QStringLiteral("RelayBtn")));
    // The organisation's group ("售后组", key 11 in the day) and its agents under it,
    // colleague01 first; the agents' rows carry no key of their own, so the colleague is
    // the row after the group's.
    QJsonObject colleague;
    bool groupOpened = false;
    QJsonArray dialogRows;
    ASSERT_TRUE(step("colleague listed", [&] {
        dialogRows = run->probe().rows(QStringLiteral("vorq::TransferDialog"));
        if (dialogRows.isEmpty() ||
            dialogRows.first().toObject().value(QStringLiteral("key")).toString() != QLatin1String(kColleagueGroupKey))
            return false;
        if (dialogRows.size() >= 2 && dialogRows.at(1).toObject().value(QStringLiteral("visible")).toBool()) {
            colleague = dialogRows.at(1).toObject();
            return true;
        }
        // The group folded: opened once, as the agent opens it.
        if (!groupOpened) {
            e2e::click(e2e::rectOf(dialogRows.first().toObject()).center());
            groupOpened = true;
        }
        return false;
    })) << QJsonDocument(dialogRows).toJson(QJsonDocument::Compact).toStdString();
    // The pointer on the row's name: the row is drawn hovered, with its two buttons, the
    // "transfer" one left of "remarks transfer".
    const QRect colleagueRow = e2e::rectOf(colleague);
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(colleagueRow.left() + colleagueRow.width() / 4),
                  QString::number(colleagueRow.center().y())});
    QPoint transferAt;
    ASSERT_TRUE(step("transfer buttons", [&] {
        const QRect right(colleagueRow.center().x(), colleagueRow.top(), colleagueRow.width() / 2,
                          colleagueRow.height());
        const std::vector<QPoint> texts = runsOf(e2e::grabScreen(), right, kTransferButtonText, qRound(8 * scale));
        if (texts.size() != 2)
            return false;
        transferAt = texts.front();
        return true;
    }));
    EXPECT_EQ(0u, packetsOf(standIn, "chat_transfer_partern")) << "sent before the click";
    e2e::click(transferAt);
    ASSERT_TRUE(step("transfer packet", [&] { return packetsOf(standIn, "chat_transfer_partern") >= 1; }));
    const Json::Value transferBody = packetsNamed(standIn, "chat_transfer_partern").front()["body"];
    EXPECT_EQ(kColleague, transferBody["waiter"].asString());
    EXPECT_EQ("cust1", transferBody["customer"].asString());
    ASSERT_TRUE(step("dialog closed", [&] { return windowOfClass(QStringLiteral("vorq::TransferDialog")).isEmpty(); }));
    {
        std::lock_guard<std::mutex> lock(*transferMutex);
        EXPECT_EQ(std::vector<int>{1}, *transferCodes);
    }
    // The chat tells the agent that the customer went to the colleague, in the page's tip.
    const QString transferred = QStringLiteral("你已将客户成功转给其他同事！");
    ASSERT_TRUE(step("transfer tip shown", [&] {
        const QJsonObject text = pageScript(QStringLiteral(
            "Array.from(document.querySelectorAll('.row.tip .tip-text')).map(t => t.innerText).join('\\n')"));
        return text.value(QStringLiteral("result")).toString().contains(transferred);
    }));
    // The tip's grey on the page (webpages/common/chat.css, .tip-text).
    ASSERT_TRUE(step("transfer tip painted",
                     [&] { return e2e::shareOf(e2e::grabScreen(), messages, kTransferTip) >= 0.003; }));
    // Handed over, cust1 leaves the list of current consultations; the other two stay.
    const auto listed = [&](const char* pin) {
        const QJsonObject row = run->probe().row(QString::fromStdString(agent::consultationID(pin)));
        return row.value(QStringLiteral("found")).toBool();
    };
    ASSERT_TRUE(step("cust1 left the list", [&] { return !listed("cust1") && listed("cust2") && listed("cust3"); }));
    checkShot(QStringLiteral("6-transfer"), main,
              {{messages, kReceptionPage, 0.4}, {messages, kTransferTip, 0.003}, {leftBar, kLeftBar, 0.5}});
    EXPECT_EQ(1u, packetsOf(standIn, "chat_transfer_partern")) << "transferred more than once";

    // The left bar's server pages, each the stand-in's styled page under its blue head,
    // never an error or a blank page: the data centre, the to-do board, the applications.
    struct Page
    {
        const char* button; // the left bar's entry
        const char* path;
        const char* content;
        const char* shot;
    };
    const Page pages[] = {
        {"LeftbarData", "/day/data", "今日接待", "8-data"},
        {"LeftbarTodo", "/day/todo", "待处理", "9-todo"},
        {"LeftbarApp", "/day/applications", "物流跟踪", "10-applications"},
    };
    for (const Page& shown : pages) {
        SCOPED_TRACE(shown.path);
        ASSERT_TRUE(clickWhenShown(QString::fromLatin1(shown.shot) + " button", QString::fromLatin1(shown.button)));
        QJsonObject view;
        ASSERT_TRUE(step(QString::fromLatin1(shown.shot), [&] {
            view = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("js")},
                                                {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                                {QStringLiteral("url"), QString::fromLatin1(shown.path)},
                                                {QStringLiteral("script"), e2e::kPageText}});
            const QRect rect = e2e::rectOf(view);
            return view.value(QStringLiteral("visible")).toBool() && main.contains(rect) &&
                   view.value(QStringLiteral("result")).toString().contains(QString::fromUtf8(shown.content)) &&
                   e2e::shareOf(e2e::grabScreen(), rect, kDayPageHead) >= 0.005;
        })) << QJsonDocument(view).toJson(QJsonDocument::Compact).toStdString();
        checkShot(QString::fromLatin1(shown.shot), main, {{e2e::rectOf(view), kDayPageHead, 0.005}});
    }

    // The menu's "feedback" (its fourth entry, taken with the keys) opens the feedback
    // service's form, the stand-in's page; Escape closes it.
    ASSERT_TRUE(clickWhenShown("menu button", QStringLiteral("Setting")));
    ASSERT_TRUE(step("menu shown", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    for (int i = 0; i < 4; ++i)
        e2e::pressKey(QStringLiteral("Down"));
    e2e::pressKey(QStringLiteral("Return"));
    QJsonObject feedback;
    ASSERT_TRUE(step("feedback form", [&] {
        feedback = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("js")},
                                                {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                                {QStringLiteral("url"), QStringLiteral("dsCode=")},
                                                {QStringLiteral("script"), e2e::kPageText}});
        const QRect rect = e2e::rectOf(feedback);
        return feedback.value(QStringLiteral("visible")).toBool() &&
               feedback.value(QStringLiteral("result")).toString().contains(QStringLiteral("告诉我们哪里需要改进")) &&
               e2e::shareOf(e2e::grabScreen(), rect, kDayPageHead) >= 0.005;
    })) << QJsonDocument(feedback).toJson(QJsonDocument::Compact).toStdString();
    checkShot(QStringLiteral("11-feedback"), QRect(QPoint(0, 0), e2e::grabScreen().size()),
              {{e2e::rectOf(feedback), kDayPageHead, 0.005}});
    e2e::pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("feedback closed", [&] { return windowOfClass(QStringLiteral("vorq::FeedBackDialog")).isEmpty(); }));

    quitFromTheMainWindow();
}

TEST_F(WorkbenchE2e, ALoginTheStandInRefusesShowsItsTextAndTheNextGoesThrough)
{
    // The first login is refused with -87; the stand-in's own answer takes the next.
    const devserver::PacketHandler accept = standIn.handlerOf("auth");
    auto refusals = std::make_shared<std::atomic<int>>(0);
    standIn.handle("auth", [accept, refusals](const Json::Value& request) {
        if ((*refusals)++ == 0)
            return devserver::Reply::failure(-87, "The login timed out, please try again", "auth_result");
        return accept(request);
    });
    ASSERT_FALSE(loginWindowShown(QStringLiteral("refused-1-login")).isEmpty());
    ASSERT_TRUE(logIn(QStringLiteral("Agent01"), QStringLiteral("first-try")));
    QJsonObject error;
    ASSERT_TRUE(step("refusal shown", [&] {
        error = run->probe().widget(QStringLiteral("loginErrorLabel"));
        return error.value(QStringLiteral("visible")).toBool();
    }));
    // The program's words for the code, the server's below them.
    EXPECT_EQ("登录超时\n服务器：The login timed out, please try again", error.value(QStringLiteral("text")).toString().toStdString());
    const QRect login = e2e::rectOf(run->probe().window(QStringLiteral("LoginDlg")));
    checkShot(QStringLiteral("refused-2-error"), login, {{e2e::rectOf(error), kLoginError, 0.01}});

    ASSERT_TRUE(logIn(QStringLiteral("Agent01"), QStringLiteral("second-try")));
    ASSERT_FALSE(mainWindowShown(2).isEmpty());
    ASSERT_TRUE(examPutOff());
    EXPECT_EQ(2, *refusals);
    // The agent reads the new-feature note as the quit comes: the quit dialog's confirm
    // still ends the program.
    ASSERT_TRUE(newFeatureNoteHeld());
    quitFromTheMainWindow(true);
}

} // namespace
