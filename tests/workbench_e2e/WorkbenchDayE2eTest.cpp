// The rest of the agent's day in the real workbench program, driven through the X server
// as a person drives it: the list's layout and the loading of the last hours'
// consultations chosen and found again at the next start, a customer's picture opened in
// the viewer, a picture pasted and sent, a colleague's and a group's chat, a to-do, a
// report, an order urged, the tray's unread list and a screenshot with a rectangle drawn
// on it. Each step waits for what the screen and the stand-in show and takes a screenshot.
#include "E2eFixture.h"

#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/StandIn.h"
#include "common/StatusNotifierHost.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QColor>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScreen>

#include <string>
#include <vector>

// Named, for it shares a unity batch with the other e2e files.
namespace day_e2e {

using e2e::kLeftBar;
using e2e::kReceptionPage;
using e2e::packetsNamed;

// The session setting the settings page writes for "load the consultations of the last 8
// hours" (modules/vorq_ui/setting/SettingHandle.cpp), in ms.
const char kRestoreKey[] = "RESTORE_RECENT_CONSULTATION_DURATION";
const long long kRecentConsultationMs = 28800000;
// The program speaks Chinese: the settings' "Reception Settings" entry and the two answers
// to "Historical Consultation Loading".
const char kReceptionSettings[] = "接待设置";
const char kLoadRecent[] = "程序启动时加载最近8小时的咨询";
// The agent's own message bubble (webpages/common/chat.css, .row.right .bubble).
const QColor kAgentBubble(0xCF, 0xE4, 0xFF);
// The box of the customer's photo of the parcel (devserver/handlers/DayPageHandlers.cpp).
const QColor kCardboard(0xC8, 0x95, 0x5A);
// The picture the agent pastes.
const QColor kPasted(0x2E, 0x8B, 0x57);
// The day's colleague among the contacts and its customer group (tools/agent, dayScript),
// and the contacts page's "Groups" tab.
const char kColleague[] = "colleague01";
const char kGroup[] = "g7";
// Their names as the chat page lists the agent's chats of the day (the colleague's is the
// agent's note on them, as the contacts show it), and the white of the chat's head.
const char kColleagueName[] = "退货专员";
const char kGroupName[] = "春季大促";
const QColor kChatHead(Qt::white);
const char kGroupsTab[] = "群组";
// The to-do dialog's "24 Hour" deadline and the chat's to-do "Process".
const char kOneDay[] = "24小时";
const char kProcess[] = "处理";
// The stand-in's first reason to report a customer (devserver/handlers/WaiterToolHandlers.cpp).
const char kAbuse[] = "辱骂";
// The order cust1 sent (tools/agent, customersWrote) and the first answer of the stand-in's
// urge form for it (devserver/handlers/WaiterGatewayHandlers.cpp).
const char kLateOrder[] = "20261224-1041";
const char kShipToday[] = "今天发货";

class WorkbenchDayE2e : public e2e::E2eFixture
{
protected:
    // Logs in through the login window of a first start and puts the exam off; the main
    // window's rectangle, empty when a step failed.
    QRect startAndLogIn()
    {
        if (!run->start()) {
            ADD_FAILURE() << "the program's probe did not answer";
            return QRect();
        }
        if (loginWindowPlaced().isEmpty() || !logIn(QStringLiteral("Agent01"), QStringLiteral("any-password")))
            return QRect();
        const QRect main = mainWindowShown(1);
        return !main.isEmpty() && examPutOff() ? main : QRect();
    }

    // The rectangles of the three consultations' rows; false unless the list shows them all.
    bool rowsListed(QRect (&rows)[3])
    {
        for (int i = 0; i < 3; ++i) {
            const QJsonObject row =
                run->probe().row(QString::fromStdString(agent::consultationID("cust" + std::to_string(i + 1))));
            rows[i] = row.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(row) : QRect();
            if (rows[i].isEmpty())
                return false;
        }
        return true;
    }
    bool rowsShown(QRect (&rows)[3])
    {
        return step("consultations listed", [&] { return rowsListed(rows); });
    }

    QRect leftBar()
    {
        return e2e::rectOf(run->probe().widget(QString(), QString(), QStringLiteral("vorq::MainLeftBar")));
    }

    // The settings page from the main menu's first entry, at its reception area; the
    // rectangle of the "load the last 8 hours" answer once it rests wholly in sight.
    QRect loadRecentShown()
    {
        if (!clickMenuButton() ||
            !step("menu shown", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }))
            return QRect();
        e2e::pressKey(QStringLiteral("Down"));
        e2e::pressKey(QStringLiteral("Return"));
        if (!clickWhenShown("reception settings", QString(), QString::fromUtf8(kReceptionSettings),
                            QStringLiteral("QPushButton")))
            return QRect();
        QRect placed;
        step("loading answers in sight", [&] {
            const QJsonObject radio = loadRecent();
            const QRect before = placed;
            placed = radio.value(QStringLiteral("visible")).toBool() ? e2e::rectOf(radio) : QRect();
            return !placed.isEmpty() && placed == before;
        });
        return placed;
    }

    // The main menu's button on the title bar (the input box's tools have a "Setting" of their own).
    bool clickMenuButton()
    {
        QJsonObject button;
        if (!step("menu button", [&] {
                button = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                                      {QStringLiteral("name"), QStringLiteral("Setting")},
                                                      {QStringLiteral("in"), QStringLiteral("vorq::MultiAccountTabBar")}});
                return button.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(button).isEmpty();
            }))
            return false;
        e2e::click(e2e::rectOf(button).center());
        return true;
    }

    QJsonObject loadRecent()
    {
        return run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                            {QStringLiteral("text"), QString::fromUtf8(kLoadRecent)},
                                            {QStringLiteral("class"), QStringLiteral("QRadioButton")},
                                            {QStringLiteral("inSight"), true}});
    }

    // The signed-in account's session store in the run's data folder; empty before the login.
    QString sessionDb() const
    {
        QDirIterator files(run->folder(), {QStringLiteral("Session.db")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith(QLatin1String("/session/database/Session.db")))
                return path;
        }
        return QString();
    }

    // The chat of the customer's row opened by a click, its head naming the customer.
    bool chatOpened(const QRect& row, const QString& pin, const QRect& main)
    {
        e2e::click(row.center());
        e2e::xdotool({QStringLiteral("mousemove"), QString::number(main.center().x()), QString::number(main.bottom() - 5)});
        return step(pin + " chat head", [&] {
            const QJsonObject head = run->probe().widget(QString(), pin, QStringLiteral("QLabel"));
            return head.value(QStringLiteral("visible")).toBool() &&
                   head.value(QStringLiteral("window")).toString() == QLatin1String("MainWindow");
        });
    }

    // The day's start up to cust1's chat, opened from the first row: the main window's place,
    // empty when a step failed.
    QRect cust1ChatOpened()
    {
        const QRect main = startAndLogIn();
        QRect rows[3];
        if (main.isEmpty() || !rowsShown(rows) || !chatOpened(rows[0], QStringLiteral("cust1"), main))
            return QRect();
        return main;
    }

    // The chat page's message list, where page scripts run.
    static QJsonObject chatArea()
    {
        return {{QStringLiteral("op"), QStringLiteral("js")},
                {QStringLiteral("name"), QStringLiteral("ReceptionChatAreaWidgetBackZaved")}};
    }

    // The row whose key holds the text, once the window's views show it; the headers
    // above it opened once each, as the agent opens folded groups.
    bool rowShownOpening(QJsonObject& found, const char* key)
    {
        for (const QJsonValue& value : run->probe().rows(QStringLiteral("MainWindow"))) {
            const QJsonObject row = value.toObject();
            const QString rowKey = row.value(QStringLiteral("key")).toString();
            if (rowKey.contains(QLatin1String(key)) && row.value(QStringLiteral("visible")).toBool()) {
                found = row;
                return true;
            }
        }
        for (const QJsonValue& value : run->probe().rows(QStringLiteral("MainWindow"))) {
            const QJsonObject row = value.toObject();
            const QString rowKey = row.value(QStringLiteral("key")).toString();
            if (row.value(QStringLiteral("visible")).toBool() && !m_opened.contains(rowKey)) {
                m_opened.append(rowKey);
                e2e::click(e2e::rectOf(row).center());
                return false;
            }
        }
        return false;
    }

    static void doubleClick(const QPoint& at)
    {
        e2e::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        testsupport::pumpFor(100);
        e2e::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                      QStringLiteral("80"), QStringLiteral("1")});
    }

    // The dialog of the class open, resting where it was placed; its rectangle, empty when the step failed.
    QRect dialogShown(const QString& className)
    {
        QRect placed;
        step(className + " shown", [&] {
            const QRect before = placed;
            placed = e2e::rectOf(windowOfClass(className));
            return !placed.isEmpty() && placed == before;
        });
        return placed;
    }

    // Clicks the widget of the object name in the dialog of the class once it shows.
    bool clickInDialog(const QString& stepName, const QString& dialog, const QString& name)
    {
        QJsonObject widget;
        if (!step(stepName, [&] {
                widget = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                                      {QStringLiteral("name"), name},
                                                      {QStringLiteral("window"), dialog}});
                return widget.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(widget).isEmpty();
            }))
            return false;
        e2e::click(e2e::rectOf(widget).center());
        return true;
    }

    // The chat page with its input box on the screen, painted, where the page's style puts
    // it: a page still loading has its box at an unstyled one's place, where a click misses it.
    bool chatShown(QJsonObject& page, QRect& editor)
    {
        page = chatPage(e2e::kPageText);
        const bool loaded =
            chatPage(QStringLiteral("document.readyState")).value(QStringLiteral("result")).toString() ==
            QLatin1String("complete");
        editor = loaded ? elementOnScreen(chatPageRequest(), QStringLiteral("document.getElementById('editor')"))
                        : QRect();
        return page.value(QStringLiteral("visible")).toBool() && !editor.isEmpty() &&
               run->probe().widget(QStringLiteral("LeftbarChat")).value(QStringLiteral("checked")).toBool() &&
               e2e::shareOf(e2e::grabScreen(), editor, Qt::white) < 0.999;
    }

    // Types the text into the chat page's box and sends it with Enter; false when a step failed.
    bool writeOnChatPage(const QRect& editor, const QString& text)
    {
        e2e::click(editor.center());
        // Typed once the box has the keyboard, as an agent waits for the caret.
        if (!step("chat page's box focused", [&] {
                return chatPage(QStringLiteral("document.hasFocus() && "
                                               "document.activeElement === document.getElementById('editor')"))
                    .value(QStringLiteral("result"))
                    .toBool();
            }))
            return false;
        e2e::typeText(text);
        if (!step("typed on the chat page", [&] {
                return chatPage(QStringLiteral("document.getElementById('editor').value"))
                           .value(QStringLiteral("result"))
                           .toString() == text;
            }))
            return false;
        e2e::pressKey(QStringLiteral("Return"));
        return true;
    }

    // The agent's own last bubble on the chat page, once it shows the text painted.
    bool ownBubbleShown(const QString& text, QRect& bubble)
    {
        const QString last = QStringLiteral("Array.from(document.querySelectorAll('.row.right .bubble')).pop()");
        const bool shown = chatPage(QStringLiteral("(() => { const b = %1; return !!b && b.innerText.trim() === '%2'; })()")
                                        .arg(last, text))
                               .value(QStringLiteral("result"))
                               .toBool();
        bubble = shown ? elementOnScreen(chatPageRequest(), last) : QRect();
        return !bubble.isEmpty() && e2e::shareOf(e2e::grabScreen(), bubble, kAgentBubble) >= 0.3;
    }

    // The chat page's head (the open chat's name) and the names its list of chats shows,
    // in order.
    QString chatHead(QStringList& listed)
    {
        const QJsonObject shown = chatPage(QStringLiteral(
            "JSON.stringify({peer: document.getElementById('peer').textContent, names: Array.from("
            "document.querySelectorAll('#chats .chat-row .chat-name')).map(n => n.textContent)})"));
        const QJsonObject read =
            QJsonDocument::fromJson(shown.value(QStringLiteral("result")).toString().toUtf8()).object();
        listed.clear();
        for (const QJsonValue& name : read.value(QStringLiteral("names")).toArray())
            listed << name.toString();
        return read.value(QStringLiteral("peer")).toString();
    }
    // The chat's head over its messages, on the screen.
    QRect chatHeadRect()
    {
        return elementOnScreen(chatPageRequest(), QStringLiteral("document.querySelector('.head')"));
    }
    // The list's row of the chat of that name, on the screen.
    QRect chatRow(const QString& name)
    {
        return elementOnScreen(chatPageRequest(),
                               QStringLiteral("Array.from(document.querySelectorAll('#chats .chat-row')).find(r => "
                                              "r.querySelector('.chat-name').textContent === '%1')")
                                   .arg(name));
    }

    // The agent's texts that reached the stand-in for the peer (a pin, or a group's id).
    std::size_t sentTo(const std::string& peer, bool group, const QString& text) const
    {
        std::size_t count = 0;
        for (const Json::Value& packet : packetsNamed(standIn, "chat_message"))
            count += (group ? packet["gid"].asString() == peer
                            : packet["gid"].asString().empty() && packet["to"]["pin"].asString() == peer) &&
                     QString::fromStdString(packet["body"]["content"].asString()).trimmed() == text;
        return count;
    }

    // The chat page's view (the program's chat package), asked to run the script.
    static QJsonObject chatPageRequest()
    {
        return QJsonObject{{QStringLiteral("op"), QStringLiteral("js")},
                           {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                           {QStringLiteral("url"), QStringLiteral("/chathtml/index.html")}};
    }
    QJsonObject chatPage(const QString& script)
    {
        QJsonObject request = chatPageRequest();
        request[QStringLiteral("script")] = script;
        return run->probe().ask(request);
    }

    // The agent's pictures that reached the stand-in, in their order.
    std::vector<Json::Value> sentPictures() const
    {
        std::vector<Json::Value> pictures;
        for (const Json::Value& packet : packetsNamed(standIn, "chat_message"))
            if (packet["body"]["type"].asString() == "image")
                pictures.push_back(packet);
        return pictures;
    }

    // Runs the script in the chat's message area, the view described with its "result".
    QJsonObject pageScript(const QString& script)
    {
        return run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("js")},
                                            {QStringLiteral("name"), QStringLiteral("ReceptionChatAreaWidgetBackZaved")},
                                            {QStringLiteral("script"), script}});
    }

private:
    QStringList m_opened;
};

TEST_F(WorkbenchDayE2e, TheListsLayoutAndTheLoadingOfTheLastHoursConsultationsHoldAtTheNextStart)
{
    const QRect main = startAndLogIn();
    ASSERT_FALSE(main.isEmpty());
    QRect rows[3];
    ASSERT_TRUE(rowsShown(rows));
    const int routineHeight = rows[0].height();

    // The list's tight layout: the button above the list swaps for the routine one and the
    // rows get lower.
    ASSERT_TRUE(clickWhenShown("tight layout", QStringLiteral("LayoutTightBtn")));
    ASSERT_TRUE(step("tight rows", [&] {
        return rowsListed(rows) && rows[0].height() < routineHeight &&
               run->probe().widget(QStringLiteral("LayoutRoutineBtn")).value(QStringLiteral("visible")).toBool();
    }));
    const int tightHeight = rows[0].height();
    checkShot(QStringLiteral("1-tight-layout"), main, {{leftBar(), kLeftBar, 0.5}});

    // The settings page: consultations of the last 8 hours loaded at a start, kept in the
    // account's session store.
    const QRect answer = loadRecentShown();
    ASSERT_FALSE(answer.isEmpty());
    EXPECT_FALSE(loadRecent().value(QStringLiteral("checked")).toBool()) << "chosen before the click";
    e2e::click(answer.center());
    ASSERT_TRUE(step("loading chosen", [&] {
        return loadRecent().value(QStringLiteral("checked")).toBool() &&
               agent::storedValue(sessionDb().toStdString(), kRestoreKey) == kRecentConsultationMs;
    }));
    checkShot(QStringLiteral("2-settings"), main, {{leftBar(), kLeftBar, 0.5}});

    // Back at the reception, cust2 answered: the stand-in's log says so at the next login.
    ASSERT_TRUE(clickWhenShown("reception", QStringLiteral("LeftbarReception")));
    ASSERT_TRUE(rowsShown(rows));
    ASSERT_TRUE(chatOpened(rows[1], QStringLiteral("cust2"), main));
    ASSERT_TRUE(clickWhenShown("input box", QStringLiteral("TextEditBackZaved")));
    const QString reply = QStringLiteral("Yes, the white ones are in stock");
    e2e::typeText(reply);
    ASSERT_TRUE(step("reply typed", [&] {
        return run->probe().widget(QStringLiteral("TextEditBackZaved")).value(QStringLiteral("text")).toString() == reply;
    }));
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("reply sent", [&] {
        for (const Json::Value& packet : packetsNamed(standIn, "chat_message"))
            if (packet["to"]["pin"].asString() == "cust2" &&
                QString::fromStdString(packet["body"]["content"].asString()).trimmed() == reply)
                return true;
        return false;
    }));
    ASSERT_NO_FATAL_FAILURE(quit());

    // The next start of the same account over the folder, with the stand-in started again over
    // its day's record as scripts/run starts it: the day's consultations, the one answered and
    // those left waiting, listed again, in the tight layout, and the settings page still says so.
    ASSERT_TRUE(standIn.restart());
    ASSERT_TRUE(run->standInRestarted()) << run->error();
    ASSERT_TRUE(run->start()) << "the program's probe did not answer";
    ASSERT_TRUE(logInAgain(QStringLiteral("Agent01"), QStringLiteral("any-password")));
    const QRect second = mainWindowShown(1);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(examPutOff());
    ASSERT_TRUE(rowsShown(rows));
    EXPECT_EQ(tightHeight, rows[0].height()) << "the layout did not hold";
    EXPECT_TRUE(run->probe().widget(QStringLiteral("LayoutRoutineBtn")).value(QStringLiteral("visible")).toBool());
    checkShot(QStringLiteral("3-restored"), second, {{leftBar(), kLeftBar, 0.5}});
    // cust2's chat shows the answer of the first start.
    ASSERT_TRUE(chatOpened(rows[1], QStringLiteral("cust2"), second));
    ASSERT_TRUE(step("answer of the first start", [&] {
        return pageScript(e2e::kPageText).value(QStringLiteral("result")).toString().contains(reply);
    }));
    const QRect messages = e2e::rectOf(pageScript(QStringLiteral("1")));
    ASSERT_TRUE(step("answer painted",
                     [&] { return e2e::shareOf(e2e::grabScreen(), messages, kAgentBubble) >= 0.005; }));
    checkShot(QStringLiteral("4-restored-chat"), second,
              {{messages, kReceptionPage, 0.4}, {messages, kAgentBubble, 0.005}});

    ASSERT_FALSE(loadRecentShown().isEmpty());
    EXPECT_TRUE(loadRecent().value(QStringLiteral("checked")).toBool()) << "the setting did not hold";
    checkShot(QStringLiteral("5-settings-kept"), second, {{leftBar(), kLeftBar, 0.5}});
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(WorkbenchDayE2e, ACustomersPhotoOpensInTheViewerAndAPastedPictureIsSent)
{
    const QRect main = cust1ChatOpened();
    ASSERT_FALSE(main.isEmpty());

    // cust1's photo of the parcel, loaded in the chat, clicked: the viewer shows it.
    const QJsonObject chatArea = WorkbenchDayE2e::chatArea();
    const QString photo = QStringLiteral("document.querySelector('.row.left img.thumb')");
    QRect photoRect;
    ASSERT_TRUE(step("customer's photo", [&] {
        const bool loaded = pageScript(QStringLiteral("(() => { const i = %1; return !!i && i.complete && "
                                                      "i.naturalWidth === 480; })()")
                                           .arg(photo))
                                .value(QStringLiteral("result"))
                                .toBool();
        photoRect = loaded ? elementOnScreen(chatArea, photo) : QRect();
        return !photoRect.isEmpty() && e2e::shareOf(e2e::grabScreen(), photoRect, kCardboard) >= 0.15;
    }));
    e2e::click(photoRect.center());
    QRect viewer;
    ASSERT_TRUE(step("viewer shows the photo", [&] {
        const QRect before = viewer;
        viewer = e2e::rectOf(windowOfClass(QStringLiteral("media::MediaViewer")));
        return !viewer.isEmpty() && viewer == before &&
               !run->probe().widget(QStringLiteral("ErrorWidget")).value(QStringLiteral("visible")).toBool() &&
               e2e::shareOf(e2e::grabScreen(), viewer, kCardboard) >= 0.02;
    }));
    checkShot(QStringLiteral("6-viewer"), viewer, {{viewer, kCardboard, 0.02}});
    e2e::pressKey(QStringLiteral("Escape"));
    ASSERT_TRUE(step("viewer closed", [&] { return windowOfClass(QStringLiteral("media::MediaViewer")).isEmpty(); }));

    // A picture copied elsewhere (this process owns the clipboard) pasted into the input
    // box; Enter uploads it and sends it, and the chat shows it as the agent's.
    QImage copied(240, 160, QImage::Format_RGB32);
    copied.fill(kPasted);
    {
        QPainter painter(&copied);
        painter.fillRect(QRect(40, 40, 160, 80), Qt::white);
    }
    QGuiApplication::clipboard()->setImage(copied);
    // cust1's row as it reads before: the customer's last words under the name, the wait's pill.
    const QRect row = e2e::rectOf(run->probe().row(QString::fromStdString(agent::consultationID("cust1"))));
    ASSERT_FALSE(row.isEmpty());
    const QRect preview(row.left() + row.width() / 5, row.center().y(), row.width() / 2, row.height() / 2);
    const QImage previewBefore = e2e::grabScreen().copy(preview);
    EXPECT_GT(e2e::shareOf(e2e::grabScreen(), row, e2e::kWaitingPill), 0.01) << "no wait shown before the answer";
    ASSERT_TRUE(clickWhenShown("input box", QStringLiteral("TextEditBackZaved")));
    e2e::pressKey(QStringLiteral("ctrl+v"));
    // The program asks this process for the picture while it pastes, and answers the probe
    // only after: a while of serving the clipboard alone first.
    testsupport::pumpFor(testsupport::slowed(2000));
    ASSERT_TRUE(step("picture pasted", [&] {
        return run->probe()
                   .widget(QStringLiteral("TextEditBackZaved"))
                   .value(QStringLiteral("text"))
                   .toString()
                   .trimmed() == QString(QChar::ObjectReplacementCharacter);
    }));
    EXPECT_TRUE(sentPictures().empty()) << "sent before the Enter";
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("picture sent", [&] { return sentPictures().size() == 1; }));
    const Json::Value sent = sentPictures().front()["body"];
    EXPECT_EQ(240, sent["width"].asInt());
    EXPECT_EQ(160, sent["height"].asInt());
    const QString own = QStringLiteral("Array.from(document.querySelectorAll('.row.right img.thumb')).pop()");
    QRect ownRect;
    ASSERT_TRUE(step("pasted picture shown", [&] {
        const bool loaded = pageScript(QStringLiteral("(() => { const i = %1; return !!i && i.complete && "
                                                      "i.naturalWidth === 240; })()")
                                           .arg(own))
                                .value(QStringLiteral("result"))
                                .toBool();
        ownRect = loaded ? elementOnScreen(chatArea, own) : QRect();
        return !ownRect.isEmpty() && e2e::shareOf(e2e::grabScreen(), ownRect, kPasted) >= 0.3;
    }));
    // The list takes the answer at its next refresh: the row previews the picture (its
    // summary in place of the customer's words) and the wait is over.
    ASSERT_TRUE(step("cust1's row previews the picture", [&] {
        const QImage screen = e2e::grabScreen();
        return screen.copy(preview) != previewBefore && e2e::shareOf(screen, row, e2e::kWaitingPill) < 0.001;
    }));
    const QRect messages = e2e::rectOf(pageScript(QStringLiteral("1")));
    checkShot(QStringLiteral("7-pasted-picture"), main, {{messages, kReceptionPage, 0.4}, {ownRect, kPasted, 0.3}});
    EXPECT_EQ(1u, sentPictures().size()) << "sent more than once";
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(WorkbenchDayE2e, AColleagueOpensFromTheContactsAndTheGroupOfTheDayTakesAMessage)
{
    const QRect main = startAndLogIn();
    ASSERT_FALSE(main.isEmpty());

    // The contacts page: the colleague under the day's label, double-clicked, opens a chat
    // with them on the chat page.
    ASSERT_TRUE(clickWhenShown("contacts", QStringLiteral("LeftbarContacts")));
    QJsonObject colleague;
    ASSERT_TRUE(step("colleague listed", [&] { return rowShownOpening(colleague, kColleague); }))
        << QJsonDocument(run->probe().rows(QStringLiteral("MainWindow"))).toJson(QJsonDocument::Compact).toStdString();
    doubleClick(e2e::rectOf(colleague).center());
    QJsonObject page;
    QRect editor;
    ASSERT_TRUE(step("colleague's chat", [&] { return chatShown(page, editor); }))
        << QJsonDocument(page).toJson(QJsonDocument::Compact).toStdString();
    // Beside it the agent's chats of the day, under their names; the head names the colleague.
    QStringList listed;
    QRect head;
    ASSERT_TRUE(step("colleague named, the day's chats listed", [&] {
        head = chatHeadRect();
        return chatHead(listed) == QString::fromUtf8(kColleagueName) && !head.isEmpty() &&
               listed.contains(QString::fromUtf8(kColleagueName)) && listed.contains(QString::fromUtf8(kGroupName));
    })) << listed.join(QLatin1Char('|')).toStdString();
    const QString question = QStringLiteral("Can you take the returns after lunch?");
    ASSERT_TRUE(writeOnChatPage(editor, question));
    ASSERT_TRUE(step("colleague's message sent", [&] { return sentTo(kColleague, false, question) == 1; }));
    QRect bubble;
    ASSERT_TRUE(step("colleague's message shown", [&] { return ownBubbleShown(question, bubble); }));
    checkShot(QStringLiteral("8-colleague"), main,
              {{bubble, kAgentBubble, 0.3}, {leftBar(), kLeftBar, 0.5}, {head, kChatHead, 0.5}});

    // The groups tab: the day's group double-clicked opens its chat; a message written in
    // the page's box goes to the group.
    ASSERT_TRUE(clickWhenShown("contacts again", QStringLiteral("LeftbarContacts")));
    ASSERT_TRUE(clickWhenShown("groups tab", QString(), QString::fromUtf8(kGroupsTab)));
    QJsonObject group;
    ASSERT_TRUE(step("group listed", [&] { return rowShownOpening(group, kGroup); }))
        << QJsonDocument(run->probe().rows(QStringLiteral("MainWindow"))).toJson(QJsonDocument::Compact).toStdString();
    doubleClick(e2e::rectOf(group).center());
    ASSERT_TRUE(step("group chat", [&] { return chatShown(page, editor) && !ownBubbleShown(question, bubble); }))
        << QJsonDocument(page).toJson(QJsonDocument::Compact).toStdString();
    const QString note = QStringLiteral("Morning all, the sale starts at ten");
    ASSERT_TRUE(writeOnChatPage(editor, note));
    ASSERT_TRUE(step("group message sent", [&] { return sentTo(kGroup, true, note) == 1; }));
    ASSERT_TRUE(step("group message shown", [&] { return ownBubbleShown(note, bubble); }));
    // The list puts the chat with the newest message first: the group's row moves to the top.
    ASSERT_TRUE(step("group named, its chat first", [&] {
        return chatHead(listed) == QString::fromUtf8(kGroupName) && !listed.isEmpty() &&
               listed.first() == QString::fromUtf8(kGroupName);
    })) << listed.join(QLatin1Char('|')).toStdString();
    checkShot(QStringLiteral("9-group-chat"), main, {{bubble, kAgentBubble, 0.3}, {leftBar(), kLeftBar, 0.5}});
    EXPECT_EQ(1u, sentTo(kGroup, true, note)) << "sent more than once";

    // The colleague's row in the list opens their chat again, with what was said in it.
    const QRect colleagueRow = chatRow(QString::fromUtf8(kColleagueName));
    ASSERT_FALSE(colleagueRow.isEmpty());
    e2e::click(colleagueRow.center());
    ASSERT_TRUE(step("colleague's chat again", [&] {
        head = chatHeadRect();
        return chatHead(listed) == QString::fromUtf8(kColleagueName) && ownBubbleShown(question, bubble) &&
               !head.isEmpty();
    }));
    checkShot(QStringLiteral("9-colleague-again"), main, {{bubble, kAgentBubble, 0.3}, {head, kChatHead, 0.5}});
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(WorkbenchDayE2e, AToDoForTheCustomerIsCreatedInTheChatAndProcessed)
{
    const QRect main = cust1ChatOpened();
    ASSERT_FALSE(main.isEmpty());
    // The customer asks for a call back (the live message names the consultation's server session).
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust1", "cust1-call", "今天下午请给我回个电话"));
    ASSERT_TRUE(step("customer's request shown", [&] {
        return pageScript(e2e::kPageText)
            .value(QStringLiteral("result"))
            .toString()
            .contains(QStringLiteral("今天下午请给我回个电话"));
    }));

    // The chat head's to-do button: the dialog, its type picked from the stand-in's tree
    // with the keys (the first group's first type), a deadline of 24 hours, the agent the
    // follower, saved.
    ASSERT_TRUE(clickWhenShown("to-do button", QStringLiteral("TodoBtn")));
    const QRect editor = dialogShown(QStringLiteral("vorq::TodoEditDialog"));
    ASSERT_FALSE(editor.isEmpty());
    ASSERT_TRUE(clickWhenShown("to-do type", QString(), QString(), QStringLiteral("vorq::TodoSelector")));
    ASSERT_TRUE(step("type menu", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    for (const char* key : {"Down", "Right", "Return"})
        e2e::pressKey(QString::fromLatin1(key));
    ASSERT_TRUE(step("type menu closed", [&] { return windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    ASSERT_TRUE(clickWhenShown("deadline", QString(), QString::fromUtf8(kOneDay), QStringLiteral("QRadioButton")));
    ASSERT_TRUE(step("deadline chosen", [&] {
        return run->probe()
            .widget(QString(), QString::fromUtf8(kOneDay), QStringLiteral("QRadioButton"))
            .value(QStringLiteral("checked"))
            .toBool();
    }));
    // A white dialog over the window (the dialog alone is nearly one colour).
    checkShot(QStringLiteral("10-todo-dialog"), main, {{editor, Qt::white, 0.5}});
    EXPECT_TRUE(testsupport::gatewayBodies(standIn, "waiterCreateTodo").empty()) << "saved before the confirm";
    ASSERT_TRUE(clickInDialog("to-do saved", QStringLiteral("vorq::TodoEditDialog"), QStringLiteral("confirmBtn")));
    ASSERT_TRUE(step("to-do created", [&] { return testsupport::gatewayBodies(standIn, "waiterCreateTodo").size() == 1; }));
    const Json::Value created = testsupport::gatewayBodies(standIn, "waiterCreateTodo").front();
    EXPECT_EQ("催发货", created["todoTypeName"].asString());
    EXPECT_EQ("cust1", created["customerPin"].asString());
    ASSERT_TRUE(step("to-do dialog closed",
                     [&] { return windowOfClass(QStringLiteral("vorq::TodoEditDialog")).isEmpty(); }));

    // The chat shows the customer's open to-do with its type; "Process" opens the result,
    // the type's template filled in, and confirming sends it.
    QRect task;
    ASSERT_TRUE(step("to-do in the chat", [&] {
        const QJsonObject type = run->probe().widget(QStringLiteral("TaskTypeLbl"));
        task = e2e::rectOf(run->probe().widget(QStringLiteral("ReceptionChatTodoWidget")));
        return type.value(QStringLiteral("visible")).toBool() &&
               type.value(QStringLiteral("text")).toString().contains(QStringLiteral("催发货")) && !task.isEmpty();
    }));
    checkShot(QStringLiteral("11-todo-created"), main, {{leftBar(), kLeftBar, 0.5}});
    QJsonObject process;
    ASSERT_TRUE(step("process button", [&] {
        process = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                               {QStringLiteral("text"), QString::fromUtf8(kProcess)},
                                               {QStringLiteral("in"), QStringLiteral("vorq::ReceptionChatTodoWidget")}});
        if (process.value(QStringLiteral("visible")).toBool())
            return !e2e::rectOf(process).isEmpty();
        // Folded: the fold button opens the task's details.
        const QJsonObject fold = run->probe().widget(QStringLiteral("FoldBtn"));
        if (fold.value(QStringLiteral("visible")).toBool())
            e2e::click(e2e::rectOf(fold).center());
        return false;
    }));
    e2e::click(e2e::rectOf(process).center());
    const QRect result = dialogShown(QStringLiteral("vorq::TodoSendDialog"));
    ASSERT_FALSE(result.isEmpty());
    checkShot(QStringLiteral("12-todo-process"), main, {{result, Qt::white, 0.5}});
    ASSERT_TRUE(clickInDialog("to-do result sent", QStringLiteral("vorq::TodoSendDialog"), QStringLiteral("confirmBtn")));
    ASSERT_TRUE(step("to-do processed", [&] { return testsupport::gatewayBodies(standIn, "waiterProcessTodo").size() == 1; }));
    EXPECT_EQ("已催促仓库今天发出", testsupport::gatewayBodies(standIn, "waiterProcessTodo").front()["processResult"].asString());
    ASSERT_TRUE(step("result dialog closed",
                     [&] { return windowOfClass(QStringLiteral("vorq::TodoSendDialog")).isEmpty(); }));
    // Processed, the task leaves the chat.
    ASSERT_TRUE(step("to-do gone from the chat", [&] {
        return !run->probe().widget(QStringLiteral("TaskTypeLbl")).value(QStringLiteral("visible")).toBool();
    }));
    checkShot(QStringLiteral("13-todo-processed"), main, {{leftBar(), kLeftBar, 0.5}});
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(WorkbenchDayE2e, ACustomersMessageIsReportedFromItsMenuAndTheResultRead)
{
    const QRect main = cust1ChatOpened();
    ASSERT_FALSE(main.isEmpty());

    // The customer's last text, right-clicked: its menu's "Report" opens the report with the
    // message chosen.
    const QJsonObject chatArea = WorkbenchDayE2e::chatArea();
    const QString reported = QStringLiteral("document.querySelector('.row.left[data-id=\"cust1-wrote-4\"] .bubble')");
    QRect bubble;
    ASSERT_TRUE(step("customer's text", [&] {
        bubble = elementOnScreen(chatArea, reported);
        return !bubble.isEmpty();
    }));
    const QString reportItem = QStringLiteral("document.querySelector('.menu:not([hidden]) [data-menu=\"report\"]')");
    QRect item;
    ASSERT_TRUE(step("message menu", [&] {
        item = elementOnScreen(chatArea, reportItem);
        if (item.isEmpty()) {
            e2e::xdotool({QStringLiteral("mousemove"), QString::number(bubble.center().x()),
                          QString::number(bubble.center().y())});
            e2e::xdotool({QStringLiteral("click"), QStringLiteral("3")});
            testsupport::pumpFor(300);
        }
        return !item.isEmpty();
    }));
    e2e::click(item.center());
    const QRect form = dialogShown(QStringLiteral("vorq::TipOffDialog"));
    ASSERT_FALSE(form.isEmpty());
    // The message previewed as its words.
    ASSERT_TRUE(step("reported message previewed", [&] {
        return run->probe().widget(QStringLiteral("TipOffMsgContent")).value(QStringLiteral("text")).toString() ==
               QStringLiteral("我的包裹到哪里了？");
    }));
    // The stand-in's first report type, abuse, chosen.
    QJsonObject reason;
    ASSERT_TRUE(step("report type", [&] {
        reason = run->probe().widget(QStringLiteral("TipOffTypeUnselect"), QString::fromUtf8(kAbuse));
        return reason.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(reason).isEmpty();
    }));
    e2e::click(e2e::rectOf(reason).center());
    ASSERT_TRUE(step("report type chosen", [&] {
        return run->probe()
            .widget(QStringLiteral("TipOffTypeSelect"))
            .value(QStringLiteral("visible"))
            .toBool();
    }));
    checkShot(QStringLiteral("14-report"), main, {{form, Qt::white, 0.5}});
    EXPECT_TRUE(testsupport::gatewayBodies(standIn, "submitRiskReport").empty()) << "sent before the submit";
    ASSERT_TRUE(clickInDialog("report submitted", QStringLiteral("vorq::TipOffDialog"), QStringLiteral("confirmBtn")));
    ASSERT_TRUE(step("report sent", [&] { return testsupport::gatewayBodies(standIn, "submitRiskReport").size() == 1; }));
    const Json::Value report = testsupport::gatewayBodies(standIn, "submitRiskReport").front();
    EXPECT_EQ("RM", report["businessCode"].asString());
    EXPECT_EQ("cust1-wrote-4", report["extendMap"]["msgIds"][0].asString());

    // The result, asked of the stand-in by its trace, read; "finish" closes it.
    const QRect result = dialogShown(QStringLiteral("vorq::TipOffResultDialog"));
    ASSERT_FALSE(result.isEmpty());
    // Its trace, customer and type shown.
    const auto shown = [&](const QString& text) {
        return run->probe()
            .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                             {QStringLiteral("text"), text},
                             {QStringLiteral("window"), QStringLiteral("vorq::TipOffResultDialog")}})
            .value(QStringLiteral("visible"))
            .toBool();
    };
    ASSERT_TRUE(step("report result", [&] {
        return testsupport::gatewayBodies(standIn, "queryRiskReportDetail").size() >= 1 &&
               shown(QStringLiteral("trace-1")) && shown(QStringLiteral("cust1")) && shown(QString::fromUtf8(kAbuse));
    }));
    checkShot(QStringLiteral("15-report-result"), main, {{result, Qt::white, 0.5}});
    ASSERT_TRUE(clickInDialog("result read", QStringLiteral("vorq::TipOffResultDialog"), QStringLiteral("TipOffFinishBtn")));
    ASSERT_TRUE(step("result closed", [&] {
        return windowOfClass(QStringLiteral("vorq::TipOffResultDialog")).isEmpty() &&
               windowOfClass(QStringLiteral("vorq::TipOffDialog")).isEmpty();
    }));

    // The form again, from the chat head's report menu: its "report records" opens the day's
    // records page, which lists the report just filed with its type and state.
    ASSERT_TRUE(clickWhenShown("report menu", QStringLiteral("TipOffBtn")));
    ASSERT_TRUE(step("report menu shown", [&] { return !windowOfClass(QStringLiteral("vorq::Menu")).isEmpty(); }));
    for (const char* key : {"Down", "Return"})
        e2e::pressKey(QString::fromLatin1(key));
    ASSERT_FALSE(dialogShown(QStringLiteral("vorq::TipOffDialog")).isEmpty());
    ASSERT_TRUE(clickWhenShown("report records", QStringLiteral("TipOffBlue"), QString::fromUtf8("举报记录"), QString(),
                               QStringLiteral("vorq::TipOffDialog")));
    const QRect records = dialogShown(QStringLiteral("vorq::TipOffPageDialog"));
    ASSERT_FALSE(records.isEmpty());
    const QJsonObject recordsPage{{QStringLiteral("op"), QStringLiteral("js")},
                                  {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                                  {QStringLiteral("url"), QStringLiteral("/day/reports")},
                                  {QStringLiteral("script"), e2e::kPageText}};
    QString listed;
    ASSERT_TRUE(step("report records listed", [&] {
        listed = run->probe().ask(recordsPage).value(QStringLiteral("result")).toString();
        return listed.contains(QStringLiteral("trace-1")) && listed.contains(QString::fromUtf8("消息举报")) &&
               listed.contains(QString::fromUtf8("已处理"));
    })) << listed.toStdString();
    ASSERT_TRUE(step("report record drawn", [&] {
        return !elementOnScreen(recordsPage, QStringLiteral("document.querySelector('#records tr[data-trace=\"trace-1\"]')"))
                    .isEmpty();
    }));
    testsupport::pumpFor(500);
    checkShot(QStringLiteral("16-report-records"), records, {});
    // Closed as the window manager closes it, then the form by its cancel.
    e2e::pressKey(QStringLiteral("alt+F4"));
    ASSERT_TRUE(step("report records closed", [&] { return windowOfClass(QStringLiteral("vorq::TipOffPageDialog")).isEmpty(); }));
    ASSERT_TRUE(clickInDialog("report form cancelled", QStringLiteral("vorq::TipOffDialog"), QStringLiteral("cancleBtn")));
    ASSERT_TRUE(clickWhenShown("quitting the report confirmed", QString(), QString::fromUtf8("确定"), QString(),
                               QStringLiteral("vorq::CommonTipDialog")));
    ASSERT_TRUE(step("report form closed", [&] { return windowOfClass(QStringLiteral("vorq::TipOffDialog")).isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(WorkbenchDayE2e, AnOrderTheCustomerSentIsUrgedFromItsCard)
{
    const QRect main = cust1ChatOpened();
    ASSERT_FALSE(main.isEmpty());

    // The order card cust1 sent, its urge button in sight: a click asks the order system
    // for its form in the agent's name.
    const QJsonObject chatArea = WorkbenchDayE2e::chatArea();
    const QString urge = QStringLiteral("document.querySelector('.row.left[data-id=\"cust1-wrote-2\"] [data-action=\"urge\"]')");
    QRect button;
    ASSERT_TRUE(step("urge button", [&] {
        pageScript(QStringLiteral("(() => { const b = %1; if (b) b.scrollIntoView({block: 'center'}); })()").arg(urge));
        button = elementOnScreen(chatArea, urge);
        return !button.isEmpty();
    }));
    EXPECT_TRUE(testsupport::gatewayBodies(standIn, "talloSubmitInfo4B").empty()) << "asked before the click";
    e2e::click(button.center());
    const QRect dialog = dialogShown(QStringLiteral("vorq::UrgeOrderDialog"));
    ASSERT_FALSE(dialog.isEmpty());
    ASSERT_TRUE(step("urge form asked", [&] { return testsupport::gatewayBodies(standIn, "talloSubmitInfo4B").size() == 1; }));
    {
        const Json::Value asked = testsupport::gatewayBodies(standIn, "talloSubmitInfo4B").front();
        Json::Value packet;
        ASSERT_TRUE(JSONUtils::parseJSON(asked["content"].asString(), packet)) << asked["content"].asString();
        EXPECT_EQ("cust1", packet["to"]["pin"].asString());
        EXPECT_EQ(kLateOrder, packet["body"]["orderId"].asString());
    }

    // The form: the first answer ticked, confirmed; the urge goes out for cust1's order
    // in the agent's merchant, and the dialog closes over the chat.
    QJsonObject today;
    ASSERT_TRUE(step("urge form", [&] {
        today = run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                                             {QStringLiteral("text"), QString::fromUtf8(kShipToday)},
                                             {QStringLiteral("class"), QStringLiteral("QRadioButton")},
                                             {QStringLiteral("window"), QStringLiteral("vorq::UrgeOrderDialog")}});
        return today.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(today).isEmpty();
    }));
    e2e::click(e2e::rectOf(today).center());
    ASSERT_TRUE(step("answer ticked", [&] {
        return run->probe()
            .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("widget")},
                             {QStringLiteral("text"), QString::fromUtf8(kShipToday)},
                             {QStringLiteral("class"), QStringLiteral("QRadioButton")},
                             {QStringLiteral("window"), QStringLiteral("vorq::UrgeOrderDialog")}})
            .value(QStringLiteral("checked"))
            .toBool();
    }));
    checkShot(QStringLiteral("16-urge-form"), main, {{dialog, Qt::white, 0.5}});
    EXPECT_TRUE(testsupport::gatewayBodies(standIn, "processUrgeOrder").empty()) << "urged before the confirm";
    ASSERT_TRUE(clickInDialog("urge confirmed", QStringLiteral("vorq::UrgeOrderDialog"), QStringLiteral("confirmBtn")));
    ASSERT_TRUE(step("order urged", [&] { return testsupport::gatewayBodies(standIn, "processUrgeOrder").size() == 1; }));
    const Json::Value urged = testsupport::gatewayBodies(standIn, "processUrgeOrder").front();
    EXPECT_EQ("cust1", urged["customerPin"].asString());
    EXPECT_EQ("im.customer", urged["customerAppId"].asString());
    EXPECT_EQ(agent::kVender, urged["venderId"].asString());
    EXPECT_EQ(kLateOrder, urged["orderId"].asString());
    EXPECT_EQ(1, urged["reminderCause"].asInt());
    EXPECT_EQ(1, urged["option"].asInt());
    EXPECT_EQ("", urged["estimateTime"].asString());
    ASSERT_TRUE(step("urge dialog closed", [&] { return windowOfClass(QStringLiteral("vorq::UrgeOrderDialog")).isEmpty(); }));
    ASSERT_TRUE(step("cust1's chat still open", [&] {
        return run->probe().widget(QString(), QStringLiteral("cust1"), QStringLiteral("QLabel")).value(QStringLiteral("visible")).toBool();
    }));
    const QRect messages = e2e::rectOf(pageScript(QStringLiteral("1")));
    checkShot(QStringLiteral("17-urged"), main, {{messages, kReceptionPage, 0.4}, {leftBar(), kLeftBar, 0.5}});
    EXPECT_EQ(1u, testsupport::gatewayBodies(standIn, "processUrgeOrder").size()) << "urged more than once";
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(WorkbenchDayE2e, ACustomerWhoWroteIsInTheTraysUnreadListAndItsRowOpensTheChat)
{
    // A panel's D-Bus tray on the run's session bus, up before the program makes its icon.
    StatusNotifierHost panel;
    ASSERT_TRUE(panel.started()) << "no session bus: the case runs under dbus-run-session";
    const QRect main = startAndLogIn();
    ASSERT_FALSE(main.isEmpty());
    const QString item = panel.waitForItem(e2e::kStepTimeoutMs);
    ASSERT_FALSE(item.isEmpty()) << "the tray icon was not served over D-Bus";
    QRect rows[3];
    ASSERT_TRUE(rowsShown(rows));

    // cust3 writes while the agent reads elsewhere; the panel's click on the icon opens the
    // unread list where the pointer is, at the corner of the screen by the panel.
    const QString written = QStringLiteral("有人在吗？我可以稍等一会儿");
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust3", "cust3-tray", written.toStdString()));
    const QString cust3 = QString::fromStdString(agent::consultationID("cust3"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(screen.right() - 60), QString::number(screen.bottom() - 60)});
    QJsonObject row;
    ASSERT_TRUE(step("unread list", [&] {
        if (windowOfClass(QStringLiteral("vorq::TrayMessageListDialog")).isEmpty()) {
            panel.click(item, "Activate");
            testsupport::pumpFor(300);
        }
        row = run->probe().row(cust3, QString(), QStringLiteral("vorq::TrayMessageListDialog"));
        return row.value(QStringLiteral("visible")).toBool() && !e2e::rectOf(row).isEmpty();
    }));
    const QRect list = e2e::rectOf(windowOfClass(QStringLiteral("vorq::TrayMessageListDialog")));
    checkShot(QStringLiteral("18-tray-unread"), list, {{list, Qt::white, 0.4}});

    // The row clicked: the list closes and cust3's chat opens with what they wrote.
    e2e::click(e2e::rectOf(row).center());
    ASSERT_TRUE(step("unread list closed",
                     [&] { return windowOfClass(QStringLiteral("vorq::TrayMessageListDialog")).isEmpty(); }));
    ASSERT_TRUE(step("cust3 chat head", [&] {
        const QJsonObject head = run->probe().widget(QString(), QStringLiteral("cust3"), QStringLiteral("QLabel"));
        return head.value(QStringLiteral("visible")).toBool() &&
               head.value(QStringLiteral("window")).toString() == QLatin1String("MainWindow");
    }));
    const QString bubble = QStringLiteral("document.querySelector('.row.left[data-id=\"cust3-tray\"] .bubble')");
    ASSERT_TRUE(step("what cust3 wrote shown", [&] {
        const QRect shown = pageScript(e2e::kPageText).value(QStringLiteral("result")).toString().contains(written)
                                ? elementOnScreen(chatArea(), bubble)
                                : QRect();
        return !shown.isEmpty() && e2e::shareOf(e2e::grabScreen(), shown, e2e::kCustomerBubble) >= 0.3;
    }));
    const QRect messages = e2e::rectOf(pageScript(QStringLiteral("1")));
    checkShot(QStringLiteral("19-tray-opened"), main, {{messages, kReceptionPage, 0.4}, {leftBar(), kLeftBar, 0.5}});
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(WorkbenchDayE2e, AScreenshotWithARectangleDrawnOnItIsSentToTheCustomer)
{
    const QRect main = cust1ChatOpened();
    ASSERT_FALSE(main.isEmpty());

    // The input box's screenshot button: the screen frozen under the screenshot's mask.
    ASSERT_TRUE(clickWhenShown("screenshot button", QStringLiteral("ScreenShot")));
    ASSERT_TRUE(step("screenshot mask", [&] { return !windowOfClass(QStringLiteral("ZorvanScreenShotDialog")).isEmpty(); }));
    // A part of the chat chosen with the pointer held down, then a red rectangle drawn in it.
    const QRect chosen(main.left() + main.width() / 3, main.top() + main.height() / 4, 360, 240);
    const auto drag = [](const QPoint& from, const QPoint& to) {
        e2e::xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
        e2e::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int i = 1; i <= 4; ++i) {
            const QPoint at = from + (to - from) * i / 4;
            e2e::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            testsupport::pumpFor(50);
        }
        e2e::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    };
    drag(chosen.topLeft(), chosen.bottomRight() + QPoint(1, 1));
    ASSERT_TRUE(clickWhenShown("rectangle tool", QStringLiteral("rectangleButton")));
    drag(chosen.topLeft() + QPoint(60, 60), chosen.topLeft() + QPoint(200, 160));
    checkShot(QStringLiteral("20-screenshot-annotated"), main, {{chosen, Qt::red, 0.005}});
    ASSERT_TRUE(clickWhenShown("screenshot done", QStringLiteral("doneButton")));
    ASSERT_TRUE(step("screenshot closed", [&] { return windowOfClass(QStringLiteral("ZorvanScreenShotDialog")).isEmpty(); }));

    // The picture in the input box; Enter sends it at the size chosen, and the chat shows
    // it with the rectangle.
    ASSERT_TRUE(step("screenshot in the input box", [&] {
        return run->probe()
                   .widget(QStringLiteral("TextEditBackZaved"))
                   .value(QStringLiteral("text"))
                   .toString()
                   .trimmed() == QString(QChar::ObjectReplacementCharacter);
    }));
    EXPECT_TRUE(sentPictures().empty()) << "sent before the Enter";
    ASSERT_TRUE(clickWhenShown("input box", QStringLiteral("TextEditBackZaved")));
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("screenshot sent", [&] { return sentPictures().size() == 1; }));
    const Json::Value sent = sentPictures().front()["body"];
    EXPECT_EQ(chosen.width(), sent["width"].asInt());
    EXPECT_EQ(chosen.height(), sent["height"].asInt());
    const QJsonObject chatArea = WorkbenchDayE2e::chatArea();
    const QString own = QStringLiteral("Array.from(document.querySelectorAll('.row.right img.thumb')).pop()");
    QRect ownRect;
    ASSERT_TRUE(step("screenshot shown", [&] {
        const bool loaded = pageScript(QStringLiteral("(() => { const i = %1; return !!i && i.complete && "
                                                      "i.naturalWidth === %2; })()")
                                           .arg(own)
                                           .arg(chosen.width()))
                                .value(QStringLiteral("result"))
                                .toBool();
        ownRect = loaded ? elementOnScreen(chatArea, own) : QRect();
        // Drawn smaller in the bubble, the rectangle's lines blend with what is under them.
        return !ownRect.isEmpty() && e2e::shareOf(e2e::grabScreen(), ownRect, Qt::red, 90) >= 0.002;
    }));
    const QRect messages = e2e::rectOf(pageScript(QStringLiteral("1")));
    checkShot(QStringLiteral("21-screenshot-sent"), main, {{messages, kReceptionPage, 0.3}});
    EXPECT_EQ(1u, sentPictures().size()) << "sent more than once";
    ASSERT_NO_FATAL_FAILURE(quit());
}

} // namespace day_e2e
