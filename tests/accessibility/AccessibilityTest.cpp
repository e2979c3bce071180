// The real workbench program, started against the stand-in of this process, worked only
// through AT-SPI as a screen reader or a GUI test tool works it: windows, fields, rows and
// buttons found by their roles and names, used through their actions, the chat read from
// the page's accessible text. Each step checks what reached the stand-in.
#include "E2eFixture.h"
#include "vorq_base/JSONUtils.h"

#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/LineProcess.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_core/storage/DataStorage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace {

using e2e::packetsOf;

// The program speaks Chinese, the language it starts in: the names as it says them.
const QString kLoginTitle = QString::fromUtf8("^登录$");
const QString kAccountField = QString::fromUtf8("^账号$");
const QString kPasswordField = QString::fromUtf8("^密码$");
const QString kLoginButton = QString::fromUtf8("^登录$");
// The main window's title: the agent's name before the program's.
const QString kMainTitle = QString::fromUtf8("(Tallo工作台|Tallo workbench)$");
const QString kInputBox = QString::fromUtf8("^消息输入框$");
// The plug-in column's page of the customer whose chat is open.
const QString kCardPage = QString::fromUtf8("^客户助手$");
const QString kSendButton = QString::fromUtf8("^发送$");
const QString kQuickReplyTab = QString::fromUtf8("^团队$");
const QString kCloseButton = QString::fromUtf8("^关闭$");
const QString kExitChoice = QString::fromUtf8("^退出程序$");
const QString kConfirmButton = QString::fromUtf8("^确定$");
// The team's quick phrase of the day (tools/agent, dayScript).
const char kTeamPhrase[] = "您可以这样查看订单号：";
const int kAnswerTimeoutMs = 60000;
// The left bar's pages, the reception last, in both languages.
const QStringList kChinesePages = QString::fromUtf8("聊天 联系人 应用 数据 待办 接待").split(QLatin1Char(' '));
const QStringList kEnglishPages = {"Chat", "Contacts", "Apps", "Data", "To-dos", "Service"};
// The program's code of English (vorq_ui_base/LanguageManager.h).
const int kEnglish = 2;
// What a reader speaks without the focus moving: Qt's notification role.
const QString kAnnouncementRole = QStringLiteral("^(notification|alert)$");
// A screen reader speaks what happens at once: within two seconds of the stand-in's push.
const int kAnnounceMs = 2000;
// How long a reader far behind the program (a busy machine) may take to come to what the
// program told last.
const int kBehindReaderMs = 90000;
// More stops than any screen has: a walk this long never came back round.
const int kMostStops = 200;

// The agent's messages that reached the stand-in with the text (spaces around it aside).
std::size_t sentTexts(const devserver::DevServer& standIn, const QString& text)
{
    std::size_t count = 0;
    for (const Json::Value& packet : standIn.received())
        count += packet["type"].asString() == "chat_message" && packet["body"]["type"].asString() == "text" &&
                 QString::fromStdString(packet["body"]["content"].asString()).trimmed() == text;
    return count;
}

QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

class Accessibility : public e2e::E2eFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(E2eFixture::SetUp());
        driver = std::make_unique<testsupport::LineProcess>(QStringLiteral(VORQ_ATSPI_PYTHON),
                                                            QStringList{QStringLiteral(VORQ_ATSPI_DRIVER)});
        ASSERT_TRUE(driver->waitLine("ready", 1, testsupport::slowed(30000)))
            << "the AT-SPI driver did not start: " << driver->last("");
    }

    // Starts the program; unless the agent is to be asked, with the exam passed (its prompt,
    // which the start-up pull brings, would come over the steps).
    void launch(bool examPassed = true)
    {
        if (examPassed) {
            ASSERT_TRUE(testsupport::scriptExamPassed(standIn));
        }
        ASSERT_TRUE(run->launch());
    }

    void TearDown() override
    {
        driver.reset();
        E2eFixture::TearDown();
    }

    // The driver's answer to the request; {"error": ...} when none came.
    QJsonObject ask(QJsonObject request)
    {
        request[QStringLiteral("id")] = ++requests;
        driver->command(QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString());
        const std::string prefix = "R" + std::to_string(requests) + " ";
        if (!driver->waitLine(prefix, 1, testsupport::slowed(kAnswerTimeoutMs)))
            return QJsonObject{{QStringLiteral("error"), QStringLiteral("no answer")}};
        const std::string line = driver->last(prefix);
        return QJsonDocument::fromJson(QByteArray::fromStdString(line.substr(prefix.size()))).object();
    }

    static QJsonObject query(const QString& op, const QString& window, const QString& role, const QString& name)
    {
        QJsonObject request{{QStringLiteral("op"), op}, {QStringLiteral("window"), window}};
        if (!role.isEmpty())
            request[QStringLiteral("role")] = role;
        if (!name.isEmpty())
            request[QStringLiteral("name")] = name;
        return request;
    }

    // The showing nodes of the role whose names match, in the windows whose names match.
    QJsonArray found(const QString& window, const QString& role, const QString& name)
    {
        return ask(query(QStringLiteral("find"), window, role, name)).value(QStringLiteral("found")).toArray();
    }

    // Waits until the node shows, then runs its action; false (the step failed) otherwise.
    bool act(const QString& stepName, const QString& window, const QString& role, const QString& name,
             const QString& action, int index = 0)
    {
        QJsonObject answer;
        const bool done = step(stepName, [&] {
            QJsonObject request = query(QStringLiteral("act"), window, role, name);
            request[QStringLiteral("action")] = action;
            request[QStringLiteral("index")] = index;
            answer = ask(request);
            return answer.value(QStringLiteral("done")).toBool();
        });
        if (!done)
            ADD_FAILURE() << stepName.toStdString() << ": " << compact(answer).toStdString();
        return done;
    }

    bool setText(const QString& stepName, const QString& window, const QString& role, const QString& name,
                 const QString& text)
    {
        return step(stepName, [&] {
            QJsonObject request = query(QStringLiteral("settext"), window, role, name);
            request[QStringLiteral("text")] = text;
            return ask(request).value(QStringLiteral("done")).toBool();
        });
    }

    // What a reader reads of the nodes of the role in the window.
    QString textOf(const QString& window, const QString& role, const QString& name = QString())
    {
        return ask(query(QStringLiteral("text"), window, role, name)).value(QStringLiteral("text")).toString();
    }

    // The showing controls of the windows that say nothing of what they are.
    QJsonArray unnamed(const QString& window)
    {
        return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("unnamed")}, {QStringLiteral("window"), window}})
            .value(QStringLiteral("unnamed"))
            .toArray();
    }

    // Logs in by the fields' names, after the refused logins the stand-in had; the main
    // window showing afterwards.
    void logInByName(std::size_t refused = 0)
    {
        ASSERT_TRUE(step("login window", [&] { return !found(kLoginTitle, QString(), kAccountField).isEmpty(); }))
            << "the reader sees " << compact(ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("windows")}})).toStdString();
        EXPECT_TRUE(unnamed(kLoginTitle).isEmpty()) << compact(unnamed(kLoginTitle)).toStdString();
        ASSERT_TRUE(setText("account typed", kLoginTitle, QStringLiteral("text"), kAccountField,
                            QStringLiteral("Agent01")));
        ASSERT_TRUE(setText("password typed", kLoginTitle, QStringLiteral("password text"), kPasswordField,
                            QStringLiteral("any-password")));
        EXPECT_EQ(refused, packetsOf(standIn, "auth"));
        ASSERT_TRUE(act("login pressed", kLoginTitle, QStringLiteral("push button"), kLoginButton,
                        QStringLiteral("Press")));
        ASSERT_TRUE(step("auth packet", [&] { return packetsOf(standIn, "auth") == refused + 1; }));
        const Json::Value auth = e2e::packetsNamed(standIn, "auth").back();
        EXPECT_EQ("agent01", QString::fromStdString(auth["from"]["pin"].asString()).toLower().toStdString());
        ASSERT_TRUE(step("main window", [&] { return !found(kMainTitle, QString(), QString()).isEmpty(); }));
    }

    // Quits through the close prompt: the title bar's close, "exit program", confirm (their
    // names in the program's language).
    // The quit by the names its controls have in the screen's language.
    void quitByNameIn(bool english)
    {
        if (english)
            quitByName(QStringLiteral("^Close$"), QStringLiteral("^Quit the program$"), QStringLiteral("^Confirm$"));
        else
            quitByName();
    }
    void quitByName(const QString& closeButton = kCloseButton, const QString& exitChoice = kExitChoice,
                    const QString& confirmButton = kConfirmButton)
    {
        const std::size_t logouts = packetsOf(standIn, "out");
        ASSERT_TRUE(act("close pressed", kMainTitle, QStringLiteral("push button"), closeButton,
                        QStringLiteral("Press")));
        ASSERT_TRUE(step("close prompt", [&] {
            return !found(QString(), QStringLiteral("radio button"), exitChoice).isEmpty();
        })) << "the reader sees " << compact(ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("windows")}})).toStdString()
            << " and the buttons " << compact(found(QString(), QStringLiteral("push button"), closeButton)).toStdString();
        ASSERT_TRUE(act("exit chosen", QString(), QStringLiteral("radio button"), exitChoice,
                        QStringLiteral("Toggle")));
        ASSERT_TRUE(step("exit checked", [&] {
            const QJsonArray choice = found(QString(), QStringLiteral("radio button"), exitChoice);
            return !choice.isEmpty() && choice.first().toObject().value(QStringLiteral("states")).toArray().contains(
                                            QStringLiteral("checked"));
        }));
        EXPECT_EQ(logouts, packetsOf(standIn, "out")) << "logged out before the confirm";
        ASSERT_TRUE(act("quit confirmed", QString(), QStringLiteral("push button"), confirmButton,
                        QStringLiteral("Press")));
        ASSERT_TRUE(step("logout packet", [&] { return packetsOf(standIn, "out") == logouts + 1; }));
        int exitCode = -1;
        ASSERT_TRUE(run->waitExit(testsupport::slowed(10000), exitCode)) << "the program did not end after the quit";
        EXPECT_EQ(0, exitCode);
    }

    // Every control the main window shows says what it is, on the reception page and on
    // each page of the left bar, reached through its tab (the pages' captions given).
    void expectMainScreensNamed(const QStringList& pages)
    {
        expectAllNamed(QStringLiteral("first"));
        for (const QString& page : pages) {
            const QString tab = QLatin1Char('^') + page + QLatin1Char('$');
            ASSERT_TRUE(act(QStringLiteral("page ") + page, kMainTitle, QStringLiteral("page tab"), tab,
                            QStringLiteral("Toggle")));
            ASSERT_TRUE(step(QStringLiteral("page shown"), [&] {
                const QJsonArray shown = found(kMainTitle, QStringLiteral("page tab"), tab);
                return !shown.isEmpty() && shown.first()
                                               .toObject()
                                               .value(QStringLiteral("states"))
                                               .toArray()
                                               .contains(QStringLiteral("checked"));
            }));
            expectAllNamed(page);
        }
    }

    // The main window's showing controls all named, once its page has settled.
    void expectAllNamed(const QString& page)
    {
        QJsonArray nameless;
        if (step(page + QStringLiteral(" named"), [&] {
                nameless = unnamed(kMainTitle);
                return nameless.isEmpty();
            }, 10000))
            return;
        ADD_FAILURE() << page.toStdString() << ": " << nameless.size() << " unnamed: " << compact(nameless).toStdString()
                      << "; see " << e2e::saveShot(e2e::grabScreen(), caseName() + "-unnamed").toStdString();
    }

    // What the reader heard since the mark whose type, source role and source name match.
    QJsonArray heard(int after, const QString& type, const QString& role = QString(), const QString& name = QString())
    {
        QJsonObject request{{QStringLiteral("op"), QStringLiteral("heard")}, {QStringLiteral("after"), after},
                            {QStringLiteral("type"), type}};
        if (!role.isEmpty())
            request[QStringLiteral("role")] = role;
        if (!name.isEmpty())
            request[QStringLiteral("name")] = name;
        return ask(request).value(QStringLiteral("heard")).toArray();
    }

    // The mark of what the reader has heard so far.
    int heardMark() { return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("heard")}, {QStringLiteral("type"), QStringLiteral("^$")}}).value(QStringLiteral("seq")).toInt(); }
    // Whether a menu has come on the screen since `after`.
    bool menuShown(int after)
    {
        for (const QJsonValue& event : heard(after, QStringLiteral("^object:state-changed:showing$"), QStringLiteral("menu")))
            if (event.toObject().value(QStringLiteral("detail1")).toInt() == 1)
                return true;
        return false;
    }

    // Whether a notification the reader speaks, its words matching, came after the mark
    // within the time: a notification as a reader that has run all along holds its source,
    // whatever objects the program showed and dropped before. What comes together is said
    // as one, its parts joined by "；".
    bool announced(const QString& what, int after, const QString& words, int timeoutMs)
    {
        const bool heardIt = step(what, [&] {
            QJsonObject request{{QStringLiteral("op"), QStringLiteral("heard")}, {QStringLiteral("after"), after},
                                {QStringLiteral("type"), QStringLiteral("^object:state-changed:showing$")},
                                {QStringLiteral("reader_role"), kAnnouncementRole}, {QStringLiteral("name"), words}};
            for (const QJsonValue& event : ask(request).value(QStringLiteral("heard")).toArray())
                if (event.toObject().value(QStringLiteral("detail1")).toInt() == 1)
                    return true;
            return false;
        }, timeoutMs);
        if (!heardIt)
            ADD_FAILURE() << what.toStdString() << ": the reader heard only "
                          << compact(heard(after, QStringLiteral("showing|name"), kAnnouncementRole)).toStdString();
        return heardIt;
    }

    // The web pages whose coming ("add") or going ("remove") the reader heard since the mark.
    int pagesTold(int after, const QString& change)
    {
        int told = 0;
        for (const QJsonValue& event : heard(after, QStringLiteral("^object:children-changed:") + change))
            told += event.toObject().value(QStringLiteral("holds")).toString() == QLatin1String("document web");
        return told;
    }

    // No signal the reader's bindings dropped as malformed.
    void expectWellFormed()
    {
        const QJsonObject answer = ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("malformed")}});
        EXPECT_EQ(0, answer.value(QStringLiteral("count")).toInt(-1))
            << compact(answer.value(QStringLiteral("malformed"))).toStdString();
    }

    static bool hasState(const QJsonObject& node, const QString& state)
    {
        return node.value(QStringLiteral("states")).toArray().contains(state);
    }

    // The label the node is labelled by, as the reader finds it; empty when none.
    static QString labelOf(const QJsonObject& node)
    {
        const QString by = QStringLiteral("labelled-by ");
        for (const QJsonValue& relation : node.value(QStringLiteral("relations")).toArray())
            if (relation.toString().startsWith(by))
                return relation.toString().mid(by.size());
        return QString();
    }

    // The node that has the focus as the reader last heard it; empty when none.
    QJsonObject focus() { return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("focus")}}).value(QStringLiteral("focus")).toObject(); }

    static QString stopOf(const QJsonObject& node)
    {
        return node.value(QStringLiteral("role")).toString() + QLatin1Char(' ') + node.value(QStringLiteral("name")).toString() +
               QLatin1Char(' ') + compact(node.value(QStringLiteral("extents")));
    }

    // The shown nodes of the program's windows that say they have the keyboard.
    QJsonArray focusedNodes()
    {
        return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("focused")}}).value(QStringLiteral("focused")).toArray();
    }

    // Whether one node, and only the one the reader was told has the focus, says it has the
    // keyboard: in the program's own controls and its web pages alike, so that a reader
    // asking where the keyboard is finds it there and nowhere else. The same node by its
    // role and place (a row's name tells a wait that goes on); for a page's document, told
    // as the keyboard comes into the page, a node on it.
    bool keyboardOnlyAt(const QJsonObject& heard, QJsonArray& focused)
    {
        focused = focusedNodes();
        if (heard.isEmpty() || focused.size() != 1)
            return false;
        const QJsonObject node = focused.first().toObject();
        if (heard.value(QStringLiteral("role")).toString() == QLatin1String("document web"))
            return extentsOf(heard).contains(extentsOf(node));
        return node.value(QStringLiteral("role")) == heard.value(QStringLiteral("role")) &&
               node.value(QStringLiteral("extents")) == heard.value(QStringLiteral("extents"));
    }

    // Only the stop says it has the keyboard, once the page it left has caught up.
    void expectFocusedOnlyAt(const QJsonObject& stop)
    {
        QJsonArray focused;
        EXPECT_TRUE(e2e::askUntil([&] { return keyboardOnlyAt(stop, focused); }, testsupport::slowed(3000)))
            << "at " << stopOf(stop).toStdString() << ", " << focused.size() << " nodes focused: " << compact(focused).toStdString();
    }

    // The stops Tab meets from the focus on (a stop whose name no other has), until it
    // comes back round or stays (a trap the key does not leave); each as the reader has it.
    QJsonArray tabWalk(bool& trapped)
    {
        QJsonArray stops;
        trapped = false;
        const QJsonObject first = focus();
        if (first.isEmpty())
            return stops;
        stops.append(first);
        QString at = stopOf(first);
        for (int i = 0; i < kMostStops; ++i) {
            e2e::pressKey(QStringLiteral("Tab"));
            // The stop left may lose its focus a moment before the next one is heard: the
            // next stop is the next focus heard, or nothing heard at all for a while.
            QJsonObject node;
            if (!e2e::askUntil([&] {
                    node = focus();
                    return !node.isEmpty() && stopOf(node) != at;
                }, testsupport::slowed(3000)) && !node.isEmpty()) {
                trapped = true;
                break;
            }
            // A page's view takes the focus a moment before its document does: the stop is
            // where the focus rests.
            for (int settle = 0; settle < 10; ++settle) {
                testsupport::pumpFor(200);
                const QJsonObject now = focus();
                if (now.isEmpty() || stopOf(now) == stopOf(node))
                    break;
                node = now;
            }
            expectFocusedOnlyAt(node);
            // Back at the start, wherever the page has scrolled it to.
            if (node.value(QStringLiteral("role")) == first.value(QStringLiteral("role")) &&
                node.value(QStringLiteral("name")) == first.value(QStringLiteral("name")))
                break;
            stops.append(node);
            at = stopOf(node);
        }
        return stops;
    }

    // Each stop of the walk says what it is and is on the screen.
    static void expectStopsNamedAndShown(const QString& screen, const QJsonArray& stops)
    {
        int nameless = 0;
        for (int i = 0; i < stops.size(); ++i) {
            const QJsonObject stop = stops[i].toObject();
            const bool named = !stop.value(QStringLiteral("name")).toString().trimmed().isEmpty();
            const bool shown = stop.value(QStringLiteral("states")).toArray().contains(QStringLiteral("showing"));
            nameless += !named;
            EXPECT_TRUE(named && shown) << screen.toStdString() << ": " << compact(stop).toStdString() << " after "
                                        << (i ? stopOf(stops[i - 1].toObject()).toStdString() : std::string("the start"));
        }
        std::cout << screen.toStdString() << ": " << stops.size() << " stops, " << stops.size() - nameless
                  << " named, " << nameless << " unnamed" << std::endl;
    }

    static QRect extentsOf(const QJsonObject& node)
    {
        const QJsonArray at = node.value(QStringLiteral("extents")).toArray();
        return at.size() == 4 ? QRect(at[0].toInt(), at[1].toInt(), at[2].toInt(), at[3].toInt()) : QRect();
    }

    // Where the reception screen's parts are, from the nodes that mark them; empty when
    // one is not on the screen.
    struct ReceptionLayout
    {
        QRect menu, rows, stats, messages, input, quickReplies, card;
    };

    ReceptionLayout receptionLayout()
    {
        const auto at = [&](const QString& role, const QString& name) {
            const QJsonArray nodes = found(kMainTitle, role, name);
            return nodes.isEmpty() ? QRect() : extentsOf(nodes.first().toObject());
        };
        return {at(QStringLiteral("push button"), QString::fromUtf8("^主菜单$")),
                at(QStringLiteral("tree"), QString::fromUtf8("^在线咨询$")),
                at(QStringLiteral("push button"), QString::fromUtf8("^打开数据面板$")),
                at(QStringLiteral("document web"), QString::fromUtf8("^接待$")),
                at(QStringLiteral("text"), kInputBox),
                at(QStringLiteral("tree"), QString::fromUtf8("^快捷短语$")),
                at(QStringLiteral("document web"), kCardPage)};
    }

    // The reception screen's parts in the order the screen shows them: the left bar, the
    // title bar, the consultations' column, the chat's head (the day's figures above it),
    // the messages, the input's tool bar, the input box, the send buttons, the quick replies
    // beside the chat and the customer's card on the right.
    static const QStringList& receptionParts()
    {
        static const QStringList parts = {"left bar",  "title",     "list", "chat head",     "messages",
                                          "input tool bar", "input box", "send", "quick replies", "card page"};
        return parts;
    }

    // The part of the screen a stop is in, by the place of its middle.
    static int partOf(const QJsonObject& stop, const ReceptionLayout& layout)
    {
        const QPoint c = extentsOf(stop).center();
        if (c.x() < layout.rows.left())
            return 0;
        if (c.y() <= layout.menu.bottom() + layout.menu.height() / 2)
            return 1;
        if (c.x() < layout.messages.left())
            return 2;
        if (c.x() >= layout.card.left())
            return 9;
        if (c.x() >= layout.quickReplies.left() && c.y() > layout.stats.bottom())
            return 8;
        if (c.y() < layout.messages.top())
            return 3;
        if (c.y() <= layout.messages.bottom())
            return 4;
        if (c.y() < layout.input.top())
            return 5;
        if (c.y() <= layout.input.bottom())
            return 6;
        return 7;
    }

    // Tab meets the parts in the order the screen shows them, each part's stops together.
    void expectStopsInTheLayoutsOrder(const QJsonArray& stops, const ReceptionLayout& layout)
    {
        for (const QRect& mark : {layout.menu, layout.rows, layout.stats, layout.messages, layout.input,
                                  layout.quickReplies, layout.card})
            ASSERT_FALSE(mark.isEmpty()) << "a part of the reception screen is not on it";
        QString walk;
        int reached = 0;
        int out = -1;
        for (int i = 0; i < stops.size(); ++i) {
            const int part = partOf(stops[i].toObject(), layout);
            walk += receptionParts().at(part) + QStringLiteral(": ") + stopOf(stops[i].toObject()) + QLatin1Char('\n');
            if (part < reached && out < 0)
                out = i;
            reached = std::max(reached, part);
        }
        EXPECT_LT(out, 0) << "Tab leaves the order of the screen's parts at stop " << out << " ("
                          << receptionParts().join(QStringLiteral(", ")).toStdString() << "); the walk:\n"
                          << walk.toStdString();
    }

    // The day begins with nobody waiting: no consultation in the lists, no message kept
    // for the agent.
    void nobodyWaits()
    {
        Json::Value clear(Json::objectValue);
        clear["clear"] = true;
        ASSERT_TRUE(script("/session/script", clear));
        standIn.handle("push_unread", [](const Json::Value&) { return devserver::Reply::silence(); });
        noNotices();
    }

    // The login brings no notice: nothing is announced before what the case does, and no
    // popup of theirs is open (an open window holds the session keys back).
    void noNotices()
    {
        const devserver::PacketHandler accept = standIn.handlerOf("auth");
        standIn.handle("auth", [accept](const Json::Value& request) {
            devserver::Reply reply = accept(request);
            if (reply.kind == devserver::Reply::Packets && reply.packets.size() > 1)
                reply.packets.resize(1);
            return reply;
        });
    }

    // The agent looks at the quit prompt (Alt+C) and at the main menu (Space on its button)
    // by keys, each closed by Escape.
    void menusOpenedAndClosedByKeys()
    {
        // The keyboard in the main window, on its first stop.
        ASSERT_TRUE(act("search focused", kMainTitle, QStringLiteral("push button"), QString::fromUtf8("^搜索$"),
                        QStringLiteral("SetFocus")));
        ASSERT_TRUE(step("the window has the keyboard", [&] {
            return focus().value(QStringLiteral("name")).toString() == QString::fromUtf8("搜索");
        })) << compact(focus()).toStdString();
        const QString prompt = QString::fromUtf8("^关闭提示$");
        e2e::pressKey(QStringLiteral("alt+c"));
        ASSERT_TRUE(step("quit prompt", [&] { return !found(prompt, QString(), QString()).isEmpty(); }));
        e2e::pressKey(QStringLiteral("Escape"));
        ASSERT_TRUE(step("quit prompt closed", [&] { return found(prompt, QString(), QString()).isEmpty(); }));
        ASSERT_TRUE(act("main menu focused", kMainTitle, QStringLiteral("push button"), QString::fromUtf8("^主菜单$"),
                        QStringLiteral("SetFocus")));
        ASSERT_TRUE(step("main menu has the keyboard", [&] {
            return focus().value(QStringLiteral("name")).toString() == QString::fromUtf8("主菜单");
        })) << compact(focus()).toStdString();
        // The program's windows the X server shows: the menu's popup is one not shown before
        // the key, whatever other window of the program comes or goes meanwhile.
        const auto mapped = [&] {
            const QStringList shown = e2e::mappedWindows(run->pid(), QStringLiteral(".*")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            return QSet<QString>(shown.begin(), shown.end());
        };
        const QSet<QString> before = mapped();
        const int mark = heardMark();
        e2e::pressKey(QStringLiteral("space"));
        QSet<QString> popups;
        ASSERT_TRUE(step("main menu shown", [&] {
            popups = mapped() - before;
            return menuShown(mark) && !popups.isEmpty();
        })) << "the reader heard a menu come: " << menuShown(mark) << ", " << popups.size()
            << " windows more than before; it heard shown "
            << compact(heard(mark, QStringLiteral("^object:state-changed:showing$"))).toStdString();
        e2e::pressKey(QStringLiteral("Escape"));
        ASSERT_TRUE(step("main menu closed", [&] { return (mapped() & popups).isEmpty(); }));
    }

    // Speech goes to the file: the speech service of the screen reader started with the
    // folder's configuration writes each text it is given as a line.
    bool writeSpeechToFile(const QString& spoken)
    {
        const QString config = folder.filePath(QStringLiteral("config/speech-dispatcher"));
        if (!QDir().mkpath(config + QStringLiteral("/modules")) || !QDir().mkpath(folder.filePath(QStringLiteral("home"))) ||
            !QDir().mkpath(folder.filePath(QStringLiteral("data"))) || !QDir().mkpath(folder.filePath(QStringLiteral("runtime"))))
            return false;
        QFile::setPermissions(folder.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto write = [](const QString& path, const QByteArray& text) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        // It ends a second after its last client, and opens no sound server (there is none).
        return write(config + QStringLiteral("/speechd.conf"),
                     "Timeout 1\nAudioOutputMethod \"libao\"\nAddModule \"tofile\" \"sd_generic\" \"tofile.conf\"\nDefaultModule tofile\n"
                     "LanguageDefaultModule \"zh\" \"tofile\"\n") &&
               write(config + QStringLiteral("/modules/tofile.conf"),
                     "GenericExecuteSynth \"printf '%s\\\\n' \\\"$DATA\\\" >> " + spoken.toUtf8() +
                         "\"\nAddVoice \"en\" \"MALE1\" \"en\"\nAddVoice \"zh\" \"MALE1\" \"zh\"\n"
                         "GenericLanguage \"en\" \"en\" \"utf-8\"\nGenericLanguage \"zh\" \"zh\" \"utf-8\"\n");
    }

    QTemporaryDir folder;

    // The agent chose English: the settings service's key in the agent's store, which the
    // program reads after the login (the login window stays in the language it starts in).
    void chooseEnglish()
    {
        const QString user = run->folder() + QStringLiteral("/data/ZorVan/kiv_tallo_workbench/agent01");
        ASSERT_TRUE(QDir().mkpath(user));
        DataStorage store;
        ASSERT_TRUE(store.openDatabaseWithPath(user.toStdString(), "agent01"));
        ASSERT_TRUE(store.setIntValue("LanguageKey", kEnglish));
        store.closeDatabase();
    }

    void chatPageFieldsSpoken(bool english);
    void pageComeBackToByTab(bool withReader);
    void announcementsSpokenOnceByAReaderBehind(bool english);

    // Debian's screen reader, ended with the case however it ends.
    struct Reader : QProcess
    {
        ~Reader() override
        {
            terminate();
            if (!waitForFinished(10000))
                kill();
            waitForFinished(5000);
        }
    };

    // The screen reader started in the case's session with its speech written to the file,
    // once it says it listens; false (the case failed) otherwise.
    bool startReader(Reader& orca, const QString& spoken)
    {
        if (!folder.isValid() || !writeSpeechToFile(spoken))
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("runtime")));
        orca.setProcessEnvironment(environment);
        orca.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        orca.setStandardOutputFile(folder.filePath(QStringLiteral("orca.out")));
        orca.start(QStringLiteral(VORQ_ATSPI_PYTHON),
                   {QStringLiteral(VORQ_ORCA_IN_SESSION), QStringLiteral(VORQ_ORCA),
                    QStringLiteral("--debug-file=") + folder.filePath(QStringLiteral("orca.log"))});
        if (step("the screen reader on", [&] { return !spokenIn(spoken).isEmpty(); }, testsupport::slowed(30000)))
            return true;
        QFile log(folder.filePath(QStringLiteral("orca.log")));
        log.open(QIODevice::ReadOnly);
        ADD_FAILURE() << "the screen reader said nothing; the end of its log: " << log.readAll().right(3000).toStdString();
        return false;
    }

    // Everything the screen reader said so far, a line an utterance.
    static QString spokenIn(const QString& spoken)
    {
        QFile file(spoken);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The last lines of the reader's own log that name the word or a notification, or that
    // tell it left events out for a flood of them: what it made of the program's
    // announcements.
    QString readerLogOn(const QString& word) const
    {
        QFile log(folder.filePath(QStringLiteral("orca.log")));
        log.open(QIODevice::ReadOnly);
        QStringList about;
        for (const QString& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')))
            if (line.contains(word) || line.contains(QLatin1String("otification")) || line.contains(QLatin1String("flood"))
                || line.contains(QLatin1String("pruned")) || line.contains(QLatin1String("DELUGE")))
                about << line.left(300);
        return about.mid(std::max(0, int(about.size()) - 40)).join(QLatin1Char('\n'));
    }

    // Until the reader has said nothing and taken none of the program's events for a while
    // (at most several seconds, or the time given), or until `done` holds: its log grows with
    // every event it takes. A reader that gets a key while still behind the program's events
    // takes the control it then finds with the keyboard for one already told, and never names
    // it.
    void quietReader(const QString& spoken, const std::function<bool()>& done = nullptr,
                     int mostMs = testsupport::slowed(10000))
    {
        const int quietMs = 800;
        const QString log = folder.filePath(QStringLiteral("orca.log"));
        const auto busy = [&] { return spokenIn(spoken).size() + QFileInfo(log).size(); };
        qint64 was = busy();
        for (int waited = 0; waited < mostMs && !(done && done()); waited += quietMs) {
            testsupport::pumpFor(quietMs);
            const qint64 now = busy();
            if (now == was)
                return;
            was = now;
        }
    }

    // The stand-in takes the script at the path.
    bool script(const std::string& path, const Json::Value& body)
    {
        devserver::HttpExchange exchange;
        exchange.method = "POST";
        exchange.body = JSONUtils::stringFromJSON(body);
        return standIn.answerAs(path, exchange).status == 200;
    }

    // The announcements a reader heard since the mark whose words match.
    QStringList announcements(int after, const QString& words = QString())
    {
        QJsonObject request{{QStringLiteral("op"), QStringLiteral("heard")}, {QStringLiteral("after"), after},
                            {QStringLiteral("type"), QStringLiteral("^object:state-changed:showing$")},
                            {QStringLiteral("reader_role"), kAnnouncementRole}};
        if (!words.isEmpty())
            request[QStringLiteral("name")] = words;
        QStringList said;
        for (const QJsonValue& event : ask(request).value(QStringLiteral("heard")).toArray())
            if (event.toObject().value(QStringLiteral("detail1")).toInt() == 1)
                said << event.toObject().value(QStringLiteral("name")).toString();
        return said;
    }

    std::unique_ptr<testsupport::LineProcess> driver;
    int requests = 0;
};

TEST_F(Accessibility, AConsultationFromTheLoginToTheQuitThroughTheReader)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());

    // cust1's row found by its name, with its wait, and opened by its action: the chat's
    // first page is asked for.
    ASSERT_TRUE(step("consultations listed", [&] {
        return found(kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust[123]\\b")).size() == 3;
    })) << "the reader sees the rows "
        << compact(ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("find")},
                                   {QStringLiteral("name"), QStringLiteral("cust")},
                                   {QStringLiteral("showing"), false}}))
               .toStdString()
        << " in " << compact(found(kMainTitle, QStringLiteral("tree"), QString())).toStdString();
    const std::size_t histories = testsupport::gatewayBodies(standIn, "queryLastLogs").size();
    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("first-page pull", [&] { return e2e::firstPageAsked(standIn, "cust1", histories); }));
    ASSERT_TRUE(step("cust1 selected", [&] {
        const QJsonArray row = found(kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"));
        return !row.isEmpty() &&
               row.first().toObject().value(QStringLiteral("states")).toArray().contains(QStringLiteral("selected"));
    }));

    // The customer writes; the reader reads it on the chat's page.
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust1", "cust1-parcel", "Where is my parcel?"));
    ASSERT_TRUE(step("customer message read", [&] {
        return textOf(kMainTitle, QStringLiteral("document web")).contains(QLatin1String("Where is my parcel?"));
    })) << textOf(kMainTitle, QStringLiteral("document web")).toStdString();

    // The answer typed into the named input box and sent with the send button.
    const QString answer = QStringLiteral("Let me look it up for you.");
    ASSERT_TRUE(setText("answer typed", kMainTitle, QStringLiteral("text"), kInputBox, answer));
    EXPECT_EQ(0u, sentTexts(standIn, answer)) << "sent before the button";
    ASSERT_TRUE(act("send pressed", kMainTitle, QStringLiteral("push button"), kSendButton, QStringLiteral("Press")));
    ASSERT_TRUE(step("answer sent", [&] { return sentTexts(standIn, answer) == 1; }));
    ASSERT_TRUE(step("answer read", [&] {
        return textOf(kMainTitle, QStringLiteral("document web")).contains(answer);
    }));

    // The team's quick replies: the tab, the phrase's row (its group opened when folded),
    // then send.
    ASSERT_TRUE(act("team tab", kMainTitle, QString(), kQuickReplyTab, QStringLiteral("Toggle")));
    const QString phrase = QString::fromUtf8(kTeamPhrase);
    const QString phraseName = QLatin1Char('^') + QRegularExpression::escape(phrase);
    ASSERT_TRUE(step("team phrase listed", [&] {
        if (!found(kMainTitle, QStringLiteral("table cell"), phraseName).isEmpty())
            return true;
        for (const QJsonValue& row : found(kMainTitle, QStringLiteral("table cell"), QString())) {
            const QJsonObject item = row.toObject();
            if (item.value(QStringLiteral("states")).toArray().contains(QStringLiteral("expandable")) &&
                !item.value(QStringLiteral("states")).toArray().contains(QStringLiteral("expanded"))) {
                QJsonObject open = query(QStringLiteral("act"), kMainTitle, QStringLiteral("table cell"),
                                         QLatin1Char('^') + QRegularExpression::escape(
                                                                item.value(QStringLiteral("name")).toString()) +
                                             QLatin1Char('$'));
                open[QStringLiteral("action")] = QStringLiteral("Press");
                ask(open);
            }
        }
        return false;
    }));
    ASSERT_TRUE(act("phrase chosen", kMainTitle, QStringLiteral("table cell"), phraseName, QStringLiteral("Press")));
    ASSERT_TRUE(step("phrase in the input box", [&] {
        return textOf(kMainTitle, QStringLiteral("text"), kInputBox).contains(phrase);
    })) << textOf(kMainTitle, QStringLiteral("text"), kInputBox).toStdString();
    EXPECT_EQ(0u, sentTexts(standIn, phrase)) << "sent before the button";
    ASSERT_TRUE(act("phrase send pressed", kMainTitle, QStringLiteral("push button"), kSendButton,
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("phrase sent", [&] { return sentTexts(standIn, phrase) == 1; }));

    ASSERT_NO_FATAL_FAILURE(expectMainScreensNamed(kChinesePages));

    ASSERT_NO_FATAL_FAILURE(quitByName());
    EXPECT_EQ(1u, sentTexts(standIn, answer)) << "sent more than once";
    EXPECT_EQ(1u, sentTexts(standIn, phrase)) << "sent more than once";
}

// The dialogs an agent opens from the chat's head and input box (the transfer list, the
// tool bar's settings), each walked as the main screens are: every control it shows says
// what it is; each closed again by its own button.
// The password is the agent's alone: typed by keys into the login window's field, selected
// and deleted, then set through the bus as a test tool logs in, no event any client of the
// bus gets carries a character of it; the field still tells that characters came and went.
TEST_F(Accessibility, NoEventCarriesACharacterOfThePassword)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(step("login window", [&] { return !found(kLoginTitle, QString(), kPasswordField).isEmpty(); }));
    ASSERT_TRUE(act("password focused", kLoginTitle, QStringLiteral("password text"), kPasswordField,
                    QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("the field has the keyboard", [&] {
        return focus().value(QStringLiteral("role")).toString() == QLatin1String("password text");
    })) << compact(focus()).toStdString();
    // What the field's events and every event's source told since the mark: no character
    // of the password in the former, not the password in the latter.
    const auto expectKept = [&](const QString& password, int after) {
        const QJsonArray events = heard(after, QStringLiteral("."));
        int inserted = 0;
        int deleted = 0;
        for (const QJsonValue& value : events) {
            const QJsonObject event = value.toObject();
            const QString text = event.value(QStringLiteral("text")).toString();
            EXPECT_FALSE(event.value(QStringLiteral("name")).toString().contains(password)) << compact(event).toStdString();
            if (event.value(QStringLiteral("role")).toString() != QLatin1String("password text"))
                continue;
            for (const QChar character : password)
                EXPECT_FALSE(text.contains(character)) << "told '" << QString(character).toStdString() << "': "
                                                       << compact(event).toStdString();
            inserted += event.value(QStringLiteral("type")).toString().startsWith(QLatin1String("object:text-changed:insert"));
            deleted += event.value(QStringLiteral("type")).toString().startsWith(QLatin1String("object:text-changed:delete"));
        }
        return std::make_pair(inserted, deleted);
    };
    const QString typed = QStringLiteral("Qz7+Wk");
    int mark = heardMark();
    e2e::typeText(typed);
    e2e::pressKey(QStringLiteral("ctrl+a"));
    e2e::pressKey(QStringLiteral("BackSpace"));
    // The deletion is the last the keys make.
    ASSERT_TRUE(step("typed and deleted", [&] {
        return !heard(mark, QStringLiteral("^object:text-changed:delete"), QStringLiteral("^password text$")).isEmpty();
    })) << compact(heard(mark, QStringLiteral("text-changed"))).toStdString();
    const auto [inserted, deleted] = expectKept(typed, mark);
    EXPECT_EQ(typed.size(), inserted) << "each character typed is told as one";
    EXPECT_EQ(1, deleted);

    mark = heardMark();
    ASSERT_NO_FATAL_FAILURE(logInByName());
    expectKept(QStringLiteral("any-password"), mark);
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

TEST_F(Accessibility, TheDialogsOfTheChatNameEveryControl)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("chat shown", [&] { return !found(kMainTitle, QStringLiteral("text"), kInputBox).isEmpty(); }));
    struct Opener
    {
        const char* what;
        QString button;
    };
    const Opener openers[] = {
        {"transfer", QString::fromUtf8("^转接$")},
        {"tool bar", QString::fromUtf8("^工具栏设置$")},
        {"to-do", QString::fromUtf8("^待办$")},
    };
    const auto windowNames = [&] {
        QStringList names;
        for (const QJsonValue& window : ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("windows")}})
                                            .value(QStringLiteral("windows"))
                                            .toArray())
            names << window.toObject().value(QStringLiteral("name")).toString();
        return names;
    };
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.what);
        const QStringList before = windowNames();
        if (!act(QStringLiteral("open ") + QLatin1String(opener.what), kMainTitle, QStringLiteral("push button"),
                 opener.button, QStringLiteral("Press")))
            continue;
        QString opened;
        if (!step(QStringLiteral("dialog of ") + QLatin1String(opener.what), [&] {
                // A notice may come by itself meanwhile: the window opened is the button's.
                for (const QString& name : windowNames())
                    if (!before.contains(name) && name != QString::fromUtf8("通知"))
                        opened = name;
                return !opened.isEmpty();
            })) {
            ADD_FAILURE() << "no window came; the reader sees " << windowNames().join(" | ").toStdString();
            continue;
        }
        const QString window = QLatin1Char('^') + QRegularExpression::escape(opened) + QLatin1Char('$');
        QJsonArray nameless;
        if (!step(QStringLiteral("named in ") + opened, [&] {
                nameless = unnamed(window);
                return nameless.isEmpty();
            }, 10000))
            ADD_FAILURE() << opened.toStdString() << ": " << nameless.size()
                          << " unnamed: " << compact(nameless).toStdString();
        // Tab round the dialog from the stop it gave the keyboard to: each stop named.
        if (step(QStringLiteral("keyboard in ") + opened, [&] {
                const QJsonObject at = focus();
                return !at.isEmpty() && !found(window, at.value(QStringLiteral("role")).toString(),
                                               QLatin1Char('^') +
                                                   QRegularExpression::escape(at.value(QStringLiteral("name")).toString()) +
                                                   QLatin1Char('$'))
                                             .isEmpty();
            })) {
            bool trapped = false;
            const QJsonArray stops = tabWalk(trapped);
            expectStopsNamedAndShown(opened, stops);
            EXPECT_FALSE(trapped) << "Tab stays at " << stopOf(stops.last().toObject()).toStdString();
        } else {
            ADD_FAILURE() << opened.toStdString() << " has not the keyboard: " << compact(focus()).toStdString();
        }
        // Its own close: the title bar's close, else its cancel.
        const QString close = QString::fromUtf8("^(关闭|取消)$");
        EXPECT_TRUE(act(QStringLiteral("close ") + opened, window, QStringLiteral("push button"), close,
                        QStringLiteral("Press")));
        EXPECT_TRUE(step(QStringLiteral("closed ") + opened, [&] { return !windowNames().contains(opened); }));
    }
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

TEST_F(Accessibility, TheExamPromptIsWhereTheScreenShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(launch(false));
    ASSERT_NO_FATAL_FAILURE(logInByName());
    // The prompt of the stand-in's exam, as the reader and the X server have it.
    const QString title = QString::fromUtf8("^新员工岗前培训与考试$");
    QJsonArray dialog;
    QRect onScreen;
    ASSERT_TRUE(step("exam prompt", [&] {
        dialog = found(title, QString(), QString());
        const QString windows = e2e::mappedWindows(run->pid(), title);
        onScreen = windows.isEmpty() ? QRect() : e2e::xGeometry(windows.section(QLatin1Char('\n'), 0, 0).toULong());
        return !dialog.isEmpty() && !onScreen.isEmpty();
    }));
    // Where the window manager put it, once it rests there.
    ASSERT_TRUE(step("exam prompt reported in place", [&] {
        const QJsonArray extents = found(title, QString(), QString()).first().toObject().value(QStringLiteral("extents")).toArray();
        const QString windows = e2e::mappedWindows(run->pid(), title);
        onScreen = e2e::xGeometry(windows.section(QLatin1Char('\n'), 0, 0).toULong());
        return extents.size() == 4 && QRect(extents[0].toInt(), extents[1].toInt(), extents[2].toInt(), extents[3].toInt()) == onScreen;
    })) << compact(found(title, QString(), QString())).toStdString() << " on the screen at " << onScreen.x() << ","
        << onScreen.y() << " " << onScreen.width() << "x" << onScreen.height();
    // Each answer the keyboard reaches is read with its question.
    EXPECT_FALSE(found(title, QStringLiteral("label"), QString::fromUtf8("^1\\. 客户进线后，多久内要给出首次回复？ 30秒内：")).isEmpty())
        << compact(found(title, QStringLiteral("label"), QString())).toStdString();
    // Its button where the screen shows it: inside the window.
    const QJsonArray later = found(title, QStringLiteral("push button"), QString::fromUtf8("^稍后考试$"));
    ASSERT_FALSE(later.isEmpty());
    const QJsonArray at = later.first().toObject().value(QStringLiteral("extents")).toArray();
    EXPECT_TRUE(onScreen.contains(QRect(at[0].toInt(), at[1].toInt(), at[2].toInt(), at[3].toInt())));
    ASSERT_TRUE(act("exam later", title, QStringLiteral("push button"), QString::fromUtf8("^稍后考试$"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("exam prompt closed", [&] { return found(title, QString(), QString()).isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

TEST_F(Accessibility, TheMainScreensInEnglishNameEveryControl)
{
    ASSERT_NO_FATAL_FAILURE(chooseEnglish());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(step("in english", [&] { return !found(kMainTitle, QStringLiteral("page tab"), "^Service$").isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(expectMainScreensNamed(kEnglishPages));
    ASSERT_NO_FATAL_FAILURE(quitByName(QStringLiteral("^Close$"), QStringLiteral("^Quit the program$"),
                                       QStringLiteral("^Confirm$")));
}

// The reader listens as a screen reader does, the day worked by keys where the program
// has them: a customer writing, a new customer waiting, a refused send and a transfer
// are spoken as they happen, the rows' changes come as events the bindings can read, and
// the list never says another customer is selected than the one the chat shows.
TEST_F(Accessibility, WhatHappensIsAnnouncedAsItHappens)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(step("consultations listed", [&] {
        return found(kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust[123]\\b")).size() == 3;
    }));

    // The day's notices came with the login: their popup says what it is and is spoken.
    EXPECT_TRUE(step("notice popup", [&] { return !found(QString(), QStringLiteral("dialog"), QString::fromUtf8("^通知$")).isEmpty(); }))
        << compact(ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("windows")}})).toStdString();
    EXPECT_TRUE(announced(QStringLiteral("notice"), 0, QString::fromUtf8("通知：通知\\d，你的店铺有新消息"), 5000));

    // A customer not listed yet writes: the reader hears who waits and what they wrote,
    // and the list's new row comes as a child the bindings read.
    int mark = heardMark();
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust4", "cust4-first", "Hello, anyone there?"));
    EXPECT_TRUE(announced(QStringLiteral("new customer"), mark, QStringLiteral("cust4"), testsupport::slowed(kAnnounceMs)));
    EXPECT_TRUE(announced(QStringLiteral("new customer's words"), mark, QStringLiteral("Hello, anyone there\\?"),
                          testsupport::slowed(kAnnounceMs)));
    EXPECT_TRUE(step("row added", [&] {
        for (const QJsonValue& event : heard(mark, QStringLiteral("^object:children-changed:add"), QStringLiteral("^tree$")))
            if (event.toObject().value(QStringLiteral("child")).toString() == QLatin1String("table cell"))
                return true;
        return false;
    })) << compact(heard(mark, QStringLiteral("children-changed"))).toStdString();

    // cust1 open, cust2 writes: the reader hears it with its text, the focus left where it is.
    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("chat shown", [&] { return !found(kMainTitle, QStringLiteral("text"), kInputBox).isEmpty(); }));
    mark = heardMark();
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust2", "cust2-late", "My parcel is late"));
    EXPECT_TRUE(announced(QStringLiteral("other customer's words"), mark, QString::fromUtf8("(^|；)cust2\\b.*My parcel is late"),
                          testsupport::slowed(kAnnounceMs)));
    mark = heardMark();
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust1", "cust1-open", "Are you still there"));
    EXPECT_TRUE(announced(QStringLiteral("open customer's words"), mark, QStringLiteral("Are you still there"),
                          testsupport::slowed(kAnnounceMs)));

    // An empty send refused by a toast: Shift+Space into the box, Return.
    mark = heardMark();
    e2e::pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(step("input focused", [&] {
        return focus().value(QStringLiteral("name")).toString().contains(QString::fromUtf8("消息输入框"));
    })) << compact(focus()).toStdString();
    e2e::pressKey(QStringLiteral("Return"));
    EXPECT_TRUE(announced(QStringLiteral("refused send"), mark, QString::fromUtf8("发送内容不能为空"),
                          testsupport::slowed(kAnnounceMs)));

    // cust3's consultation ends on the server: the reader hears whose.
    mark = heardMark();
    Json::Value close(Json::objectValue);
    close["type"] = "chat_session_close";
    close["body"] = agent::customerOf("cust3");
    devserver::HttpExchange closing;
    closing.method = "POST";
    closing.body = JSONUtils::stringFromJSON(close);
    ASSERT_EQ(200, standIn.answerAs("/session/push", closing).status);
    EXPECT_TRUE(announced(QStringLiteral("consultation ended"), mark, QString::fromUtf8("cust3.*结束"),
                          testsupport::slowed(kAnnounceMs)));

    // The transfer: Ctrl+R opens the list; the colleague's row is double-clicked, as the
    // list takes no key to transfer yet.
    mark = heardMark();
    e2e::pressKey(QStringLiteral("ctrl+r"));
    const QString transferTitle = QString::fromUtf8("^请选择转接对象$");
    // The colleagues' group opened by its action, then a colleague's row.
    ASSERT_TRUE(step("colleagues listed", [&] {
        return !found(transferTitle, QStringLiteral("table cell"), QStringLiteral(".")).isEmpty();
    })) << compact(found(transferTitle, QString(), QString())).toStdString();
    ASSERT_TRUE(act("group opened", transferTitle, QStringLiteral("table cell"), QStringLiteral("."), QStringLiteral("Press")));
    QJsonArray leaf;
    ASSERT_TRUE(step("colleague shown", [&] {
        leaf = QJsonArray();
        for (const QJsonValue& row : found(transferTitle, QStringLiteral("table cell"), QStringLiteral(".")))
            if (!row.toObject().value(QStringLiteral("states")).toArray().contains(QStringLiteral("expandable")))
                leaf.append(row);
        return !leaf.isEmpty();
    })) << compact(found(transferTitle, QStringLiteral("table cell"), QString())).toStdString();
    const QJsonArray at = leaf.first().toObject().value(QStringLiteral("extents")).toArray();
    const QPoint centre(at[0].toInt() + at[2].toInt() / 2, at[1].toInt() + at[3].toInt() / 2);
    e2e::xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    testsupport::pumpFor(100);
    e2e::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    EXPECT_TRUE(announced(QStringLiteral("transfer done"), mark,
                          QString::fromUtf8("已将 cust1 转给 colleague\\d+.*，该咨询仍打开，只读"),
                          testsupport::slowed(10000)));
    // The chat shows cust1, handed over: no other customer's row says it is the open one.
    EXPECT_TRUE(step("selection follows the chat", [&] {
        for (const QJsonValue& row : found(kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust")))
            if (row.toObject().value(QStringLiteral("states")).toArray().contains(QStringLiteral("selected")) &&
                !row.toObject().value(QStringLiteral("name")).toString().startsWith(QLatin1String("cust1")))
                return false;
        return true;
    }, 3000)) << compact(found(kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust"))).toStdString();

    expectWellFormed();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// The first announcement of such a day is heard, and so is the next one, by a reader that
// has listened since the start.
TEST_F(Accessibility, ANewCustomerIsHeardAfterAMenuWasClosed)
{
    ASSERT_NO_FATAL_FAILURE(nobodyWaits());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_NO_FATAL_FAILURE(menusOpenedAndClosedByKeys());

    int mark = heardMark();
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust4", "cust4-after-menu", "Is the shop open today?"));
    EXPECT_TRUE(announced(QStringLiteral("new customer"), mark, QStringLiteral("cust4"), testsupport::slowed(kAnnounceMs)));
    EXPECT_TRUE(announced(QStringLiteral("new customer's words"), mark, QStringLiteral("Is the shop open today\\?"),
                          testsupport::slowed(kAnnounceMs)));
    mark = heardMark();
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust5", "cust5-after-menu", "Hello?"));
    EXPECT_TRUE(announced(QStringLiteral("next customer's words"), mark, QStringLiteral("cust5.*Hello\\?"),
                          testsupport::slowed(kAnnounceMs)));
    expectWellFormed();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// The same day with Debian's screen reader itself listening from before the start, its
// speech written to a file: what it says when the customer writes after the menus.
TEST_F(Accessibility, OrcaSpeaksANewCustomerAfterAMenuWasClosed)
{
    const QString spoken = folder.filePath(QStringLiteral("spoken.txt"));
    Reader orca;
    ASSERT_TRUE(startReader(orca, spoken));
    const auto said = [&] { return spokenIn(spoken); };
    ASSERT_NO_FATAL_FAILURE(nobodyWaits());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_NO_FATAL_FAILURE(menusOpenedAndClosedByKeys());
    const int before = said().size();
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust4", "cust4-orca", "Is the shop open today?"));
    // Its speech gives the wide colon as a plain one.
    const auto spokeIt = [&] {
        return said().mid(before).contains(QRegularExpression(QString::fromUtf8("cust4 说[：:]Is the shop open today\\?")));
    };
    // A reader behind the program on a busy machine comes to the announcement when it has
    // taken what came before: waited for while it works, then for its speech.
    quietReader(spoken, spokeIt, testsupport::slowed(kBehindReaderMs));
    const bool heardIt = step("the screen reader speaks the customer", spokeIt, testsupport::slowed(10000));
    if (!heardIt)
        ADD_FAILURE() << "it said, after the menus: " << said().mid(before).toStdString() << "\nits log on it:\n"
                      << readerLogOn(QStringLiteral("cust4")).toStdString();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// A screen reader speaks each announcement once, in its own words, whether it kept up with
// the program or fell behind it: a new customer writes again and again, each message told
// on its own, while the reader runs, and then while it is held still (stopped), to be let
// go once the last is told.
void Accessibility::announcementsSpokenOnceByAReaderBehind(bool english)
{
    if (english) {
        ASSERT_NO_FATAL_FAILURE(chooseEnglish());
    }
    // The announcer's words, and what joins those that come together.
    const QString newCustomer = english ? QStringLiteral("New customer waiting: %1") : QString::fromUtf8("新客户等待接待：%1");
    const QString writes = english ? QStringLiteral("%1 writes: %2") : QString::fromUtf8("%1 说：%2");
    const QString joined = english ? QStringLiteral("; ") : QString::fromUtf8("；");
    // Its speech gives the wide colon as a plain one.
    const auto asSpoken = [](QString words) { return words.replace(QString::fromUtf8("："), QString::fromUtf8("[：:]")); };
    const QString spoken = folder.filePath(QStringLiteral("spoken.txt"));
    Reader orca;
    ASSERT_TRUE(startReader(orca, spoken));
    ASSERT_NO_FATAL_FAILURE(nobodyWaits());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    struct Round
    {
        const char* customer;
        bool held;
    };
    for (const Round& round : {Round{"cust4", false}, Round{"cust5", true}}) {
        const QString customer = QString::fromLatin1(round.customer);
        const std::string label = round.customer + std::string(round.held ? ", the reader held" : ", the reader on");
        quietReader(spoken);
        const int before = spokenIn(spoken).size();
        QStringList told{asSpoken(newCustomer.arg(customer))};
        {
            // Let go however the steps end.
            struct Held
            {
                pid_t pid;
                ~Held()
                {
                    if (pid)
                        ::kill(pid, SIGCONT);
                }
            } held{round.held ? pid_t(orca.processId()) : 0};
            if (held.pid) {
                ASSERT_EQ(0, ::kill(held.pid, SIGSTOP)) << label;
            }
            for (int i = 1; i <= 5; ++i) {
                const int mark = heardMark();
                const QString text = QStringLiteral("Message %1 of five").arg(i);
                ASSERT_TRUE(e2e::customerWrites(standIn, round.customer,
                                                round.customer + std::string("-") + std::to_string(i), text.toStdString()));
                // Told, on its own, to this listener, which keeps up.
                ASSERT_TRUE(announced(QStringLiteral("message told"), mark,
                                      QStringLiteral("(^|%1)%2($|%1)").arg(joined, writes.arg(customer, text)),
                                      testsupport::slowed(kAnnounceMs))) << label;
                told << asSpoken(writes.arg(customer, text));
            }
            ASSERT_TRUE(announced(QStringLiteral("new customer told"), 0, newCustomer.arg(customer),
                                  testsupport::slowed(kAnnounceMs))) << label;
        }
        const auto unsaid = [&] {
            const QString said = spokenIn(spoken).mid(before);
            QStringList missing;
            for (const QString& words : told)
                if (!said.contains(QRegularExpression(words)))
                    missing << words;
            return missing;
        };
        const bool saidAll = step("the screen reader speaks every announcement", [&] { return unsaid().isEmpty(); },
                                  testsupport::slowed(20000));
        if (!saidAll) {
            ADD_FAILURE() << label << ": never said " << unsaid().join(QStringLiteral(", ")).toStdString()
                          << "\nit said: " << spokenIn(spoken).mid(before).toStdString() << "\nits log on it:\n"
                          << readerLogOn(customer).toStdString();
            continue;
        }
        quietReader(spoken);
        const QString said = spokenIn(spoken).mid(before);
        for (const QString& words : told)
            EXPECT_EQ(1, said.count(QRegularExpression(words))) << label << ": " << words.toStdString() << " in\n"
                                                                 << said.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(quitByNameIn(english));
}

TEST_F(Accessibility, OrcaSpeaksEveryAnnouncementOnceWhenItFellBehind)
{
    announcementsSpokenOnceByAReaderBehind(false);
}

TEST_F(Accessibility, OrcaSpeaksEveryAnnouncementOnceWhenItFellBehindInEnglish)
{
    announcementsSpokenOnceByAReaderBehind(true);
}

// The emoji picker opened by keys is a window a reader hears by its name, the faces in it.
TEST_F(Accessibility, TheEmojiPickerIsANamedWindow)
{
    ASSERT_NO_FATAL_FAILURE(nobodyWaits());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(e2e::customerWrites(standIn, "cust4", "cust4-faces", "Hello"));
    ASSERT_TRUE(step("row listed", [&] {
        return !found(kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust4\\b")).isEmpty();
    }));
    ASSERT_TRUE(act("cust4 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust4\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(act("emoji focused", kMainTitle, QStringLiteral("push button"), QString::fromUtf8("^表情$"),
                    QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("the button has the keyboard", [&] {
        return focus().value(QStringLiteral("name")).toString() == QString::fromUtf8("表情");
    })) << compact(focus()).toStdString();
    e2e::pressKey(QStringLiteral("space"));
    EXPECT_TRUE(step("the picker by its name", [&] {
        return !found(QString::fromUtf8("^表情$"), QStringLiteral("push button"), QStringLiteral("^\\[")).isEmpty();
    })) << compact(ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("windows")}})).toStdString();
    e2e::pressKey(QStringLiteral("Escape"));
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// The quit prompt opened by keys is heard with its question.
TEST_F(Accessibility, OrcaSpeaksTheQuitPromptsQuestion)
{
    const QString spoken = folder.filePath(QStringLiteral("spoken.txt"));
    Reader orca;
    ASSERT_TRUE(startReader(orca, spoken));
    ASSERT_NO_FATAL_FAILURE(nobodyWaits());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(act("search focused", kMainTitle, QStringLiteral("push button"), QString::fromUtf8("^搜索$"),
                    QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("the window has the keyboard", [&] {
        return focus().value(QStringLiteral("name")).toString() == QString::fromUtf8("搜索");
    })) << compact(focus()).toStdString();
    const int before = spokenIn(spoken).size();
    e2e::pressKey(QStringLiteral("alt+c"));
    EXPECT_TRUE(step("the question heard", [&] {
        return spokenIn(spoken).mid(before).contains(QString::fromUtf8("你正在关闭主面板"));
    }, testsupport::slowed(10000))) << spokenIn(spoken).mid(before).toStdString();
    e2e::pressKey(QStringLiteral("Escape"));
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// Once the agent has read the chat's messages by keys and gone back to the input box, a
// send and a switch to the next customer leave the reader in the box: the page's list
// takes no focus the keyboard did not bring, and the screen reader says nothing of it.
TEST_F(Accessibility, AfterTheMessagesWereReadASendAndASwitchLeaveTheReaderInTheBox)
{
    const QString spoken = folder.filePath(QStringLiteral("spoken.txt"));
    Reader orca;
    ASSERT_TRUE(startReader(orca, spoken));
    ASSERT_NO_FATAL_FAILURE(noNotices());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    int mark = heardMark();
    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    const auto inBox = [&] { return QRegularExpression(kInputBox).match(focus().value(QStringLiteral("name")).toString()).hasMatch(); };
    ASSERT_TRUE(step("input focused", inBox)) << compact(focus()).toStdString();
    ASSERT_TRUE(step("messages shown", [&] { return !textOf(kMainTitle, QStringLiteral("list item")).isEmpty(); }));

    // The messages read by keys: back past the input's tool bar into the list, up a
    // message, back to the box; each key once the reader has told where the last one went,
    // as an agent waits to hear it.
    const auto inList = [&] {
        const QString role = focus().value(QStringLiteral("role")).toString();
        return role == QLatin1String("list item") || role == QLatin1String("document web");
    };
    for (int press = 0; press < 25 && !inList(); ++press) {
        const QString at = stopOf(focus());
        quietReader(spoken);
        e2e::pressKey(QStringLiteral("shift+Tab"));
        e2e::askUntil([&] { return stopOf(focus()) != at; }, testsupport::slowed(3000));
    }
    ASSERT_TRUE(inList()) << compact(focus()).toStdString();
    quietReader(spoken);
    e2e::pressKey(QStringLiteral("Up"));
    ASSERT_TRUE(step("a message read", [&] {
        return focus().value(QStringLiteral("role")).toString() == QLatin1String("list item");
    })) << compact(focus()).toStdString();
    ASSERT_TRUE(step("the reader in the list", [&] { return spokenIn(spoken).contains(QLatin1String("List with")); }))
        << spokenIn(spoken).right(1000).toStdString();
    e2e::pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(step("back in the box", inBox)) << compact(focus()).toStdString();

    // Nothing of the list is focused or said after the act, once what it brought has shown.
    const auto expectInBox = [&](const char* act, int after, int saidBefore) {
        testsupport::pumpFor(testsupport::slowed(2000));
        EXPECT_TRUE(inBox()) << act << ": the reader is on " << compact(focus()).toStdString();
        for (const QJsonValue& value : heard(after, QStringLiteral("^(focus:|object:state-changed:focused)$"), QStringLiteral("^list item$")))
            EXPECT_EQ(0, value.toObject().value(QStringLiteral("detail1")).toInt()) << act << ": " << compact(value).toStdString();
        const QString said = spokenIn(spoken).mid(saidBefore);
        EXPECT_FALSE(said.contains(QLatin1String("List with")) || said.contains(QLatin1String("document web")))
            << act << ": the reader said " << said.toStdString();
    };
    const QString answer = QStringLiteral("One moment please");
    mark = heardMark();
    int saidBefore = spokenIn(spoken).size();
    e2e::typeText(answer);
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("sent", [&] { return sentTexts(standIn, answer) == 1; }));
    ASSERT_TRUE(step("the answer shown", [&] { return textOf(kMainTitle, QStringLiteral("list item")).contains(answer); }));
    expectInBox("the send", mark, saidBefore);

    mark = heardMark();
    saidBefore = spokenIn(spoken).size();
    e2e::pressKey(QStringLiteral("Down"));
    ASSERT_TRUE(announced(QStringLiteral("the next customer"), mark, QString::fromUtf8("(?:^|；)正在接待：cust[23], 已等待 "),
                          testsupport::slowed(kAnnounceMs)));
    expectInBox("the switch", mark, saidBefore);
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// The day as the reader hears it whatever opens a customer: the customers waiting at the
// login told once, together, and none of their messages one by one; the open customer by
// name with its wait when its row is pressed and when a key opens it (Down in the empty
// box); Escape in the empty box ends the consultation, told with the customer opened next,
// in one announcement.
TEST_F(Accessibility, TheOpenCustomerIsToldByNameWithItsWaitWhateverOpensIt)
{
    ASSERT_NO_FATAL_FAILURE(noNotices());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    // Each with its wait, as its row says it.
    const QString waiting =
        QString::fromUtf8("(^|；)3 位客户在等待：(cust[123], 已等待 [^、；]+、){2}cust[123], 已等待 [^、；]+($|；)");
    EXPECT_TRUE(announced(QStringLiteral("the waiting customers"), 0, waiting, testsupport::slowed(15000)));
    // The login's burst: nothing of theirs said one by one.
    const QStringList burst = announcements(0, QString::fromUtf8("cust[123] 说"));
    EXPECT_TRUE(burst.isEmpty()) << burst.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(1, announcements(0, QString::fromUtf8("位客户在等待")).size())
        << announcements(0).join(QStringLiteral(" | ")).toStdString();

    // Opened by its row's action, as a click opens it.
    const QString open = QString::fromUtf8("(?:^|；)正在接待：(cust[123]), 已等待 ");
    int mark = heardMark();
    ASSERT_TRUE(act("cust1 pressed", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    EXPECT_TRUE(announced(QStringLiteral("opened by its row"), mark, QString::fromUtf8("(^|；)正在接待：cust1, 已等待 "),
                          testsupport::slowed(kAnnounceMs)));

    // The chat puts the keyboard in its empty input box, where Down opens the next customer.
    ASSERT_TRUE(step("input focused", [&] {
        return !heard(mark, QStringLiteral("^focus:$"), QStringLiteral("text"), kInputBox).isEmpty();
    })) << compact(focus()).toStdString();
    mark = heardMark();
    e2e::pressKey(QStringLiteral("Down"));
    ASSERT_TRUE(announced(QStringLiteral("opened by Down"), mark, open, testsupport::slowed(kAnnounceMs)));
    const QString next = QRegularExpression(open).match(announcements(mark, open).last()).captured(1);
    EXPECT_NE(QStringLiteral("cust1"), next);

    // Ended by Escape in the empty box: the end and the customer opened next in one announcement.
    mark = heardMark();
    e2e::pressKey(QStringLiteral("Escape"));
    EXPECT_TRUE(announced(QStringLiteral("ended by Escape"), mark,
                          QString::fromUtf8("(^|；)与 %1 的咨询已结束；正在接待：cust[123], 已等待 ").arg(next),
                          testsupport::slowed(kAnnounceMs)));
    EXPECT_TRUE(step("ended", [&] {
        return found(kMainTitle, QStringLiteral("table cell"), QLatin1Char('^') + next + QStringLiteral("\\b")).isEmpty();
    }));
    expectWellFormed();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// What was refused is heard where it was refused: a login without an account in the
// login window, and a text the server refused to take; so is a colleague's message on
// the chat page.
TEST_F(Accessibility, ARefusedLoginARefusedSendAndAColleaguesMessageAreAnnounced)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(step("login window", [&] { return !found(kLoginTitle, QString(), kAccountField).isEmpty(); }));
    ASSERT_TRUE(setText("account emptied", kLoginTitle, QStringLiteral("text"), kAccountField, QString()));
    int mark = heardMark();
    ASSERT_TRUE(act("login pressed", kLoginTitle, QStringLiteral("push button"), kLoginButton, QStringLiteral("Press")));
    EXPECT_TRUE(announced(QStringLiteral("refused login"), mark, QString::fromUtf8("(^|；)请输入用户名($|；)"),
                          testsupport::slowed(kAnnounceMs)));
    EXPECT_EQ(0u, packetsOf(standIn, "auth")) << "a login without an account was sent";
    ASSERT_NO_FATAL_FAILURE(logInByName());

    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("chat shown", [&] { return !found(kMainTitle, QStringLiteral("text"), kInputBox).isEmpty(); }));
    Json::Value refuse(Json::objectValue);
    refuse["refuseSends"][0]["code"] = 4003;
    refuse["refuseSends"][0]["msg"] = "含有敏感词";
    ASSERT_TRUE(script("/chat/script", refuse));
    const QString refused = QStringLiteral("Refunds take three days");
    ASSERT_TRUE(setText("answer typed", kMainTitle, QStringLiteral("text"), kInputBox, refused));
    mark = heardMark();
    ASSERT_TRUE(act("send pressed", kMainTitle, QStringLiteral("push button"), kSendButton, QStringLiteral("Press")));
    EXPECT_TRUE(announced(QStringLiteral("refused send"), mark,
                          QString::fromUtf8("发送失败：%1").arg(QRegularExpression::escape(refused)),
                          testsupport::slowed(kAnnounceMs)));

    // The chat page with the colleague's conversation open: the colleague writes.
    ASSERT_TRUE(act("chat page", kMainTitle, QStringLiteral("page tab"), QString::fromUtf8("^聊天$"),
                    QStringLiteral("Toggle")));
    // Its row on the page, reached by the reader and opened by Return.
    ASSERT_TRUE(step("colleague's conversation", [&] {
        return !found(kMainTitle, QStringLiteral("push button"), QString::fromUtf8("^退货专员")).isEmpty();
    })) << compact(found(kMainTitle, QStringLiteral("push button"), QString())).toStdString();
    ASSERT_TRUE(act("colleague's conversation focused", kMainTitle, QStringLiteral("push button"),
                    QString::fromUtf8("^退货专员"), QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("the row has the keyboard", [&] {
        return focus().value(QStringLiteral("name")).toString().startsWith(QString::fromUtf8("退货专员"));
    })) << compact(focus()).toStdString();
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("colleague's messages", [&] {
        return textOf(kMainTitle, QStringLiteral("document web")).contains(QString::fromUtf8("退货台"));
    })) << textOf(kMainTitle, QStringLiteral("document web")).toStdString();
    Json::Value said(Json::objectValue);
    said["push"] = true;
    Json::Value message = agent::colleagueMessage("", "colleague01-asks-again", "text", "Are you free at two?", 0);
    message.removeMember("gid");
    said["messages"].append(message);
    mark = heardMark();
    ASSERT_TRUE(script("/chat/script", said));
    EXPECT_TRUE(announced(QStringLiteral("colleague's message"), mark, QString::fromUtf8("(^|；)退货专员 说：Are you free at two\\?($|；)"),
                          testsupport::slowed(kAnnounceMs)));
    expectWellFormed();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// A send the server refuses is heard with the server's reason, and a transfer by keys
// with whom the customer went to and what is open after it, as the screen reader speaks
// them.
TEST_F(Accessibility, OrcaSpeaksARefusalsReasonAndWhomATransferWentTo)
{
    const QString spoken = folder.filePath(QStringLiteral("spoken.txt"));
    Reader orca;
    ASSERT_TRUE(startReader(orca, spoken));
    const auto said = [&] { return spokenIn(spoken); };
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("chat shown", [&] { return !found(kMainTitle, QStringLiteral("text"), kInputBox).isEmpty(); }));
    Json::Value refuse(Json::objectValue);
    refuse["refuseSends"][0]["code"] = 4003;
    refuse["refuseSends"][0]["msg"] = "含有敏感词";
    ASSERT_TRUE(script("/chat/script", refuse));
    ASSERT_TRUE(setText("answer typed", kMainTitle, QStringLiteral("text"), kInputBox,
                        QStringLiteral("Refunds take three days")));
    int before = said().size();
    ASSERT_TRUE(act("send pressed", kMainTitle, QStringLiteral("push button"), kSendButton, QStringLiteral("Press")));
    // Its speech gives the wide colon and brackets as plain ones.
    const auto saidRefusal = [&] {
        return said().mid(before).contains(
            QRegularExpression(QString::fromUtf8("发送失败[：:] ?Refunds take three days ?[（(]含有敏感词[）)]")));
    };
    // A reader behind the program on a busy machine comes to it once it has taken what came
    // before: waited for while it works, then for its speech.
    quietReader(spoken, saidRefusal, testsupport::slowed(kBehindReaderMs));
    EXPECT_TRUE(step("the refusal heard with its reason", saidRefusal, testsupport::slowed(10000)))
        << said().mid(before).toStdString() << "\nits log on it:\n" << readerLogOn(QStringLiteral("Refunds")).toStdString();

    // The transfer by keys: Ctrl+R from the box, Down to the colleague, Return.
    e2e::pressKey(QStringLiteral("shift+space"));
    ASSERT_TRUE(step("input focused", [&] {
        return focus().value(QStringLiteral("name")).toString().contains(QString::fromUtf8("消息输入框"));
    })) << compact(focus()).toStdString();
    e2e::pressKey(QStringLiteral("ctrl+r"));
    // On a row, or on the list itself while it has no current row yet.
    ASSERT_TRUE(step("the list has the keyboard", [&] {
        const QString role = focus().value(QStringLiteral("role")).toString();
        return role == QLatin1String("table cell") || role == QLatin1String("tree");
    })) << compact(focus()).toStdString();
    // Space opens a closed group, Down goes on to its first colleague.
    for (int key = 0; key < 8 && !focus().value(QStringLiteral("name")).toString().startsWith(QLatin1String("colleague")); ++key) {
        const bool closed = focus().value(QStringLiteral("states")).toArray().contains(QStringLiteral("collapsed"));
        e2e::pressKey(closed ? QStringLiteral("space") : QStringLiteral("Down"));
        testsupport::pumpFor(300);
    }
    const QString colleague = focus().value(QStringLiteral("name")).toString();
    ASSERT_TRUE(colleague.startsWith(QLatin1String("colleague"))) << compact(focus()).toStdString();
    // By the account the row begins with; the speech may part the brackets from it.
    const QString account = colleague.section(QLatin1Char('('), 0, 0);
    const QRegularExpression heardTransfer(
        QString::fromUtf8("已将 ?cust1 ?转给 ?%1.*该咨询仍打开.*只读").arg(QRegularExpression::escape(account)));
    before = said().size();
    e2e::pressKey(QStringLiteral("Return"));
    const auto saidTransfer = [&] { return said().mid(before).contains(heardTransfer); };
    quietReader(spoken, saidTransfer, testsupport::slowed(kBehindReaderMs));
    EXPECT_TRUE(step("the transfer heard with whom and what is open", saidTransfer, testsupport::slowed(10000)))
        << colleague.toStdString() << ": " << said().mid(before).toStdString() << "\nits log on it:\n"
        << readerLogOn(QStringLiteral("cust1")).toStdString();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// What the keys bring is heard: a quick reply Return puts in the box is told with its
// text (the keyboard lands in the box after it), and the transfer's reason popup opened by
// Ctrl+Return is a window named for what it asks, its number field named too.
TEST_F(Accessibility, AQuickReplyByReturnAndTheReasonPopupAreHeard)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("chat shown", [&] { return !found(kMainTitle, QStringLiteral("text"), kInputBox).isEmpty(); }));
    // The quick replies' list by the keyboard: Space opens a closed group, Down goes on.
    ASSERT_TRUE(act("quick replies focused", kMainTitle, QStringLiteral("tree"), QString::fromUtf8("^快捷短语$"),
                    QStringLiteral("SetFocus")));
    const auto onPhrase = [&] { return focus().value(QStringLiteral("name")).toString().startsWith(QString::fromUtf8("亲")); };
    for (int key = 0; key < 8 && !onPhrase(); ++key) {
        const bool closed = focus().value(QStringLiteral("states")).toArray().contains(QStringLiteral("collapsed"));
        e2e::pressKey(closed ? QStringLiteral("space") : QStringLiteral("Down"));
        testsupport::pumpFor(300);
    }
    ASSERT_TRUE(onPhrase()) << compact(focus()).toStdString();
    int mark = heardMark();
    e2e::pressKey(QStringLiteral("Return"));
    EXPECT_TRUE(announced(QStringLiteral("quick reply put in the box"), mark, QString::fromUtf8("已放入输入框：亲"),
                          testsupport::slowed(kAnnounceMs)));
    EXPECT_TRUE(step("the box has the keyboard", [&] {
        return focus().value(QStringLiteral("name")).toString().contains(QString::fromUtf8("消息输入框"));
    })) << compact(focus()).toStdString();

    e2e::pressKey(QStringLiteral("ctrl+r"));
    // On a row, or on the list itself while it has no current row yet.
    ASSERT_TRUE(step("the list has the keyboard", [&] {
        const QString role = focus().value(QStringLiteral("role")).toString();
        return role == QLatin1String("table cell") || role == QLatin1String("tree");
    })) << compact(focus()).toStdString();
    for (int key = 0; key < 8 && !focus().value(QStringLiteral("name")).toString().startsWith(QLatin1String("colleague")); ++key) {
        const bool closed = focus().value(QStringLiteral("states")).toArray().contains(QStringLiteral("collapsed"));
        e2e::pressKey(closed ? QStringLiteral("space") : QStringLiteral("Down"));
        testsupport::pumpFor(300);
    }
    ASSERT_TRUE(focus().value(QStringLiteral("name")).toString().startsWith(QLatin1String("colleague")))
        << compact(focus()).toStdString();
    e2e::pressKey(QStringLiteral("ctrl+Return"));
    const QString popup = QString::fromUtf8("^转接原因$");
    EXPECT_TRUE(step("the popup by its name", [&] { return !found(popup, QStringLiteral("radio button"), QString()).isEmpty(); }))
        << compact(ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("windows")}})).toStdString();
    EXPECT_TRUE(step("its number field named", [&] {
        return !found(popup, QStringLiteral("text"), QString::fromUtf8("^填写单号$")).isEmpty();
    })) << compact(found(popup, QString(), QString())).toStdString();
    e2e::pressKey(QStringLiteral("Escape"));
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// On the chat page, with the colleague's conversation open, a message comes in the group's,
// which is not: the screen reader speaks it with the group's and the sender's names as the
// page shows them. With the group open, the colleague's own message and the group's are
// told by those names too.
TEST_F(Accessibility, OrcaSpeaksAGroupsMessageInAConversationThatIsNotOpen)
{
    const QString spoken = folder.filePath(QStringLiteral("spoken.txt"));
    Reader orca;
    ASSERT_TRUE(startReader(orca, spoken));
    ASSERT_NO_FATAL_FAILURE(noNotices());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(act("chat page", kMainTitle, QStringLiteral("page tab"), QString::fromUtf8("^聊天$"),
                    QStringLiteral("Toggle")));
    ASSERT_TRUE(step("colleague's conversation", [&] {
        return !found(kMainTitle, QStringLiteral("push button"), QString::fromUtf8("^退货专员")).isEmpty() &&
               !found(kMainTitle, QStringLiteral("push button"), QString::fromUtf8("^春季大促")).isEmpty();
    })) << compact(found(kMainTitle, QStringLiteral("push button"), QString())).toStdString();
    ASSERT_TRUE(act("colleague's conversation focused", kMainTitle, QStringLiteral("push button"),
                    QString::fromUtf8("^退货专员"), QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("the row has the keyboard", [&] {
        return focus().value(QStringLiteral("name")).toString().startsWith(QString::fromUtf8("退货专员"));
    })) << compact(focus()).toStdString();
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("colleague's messages", [&] {
        return textOf(kMainTitle, QStringLiteral("document web")).contains(QString::fromUtf8("退货台"));
    })) << textOf(kMainTitle, QStringLiteral("document web")).toStdString();

    // As an agent hears out what the Return brought before the next message comes: a reader
    // still behind then presents the window again over the announcement.
    quietReader(spoken);
    Json::Value said(Json::objectValue);
    said["push"] = true;
    said["messages"].append(agent::colleagueMessage("g7", "g7-poster", "text", "The poster price is wrong", 0));
    const int mark = heardMark();
    const int before = spokenIn(spoken).size();
    ASSERT_TRUE(script("/chat/script", said));
    const QString words = QString::fromUtf8("春季大促[：:]colleague01 说[：:]The poster price is wrong");
    EXPECT_TRUE(announced(QStringLiteral("the group's message"), mark, QStringLiteral("(^|；)") + words + QStringLiteral("($|；)"),
                          testsupport::slowed(kAnnounceMs)));
    EXPECT_TRUE(step("the screen reader speaks it", [&] {
        return spokenIn(spoken).mid(before).contains(QRegularExpression(words));
    }, testsupport::slowed(10000))) << spokenIn(spoken).mid(before).toStdString();

    // The group open now: the colleague's own conversation, which is not, and the group's
    // are each told by the page's names.
    ASSERT_TRUE(act("group's conversation focused", kMainTitle, QStringLiteral("push button"),
                    QString::fromUtf8("^春季大促"), QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("the group's row has the keyboard", [&] {
        return focus().value(QStringLiteral("name")).toString().startsWith(QString::fromUtf8("春季大促"));
    })) << compact(focus()).toStdString();
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("group's messages", [&] {
        return textOf(kMainTitle, QStringLiteral("document web")).contains(QStringLiteral("The poster price is wrong"));
    })) << textOf(kMainTitle, QStringLiteral("document web")).toStdString();
    const struct
    {
        const char* gid;
        const char* id;
        const char* text;
        const char* heard;
    } messages[] = {{"", "colleague01-direct", "Are you free at two", "退货专员 说[：:]Are you free at two"},
                    {"g7", "g7-fixed", "Fixed the poster", "春季大促[：:]colleague01 说[：:]Fixed the poster"}};
    for (const auto& sent : messages) {
        Json::Value push(Json::objectValue);
        push["push"] = true;
        Json::Value message = agent::colleagueMessage(sent.gid, sent.id, "text", sent.text, 0);
        if (!*sent.gid)
            message.removeMember("gid");
        push["messages"].append(message);
        const int at = heardMark();
        ASSERT_TRUE(script("/chat/script", push));
        EXPECT_TRUE(announced(QString::fromUtf8(sent.heard), at, QStringLiteral("(^|；)") + QString::fromUtf8(sent.heard) + QStringLiteral("($|；)"),
                              testsupport::slowed(kAnnounceMs)));
    }
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// The chat page's two fields, reached by keys, are spoken by their names as the keyboard
// comes to them (the engine tells a field's caret before its focus, which a reader took
// for a field it was already on), in the agent's language.
void Accessibility::chatPageFieldsSpoken(bool english)
{
    if (english) {
        ASSERT_NO_FATAL_FAILURE(chooseEnglish());
    }
    const QString spoken = folder.filePath(QStringLiteral("spoken.txt"));
    Reader orca;
    ASSERT_TRUE(startReader(orca, spoken));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(act("chat page", kMainTitle, QStringLiteral("page tab"), english ? QStringLiteral("^Chat$") : QString::fromUtf8("^聊天$"),
                    QStringLiteral("Toggle")));
    ASSERT_TRUE(act("colleague's conversation focused", kMainTitle, QStringLiteral("push button"),
                    QString::fromUtf8("^退货专员"), QStringLiteral("SetFocus")));
    const QString box = english ? QStringLiteral("Message") : QString::fromUtf8("消息");
    const QString search = english ? QStringLiteral("Search this chat") : QString::fromUtf8("搜索本会话");
    const auto saidField = [](const QString& name) {
        return QRegularExpression(QStringLiteral("(^|\\n)") + QRegularExpression::escape(name) + QStringLiteral(" (text|entry)"));
    };
    quietReader(spoken);
    const int opened = spokenIn(spoken).size();
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("the box has the keyboard", [&] { return focus().value(QStringLiteral("name")).toString() == box; }))
        << compact(focus()).toStdString();
    // As an agent hears where the keyboard went before the next key.
    ASSERT_TRUE(step("the screen reader names the box", [&] { return spokenIn(spoken).mid(opened).contains(saidField(box)); },
                     testsupport::slowed(10000)))
        << spokenIn(spoken).mid(opened).toStdString();
    // Up past the messages to the search field, and down again to the box.
    const struct
    {
        const char* key;
        QString to;
    } walk[] = {{"shift+Tab", QString()}, {"shift+Tab", search}, {"Tab", QString()}, {"Tab", box}};
    for (const auto& stop : walk) {
        // As an agent waits to hear where the keyboard is: a reader still speaking when the
        // key comes takes the time of cutting itself short, and finds the keyboard moved on.
        quietReader(spoken);
        const int before = spokenIn(spoken).size();
        e2e::pressKey(QLatin1String(stop.key));
        if (stop.to.isEmpty()) {
            testsupport::pumpFor(500);
            continue;
        }
        ASSERT_TRUE(step("the field has the keyboard", [&] { return focus().value(QStringLiteral("name")).toString() == stop.to; }))
            << compact(focus()).toStdString();
        const QRegularExpression said = saidField(stop.to);
        EXPECT_TRUE(step("the screen reader names the field", [&] { return spokenIn(spoken).mid(before).contains(said); },
                         testsupport::slowed(5000)))
            << stop.to.toStdString() << ": " << spokenIn(spoken).mid(before).toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(quitByNameIn(english));
}

TEST_F(Accessibility, OrcaSpeaksTheChatPagesFieldsAsTheKeyboardComes)
{
    chatPageFieldsSpoken(false);
}

TEST_F(Accessibility, OrcaSpeaksTheChatPagesFieldsAsTheKeyboardComesInEnglish)
{
    chatPageFieldsSpoken(true);
}

// A customer the server masks is told as the list shows it, never by the account the
// screen hides: its announcements name it as its row does.
TEST_F(Accessibility, AnAnnouncementNamesACustomerAsTheListShowsIt)
{
    Json::Value cards(Json::objectValue);
    Json::Value card(Json::objectValue);
    card["app"] = "im.customer";
    card["pin"] = "buyer-secret";
    card["pinNeedDesen"] = 1;
    cards["cards"].append(card);
    ASSERT_TRUE(script("/user/script", cards));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(announced(QStringLiteral("the waiting customers"), 0, QString::fromUtf8("位客户在等待"),
                          testsupport::slowed(15000)));
    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("chat shown", [&] { return !found(kMainTitle, QStringLiteral("text"), kInputBox).isEmpty(); }));
    const int mark = heardMark();
    ASSERT_TRUE(e2e::customerWrites(standIn, "buyer-secret", "buyer-secret-1", "Where is my order?"));
    // Its row, named as the list shows it once the card came.
    QString shown;
    ASSERT_TRUE(step("the masked customer's row", [&] {
        const QJsonArray rows = found(kMainTitle, QStringLiteral("table cell"), QStringLiteral("^b\\*\\*\\*t\\b"));
        shown = rows.isEmpty() ? QString() : rows.first().toObject().value(QStringLiteral("name")).toString();
        return !shown.isEmpty();
    })) << compact(found(kMainTitle, QStringLiteral("table cell"), QString())).toStdString();
    const QString name = shown.section(QStringLiteral(", "), 0, 0);
    EXPECT_TRUE(announced(QStringLiteral("the new customer"), mark,
                          QString::fromUtf8("(^|；)新客户等待接待：%1($|；)").arg(QRegularExpression::escape(name)),
                          testsupport::slowed(kAnnounceMs)));
    EXPECT_TRUE(announced(QStringLiteral("its words"), mark,
                          QString::fromUtf8("(^|；)%1 说：Where is my order\\?($|；)").arg(QRegularExpression::escape(name)),
                          testsupport::slowed(kAnnounceMs)));
    const QStringList told = announcements(0, QStringLiteral("buyer-secret"));
    EXPECT_TRUE(told.isEmpty()) << "the account the screen hides was told: " << told.join(QStringLiteral(" | ")).toStdString();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// A refusal and a saved to-do are spoken as they happen: the login the stand-in refuses
// with its reason, then the to-do of the open customer saved through its dialog by keys.
TEST_F(Accessibility, ARefusedLoginAndASavedToDoAreAnnounced)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    // The stand-in refuses the first login with the server's reason.
    const devserver::PacketHandler accept = standIn.handlerOf("auth");
    const std::string reason = "账号或密码错误";
    standIn.handle("auth", [reason](const Json::Value&) { return devserver::Reply::failure(7, reason, "auth_result"); });
    ASSERT_TRUE(step("login window", [&] { return !found(kLoginTitle, QString(), kAccountField).isEmpty(); }));
    ASSERT_TRUE(setText("account typed", kLoginTitle, QStringLiteral("text"), kAccountField, QStringLiteral("Agent01")));
    ASSERT_TRUE(setText("password typed", kLoginTitle, QStringLiteral("password text"), kPasswordField,
                        QStringLiteral("wrong-password")));
    int mark = heardMark();
    ASSERT_TRUE(act("login pressed", kLoginTitle, QStringLiteral("push button"), kLoginButton, QStringLiteral("Press")));
    ASSERT_TRUE(step("auth packet", [&] { return packetsOf(standIn, "auth") == 1; }));
    EXPECT_TRUE(announced(QStringLiteral("refused login"), mark, QString::fromStdString(reason),
                          testsupport::slowed(kAnnounceMs)));
    // The next login is let in.
    standIn.handle("auth", accept);
    ASSERT_NO_FATAL_FAILURE(logInByName(1));

    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("chat shown", [&] { return !found(kMainTitle, QStringLiteral("text"), kInputBox).isEmpty(); }));
    // The chat head's to-do: its dialog takes the keyboard.
    const QString editor = QString::fromUtf8("^新建待办$");
    ASSERT_TRUE(act("to-do opened", kMainTitle, QStringLiteral("push button"), QString::fromUtf8("^待办$"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("to-do dialog", [&] { return !found(editor, QStringLiteral("dialog"), QString()).isEmpty(); }));
    // Its menu fields are combo boxes (the bridge has no state for a popup or a required
    // field), their captions' red stars a word the reader hears; the deadline's choices
    // are under their caption.
    const QString field = QStringLiteral("combo box");
    const QString typeField = QString::fromUtf8("^待办事项");
    ASSERT_TRUE(step("menu fields", [&] { return found(editor, field, QString()).size() == 3; }))
        << compact(found(editor, QString(), QString())).toStdString();
    for (const auto& [name, required] : {std::pair<const char*, bool>{"^待办事项", true}, {"^关联订单", false}, {"^跟进人", true}}) {
        const QJsonArray menuField = found(editor, field, QString::fromUtf8(name));
        ASSERT_EQ(1, menuField.size()) << name << ": " << compact(found(editor, field, QString())).toStdString();
        const QJsonObject node = menuField.first().toObject();
        EXPECT_EQ(required ? QString::fromUtf8("必填") : QString(), node.value(QStringLiteral("description")).toString())
            << compact(node).toStdString();
    }
    for (const QJsonValue& choice : found(editor, QStringLiteral("radio button"), QString()))
        EXPECT_EQ(QString::fromUtf8("截止时间"), labelOf(choice.toObject())) << compact(choice).toStdString();
    // The type from its field's menu: Space on the field, the first group's first type by
    // the arrows and Enter.
    ASSERT_TRUE(act("type field focused", editor, field, typeField, QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("type field has the keyboard", [&] {
        return focus().value(QStringLiteral("name")).toString().startsWith(QString::fromUtf8("待办事项"));
    })) << compact(focus()).toStdString();
    mark = heardMark();
    e2e::pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("type menu", [&] { return menuShown(mark); })) << compact(heard(mark, QStringLiteral("showing"))).toStdString();
    for (const char* key : {"Down", "Right", "Return"})
        e2e::pressKey(QString::fromLatin1(key));
    ASSERT_TRUE(step("type chosen", [&] {
        return !found(editor, QString(), QString::fromUtf8("催发货$")).isEmpty();
    })) << compact(found(editor, field, QString())).toStdString();
    // The deadline of 24 hours by Space on its choice.
    ASSERT_TRUE(act("deadline focused", editor, QStringLiteral("radio button"), QString::fromUtf8("^24小时$"),
                    QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("deadline has the keyboard", [&] {
        return focus().value(QStringLiteral("name")).toString() == QString::fromUtf8("24小时");
    })) << compact(focus()).toStdString();
    e2e::pressKey(QStringLiteral("space"));
    ASSERT_TRUE(step("deadline chosen", [&] {
        const QJsonArray choice = found(editor, QStringLiteral("radio button"), QString::fromUtf8("^24小时$"));
        return !choice.isEmpty() &&
               choice.first().toObject().value(QStringLiteral("states")).toArray().contains(QStringLiteral("checked"));
    }));
    EXPECT_TRUE(testsupport::gatewayBodies(standIn, "waiterCreateTodo").empty()) << "saved before the confirm";
    mark = heardMark();
    ASSERT_TRUE(act("to-do confirmed", editor, QStringLiteral("push button"), QString::fromUtf8("^确定$"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("to-do saved", [&] { return testsupport::gatewayBodies(standIn, "waiterCreateTodo").size() == 1; }));
    EXPECT_TRUE(announced(QStringLiteral("to-do saved"), mark, QString::fromUtf8("(^|；)待办已保存($|；)"),
                          testsupport::slowed(kAnnounceMs)));
    ASSERT_TRUE(step("to-do dialog closed", [&] { return found(editor, QStringLiteral("dialog"), QString()).isEmpty(); }));

    expectWellFormed();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// Tab round the login window, then from the reception screen's first stop round to it
// again: every stop the keyboard meets says what it is, is on the screen and is the one
// node that says it has the keyboard; the parts of the screen come in the order it shows
// them; nothing the bindings drop is sent.
TEST_F(Accessibility, TheReceptionScreensTabWalkMeetsNamedStopsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    // The login window's ring first, from its account field.
    ASSERT_TRUE(step("login window", [&] { return !found(kLoginTitle, QString(), kAccountField).isEmpty(); }));
    ASSERT_TRUE(act("account focused", kLoginTitle, QStringLiteral("text"), kAccountField, QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("the field has the keyboard", [&] {
        return focus().value(QStringLiteral("name")).toString() == QString::fromUtf8("账号");
    })) << compact(focus()).toStdString();
    bool loginTrapped = false;
    const QJsonArray loginStops = tabWalk(loginTrapped);
    EXPECT_GT(loginStops.size(), 3) << compact(loginStops).toStdString();
    EXPECT_FALSE(loginTrapped) << "Tab stays at " << stopOf(loginStops.last().toObject()).toStdString();
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("chat shown", [&] { return !found(kMainTitle, QStringLiteral("text"), kInputBox).isEmpty(); }));
    ASSERT_TRUE(step("card page", [&] { return !found(kMainTitle, QStringLiteral("document web"), kCardPage).isEmpty(); }));
    const ReceptionLayout layout = receptionLayout();
    // From the left bar's search, the window's first stop.
    ASSERT_TRUE(act("search focused", kMainTitle, QStringLiteral("push button"), QString::fromUtf8("^搜索$"),
                    QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("focus heard", [&] { return !focus().isEmpty(); }));
    bool trapped = false;
    const QJsonArray stops = tabWalk(trapped);
    EXPECT_GT(stops.size(), 5) << compact(stops).toStdString();
    expectStopsNamedAndShown(QStringLiteral("reception"), stops);
    expectStopsInTheLayoutsOrder(stops, layout);
    // Tab leaves every control, the input box included, and comes back round.
    EXPECT_FALSE(trapped) << "Tab stays at " << stopOf(stops.last().toObject()).toStdString();
    EXPECT_LT(stops.size(), kMostStops);
    expectWellFormed();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// Wherever the keyboard is, one node of the program says it has it, the one the reader was
// told has the focus: in the login window, in the reception screen with a chat open (the
// keyboard in the input box beside the chat's and the customer card's pages), on each page
// of the left bar and back, in the chat's page and back in the box.
TEST_F(Accessibility, OneNodeSaysItHasTheKeyboardWhereverItIs)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    QJsonObject heard;
    QJsonArray focused;
    const auto onlyAt = [&](const QString& where, const QString& name) {
        const bool one = step(where, [&] {
            heard = focus();
            return QRegularExpression(name).match(heard.value(QStringLiteral("name")).toString()).hasMatch() &&
                   keyboardOnlyAt(heard, focused);
        });
        EXPECT_TRUE(one) << where.toStdString() << ": the reader was told " << stopOf(heard).toStdString() << "; "
                         << focused.size() << " nodes say they have the keyboard: " << compact(focused).toStdString();
    };
    ASSERT_TRUE(step("login window", [&] { return !found(kLoginTitle, QString(), kAccountField).isEmpty(); }));
    ASSERT_TRUE(act("account focused", kLoginTitle, QStringLiteral("text"), kAccountField, QStringLiteral("SetFocus")));
    onlyAt(QStringLiteral("the account field"), kAccountField);
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    ASSERT_TRUE(step("card page", [&] { return !found(kMainTitle, QStringLiteral("document web"), kCardPage).isEmpty(); }));
    onlyAt(QStringLiteral("the chat open"), kInputBox);
    // Each page of the left bar by its tab, the reception last: the keyboard on the tab, or
    // where the page puts it.
    for (const QString& page : kChinesePages) {
        const QString tab = QLatin1Char('^') + page + QLatin1Char('$');
        ASSERT_TRUE(act(QStringLiteral("page ") + page, kMainTitle, QStringLiteral("page tab"), tab,
                        QStringLiteral("Toggle")));
        ASSERT_TRUE(step(QStringLiteral("page shown"), [&] {
            const QJsonArray shown = found(kMainTitle, QStringLiteral("page tab"), tab);
            return !shown.isEmpty() && hasState(shown.first().toObject(), QStringLiteral("checked"));
        }));
        onlyAt(QStringLiteral("page ") + page, QStringLiteral("."));
    }
    ASSERT_TRUE(act("box focused", kMainTitle, QStringLiteral("text"), kInputBox, QStringLiteral("SetFocus")));
    onlyAt(QStringLiteral("back in the box"), kInputBox);
    // Into the messages' page by keys, and back to the box.
    const auto inPage = [&] {
        const QString role = focus().value(QStringLiteral("role")).toString();
        return role == QLatin1String("list item") || role == QLatin1String("document web");
    };
    for (int press = 0; press < 25 && !inPage(); ++press) {
        const QString at = stopOf(focus());
        e2e::pressKey(QStringLiteral("shift+Tab"));
        e2e::askUntil([&] { return stopOf(focus()) != at; }, testsupport::slowed(3000));
    }
    ASSERT_TRUE(inPage()) << compact(focus()).toStdString();
    onlyAt(QStringLiteral("in the messages"), QStringLiteral(""));
    e2e::pressKey(QStringLiteral("shift+space"));
    onlyAt(QStringLiteral("the box again"), kInputBox);
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// The chat page left by a click on the left bar and come back to by Tab: the reader hears
// the page's first stop, a conversation, by Shift+Tab its last, last of all and as the one
// node with the keyboard (never the page's document after it), and never the message field
// the keyboard was in when it left.
// With a screen reader listening, that is what it speaks last as the keyboard comes.
void Accessibility::pageComeBackToByTab(bool withReader)
{
    const QString spoken = folder.filePath(QStringLiteral("spoken.txt"));
    Reader orca;
    if (withReader) {
        ASSERT_TRUE(startReader(orca, spoken));
    }
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    // Where the left bar's entry is, from the probe inside the program.
    ASSERT_TRUE(run->probe().connect(testsupport::slowed(30000)));
    ASSERT_TRUE(act("chat page", kMainTitle, QStringLiteral("page tab"), QString::fromUtf8("^聊天$"),
                    QStringLiteral("Toggle")));
    ASSERT_TRUE(act("colleague's conversation focused", kMainTitle, QStringLiteral("push button"),
                    QString::fromUtf8("^退货专员"), QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("the conversation has the keyboard", [&] {
        return focus().value(QStringLiteral("name")).toString().startsWith(QString::fromUtf8("退货专员"));
    })) << compact(focus()).toStdString();
    // The page's own record of the elements its focus goes to, the one hidden from readers
    // where it rests while the keyboard is away left out.
    const auto onPage = [&](const QString& script) {
        return run->probe()
            .ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("js")},
                             {QStringLiteral("class"), QStringLiteral("QWebEngineView")},
                             {QStringLiteral("url"), QStringLiteral("chathtml")},
                             {QStringLiteral("script"), script}})
            .value(QStringLiteral("result"))
            .toString();
    };
    ASSERT_EQ(onPage(QStringLiteral("window.focusLog = []; document.addEventListener('focusin', (e) => {"
                                    " if (!e.target.closest('[aria-hidden=\"true\"]')) window.focusLog.push(e.target.id ||"
                                    " e.target.tagName); }, true); 'kept'")),
              QStringLiteral("kept"));
    const QString box = QString::fromUtf8("^消息$");
    const QString focusEvents = QStringLiteral("^(focus:|object:state-changed:focused)");
    // Whether the reader was told a node of the page has the focus.
    const auto inPage = [&] {
        return ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("focus")}})
            .value(QStringLiteral("within"))
            .toString()
            .contains(QLatin1String("document web"));
    };
    // What the reader was told gained the focus since the mark, of the name.
    const auto focusedSince = [&](int mark, const QString& name) {
        QJsonArray told;
        for (const QJsonValue& event : heard(mark, QStringLiteral("^object:state-changed:focused"), QString(), name))
            if (event.toObject().value(QStringLiteral("detail1")).toInt() == 1)
                told.append(event);
        return told;
    };
    const struct
    {
        const char* key;
        // The stop the keyboard comes to, a push button by its name.
        QString stop;
    } ways[] = {{"Tab", QString::fromUtf8("^(alice|退货专员|春季大促)\\b")}, {"shift+Tab", kSendButton}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.key);
        // Matched as the driver matches it: a word's end after Chinese letters too.
        const QRegularExpression stop(way.stop, QRegularExpression::UseUnicodePropertiesOption);
        // The conversation the keyboard is on opened by Return, the keyboard in its message
        // field; then a click on the left bar.
        e2e::pressKey(QStringLiteral("Return"));
        ASSERT_TRUE(step("the box has the keyboard", [&] {
            return QRegularExpression(box).match(focus().value(QStringLiteral("name")).toString()).hasMatch();
        })) << compact(focus()).toStdString();
        ASSERT_TRUE(clickWhenShown("left bar clicked", QStringLiteral("LeftbarChat")));
        ASSERT_TRUE(step("the left bar has the keyboard", [&] { return !focus().isEmpty() && !inPage(); }))
            << compact(focus()).toStdString();
        if (withReader)
            quietReader(spoken);
        const int before = spokenIn(spoken).size();
        const int mark = heardMark();
        onPage(QStringLiteral("window.focusLog = []; ''"));
        // Pressed until the keyboard is in the page, its document heard as it comes or a node
        // of it; each press let through before the next.
        const auto cameIn = [&] {
            return inPage() || focus().value(QStringLiteral("role")).toString() == QLatin1String("document web");
        };
        QStringList passed;
        for (int press = 0; press < 40 && !cameIn(); ++press) {
            const QString at = stopOf(focus());
            e2e::pressKey(QLatin1String(way.key));
            e2e::askUntil([&] { return stopOf(focus()) != at; }, testsupport::slowed(3000));
            passed << stopOf(focus());
        }
        ASSERT_TRUE(cameIn()) << passed.join(QStringLiteral(" | ")).toStdString();
        int stopSeq = 0;
        EXPECT_TRUE(step("the page's stop heard", [&] {
            for (const QJsonValue& event : focusedSince(mark, way.stop))
                if (event.toObject().value(QStringLiteral("role")).toString() == QLatin1String("push button"))
                    stopSeq = event.toObject().value(QStringLiteral("seq")).toInt();
            return stopSeq != 0;
        })) << "the reader heard " << compact(heard(mark, focusEvents)).toStdString();
        // The stop is the last the reader was told has the focus, and the one node that says
        // it has the keyboard: told the page's document after it, a reader speaks the page.
        QJsonArray focused;
        EXPECT_TRUE(step("only the stop focused", [&] {
            const QJsonObject at = focus();
            const bool one = keyboardOnlyAt(at, focused);
            return one && at.value(QStringLiteral("role")).toString() == QLatin1String("push button") &&
                   stop.match(at.value(QStringLiteral("name")).toString()).hasMatch();
        })) << "the reader was told " << stopOf(focus()).toStdString() << "; " << focused.size()
            << " nodes say they have the keyboard: " << compact(focused).toStdString();
        QJsonArray documentAfter;
        for (const QJsonValue& event : stopSeq ? focusedSince(stopSeq, QString()) : QJsonArray())
            if (event.toObject().value(QStringLiteral("role")).toString() == QLatin1String("document web"))
                documentAfter.append(event);
        EXPECT_TRUE(documentAfter.isEmpty()) << "the reader was told the page after the stop: "
                                             << compact(documentAfter).toStdString();
        const QJsonArray field = focusedSince(mark, box);
        EXPECT_TRUE(field.isEmpty()) << "the reader heard the field on the way: " << compact(field).toStdString()
                                     << "; the keys passed " << passed.join(QStringLiteral(" | ")).toStdString();
        const QString went = onPage(QStringLiteral("window.focusLog.join(',')"));
        EXPECT_FALSE(went.split(QLatin1Char(',')).contains(QLatin1String("editor")))
            << "the page's focus went to " << went.toStdString();
        if (withReader) {
            // The last it says, once it has caught up, is the stop as a button.
            quietReader(spoken);
            const QStringList said = spokenIn(spoken).mid(before).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const QString last = said.isEmpty() ? QString() : said.last().trimmed();
            const QString button = QStringLiteral(" push button.");
            EXPECT_TRUE(last.endsWith(button) && stop.match(last.chopped(button.size())).hasMatch())
                << "the screen reader said last: "
                << said.mid(std::max(0, int(said.size()) - 4)).join(QStringLiteral(" | ")).toStdString();
        }
    }
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// A reader moves the focus to a conversation of the chat page while the program's window
// is not active (another program's window is), and the window is then come back to: the
// conversation is told focused once the page's view has the keyboard, the last the reader
// hears and the one node that says it has the keyboard, not the view alone (told the
// conversation while the view had not the keyboard, readers were told nothing of it).
TEST_F(Accessibility, AReadersMoveIntoAPageIsToldOnceTheViewHasTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    ASSERT_TRUE(run->probe().connect(testsupport::slowed(30000)));
    ASSERT_TRUE(act("chat page", kMainTitle, QStringLiteral("page tab"), QString::fromUtf8("^聊天$"),
                    QStringLiteral("Toggle")));
    const QString conversation = QString::fromUtf8("^退货专员");
    ASSERT_TRUE(step("conversation shown", [&] { return !found(kMainTitle, QStringLiteral("push button"), conversation).isEmpty(); }));
    const unsigned long mainWindow = e2e::focusedWindow();
    const auto activeWindow = [&] {
        return run->probe().ask(QJsonObject{{QStringLiteral("op"), QStringLiteral("focus")}}).value(QStringLiteral("active")).toString();
    };
    // Another program's window: this process's.
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    e2e::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(elsewhere.winId())});
    ASSERT_TRUE(step("the program's window left", [&] { return activeWindow().isEmpty(); })) << activeWindow().toStdString();
    const int mark = heardMark();
    ASSERT_TRUE(act("conversation focused", kMainTitle, QStringLiteral("push button"), conversation, QStringLiteral("SetFocus")));
    // The engine tells the conversation focused while the window is away.
    testsupport::pumpFor(testsupport::slowed(1500));
    e2e::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(mainWindow)});
    ASSERT_TRUE(step("the program's window back", [&] { return !activeWindow().isEmpty(); }));
    QJsonArray focused;
    EXPECT_TRUE(step("the conversation told", [&] {
        const QJsonObject at = focus();
        return QRegularExpression(conversation).match(at.value(QStringLiteral("name")).toString()).hasMatch() &&
               keyboardOnlyAt(at, focused);
    })) << "the reader was told last " << stopOf(focus()).toStdString() << "; " << focused.size()
        << " nodes say they have the keyboard: " << compact(focused).toStdString() << "; it heard "
        << compact(heard(mark, QStringLiteral("^(focus:|object:state-changed:focused)"))).toStdString();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

TEST_F(Accessibility, APageComeBackToByTabIsHeardAtItsEndNotWhereItWasLeft)
{
    pageComeBackToByTab(false);
}

TEST_F(Accessibility, OrcaSpeaksThePagesStopLastAsTabBringsTheKeyboardBack)
{
    pageComeBackToByTab(true);
}

// The settings page, opened from the main menu by keys: every control it shows and every
// stop Tab meets on it says what it is, each group of choices is under its label and Tab
// meets it at its checked choice, and what it covers is not on the screen for the
// reader either, nor what another page of the left bar covers.
TEST_F(Accessibility, TheSettingsPageNamesEveryStopAndHidesWhatItCovers)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    // The customer card's page, told the customer whose chat opens once it is there.
    ASSERT_TRUE(step("card page", [&] { return !found(kMainTitle, QStringLiteral("document web"), kCardPage).isEmpty(); }));
    ASSERT_TRUE(act("cust1 opened", kMainTitle, QStringLiteral("table cell"), QStringLiteral("^cust1\\b"),
                    QStringLiteral("Press")));
    // The customer card's tag, on the screen while the reception shows.
    const QString cardTag = QStringLiteral("^VIP$");
    ASSERT_TRUE(step("card shown", [&] { return !found(kMainTitle, QString(), cardTag).isEmpty(); }));

    const int menuMark = heardMark();
    ASSERT_TRUE(act("main menu", kMainTitle, QStringLiteral("push button"), QString::fromUtf8("^主菜单$"),
                    QStringLiteral("Press")));
    // The menu's first entry, by keys once the menu shows: it holds the keyboard while open.
    ASSERT_TRUE(step("main menu shown", [&] { return menuShown(menuMark); })) << compact(heard(menuMark, QStringLiteral("showing"))).toStdString();
    e2e::pressKey(QStringLiteral("Down"));
    ASSERT_TRUE(step("settings entry", [&] {
        return !heard(menuMark, QStringLiteral("focused|selected"), QStringLiteral("menu item"), QString::fromUtf8("^设置$")).isEmpty();
    })) << compact(heard(menuMark, QStringLiteral("focused|selected"))).toStdString();
    const int coverMark = heardMark();
    e2e::pressKey(QStringLiteral("Return"));
    ASSERT_TRUE(step("settings shown", [&] {
        return !found(kMainTitle, QStringLiteral("radio button"), QString::fromUtf8("^极客蓝$")).isEmpty();
    }));
    // The reader is told that the reception's two pages, the chat's and the card's, went.
    EXPECT_TRUE(step("the reception's pages told gone", [&] { return pagesTold(coverMark, QStringLiteral("remove")) == 2; }))
        << compact(heard(coverMark, QStringLiteral("children-changed"))).toStdString();
    // What the page covers is not on the screen for the reader either: neither the chat's
    // input box nor the web pages of the reception, the card's tag among them.
    EXPECT_TRUE(found(kMainTitle, QString(), cardTag).isEmpty()) << compact(found(kMainTitle, QString(), cardTag)).toStdString();
    EXPECT_TRUE(found(kMainTitle, QStringLiteral("text"), kInputBox).isEmpty());
    EXPECT_TRUE(found(kMainTitle, QStringLiteral("document web"), QString()).isEmpty())
        << compact(found(kMainTitle, QStringLiteral("document web"), QString())).toStdString();
    expectAllNamed(QStringLiteral("settings"));
    // Each group of choices is under its label, and Tab meets a group at its checked
    // choice: a later tone is chosen in each group of tones first, so a walk that meets a
    // group's first choice meets an unchecked one.
    const QString radio = QStringLiteral("radio button");
    const QString laterTone = QString::fromUtf8("^叮叮$");
    const int toneGroups = found(kMainTitle, radio, laterTone).size();
    EXPECT_EQ(4, toneGroups);
    for (int group = 0; group < toneGroups; ++group)
        ASSERT_TRUE(act("a later tone chosen", kMainTitle, radio, laterTone, QStringLiteral("Toggle"), group));
    ASSERT_TRUE(step("the tones checked", [&] {
        const QJsonArray tones = found(kMainTitle, radio, laterTone);
        return std::all_of(tones.begin(), tones.end(), [](const QJsonValue& tone) {
            return hasState(tone.toObject(), QStringLiteral("checked"));
        });
    })) << compact(found(kMainTitle, radio, laterTone)).toStdString();
    for (const QJsonValue& tone : found(kMainTitle, radio, laterTone))
        EXPECT_EQ(QString::fromUtf8("提示音设置"), labelOf(tone.toObject())) << compact(tone).toStdString();
    const QJsonArray choices = found(kMainTitle, radio, QString());
    EXPECT_GT(choices.size(), 20);
    for (const QJsonValue& choice : choices)
        EXPECT_FALSE(labelOf(choice.toObject()).isEmpty()) << "a choice under no label: " << compact(choice).toStdString();
    ASSERT_TRUE(act("skin focused", kMainTitle, QStringLiteral("radio button"), QString::fromUtf8("^极客蓝$"),
                    QStringLiteral("SetFocus")));
    ASSERT_TRUE(step("focus heard", [&] {
        return focus().value(QStringLiteral("name")).toString() == QString::fromUtf8("极客蓝");
    })) << compact(focus()).toStdString();
    bool trapped = false;
    const QJsonArray stops = tabWalk(trapped);
    EXPECT_GT(stops.size(), 20);
    expectStopsNamedAndShown(QStringLiteral("settings"), stops);
    EXPECT_FALSE(trapped) << "Tab stays at " << stopOf(stops.last().toObject()).toStdString();
    EXPECT_LT(stops.size(), kMostStops);
    // The walk's start is a choice the keyboard was put on; each later one is its group's
    // checked choice.
    int choicesMet = 0;
    for (int i = 1; i < stops.size(); ++i) {
        const QJsonObject stop = stops[i].toObject();
        if (stop.value(QStringLiteral("role")).toString() != radio)
            continue;
        ++choicesMet;
        EXPECT_TRUE(hasState(stop, QStringLiteral("checked")))
            << "Tab met an unchecked choice: " << compact(stop).toStdString() << " after "
            << stopOf(stops[i - 1].toObject()).toStdString();
    }
    EXPECT_GE(choicesMet, 6);

    // Another page of the left bar over the reception: its page is the one document on
    // the screen, the card behind it.
    ASSERT_TRUE(act("applications", kMainTitle, QStringLiteral("page tab"), QString::fromUtf8("^应用$"),
                    QStringLiteral("Toggle")));
    ASSERT_TRUE(step("applications shown", [&] {
        return !found(kMainTitle, QStringLiteral("document web"), QString::fromUtf8("^应用$")).isEmpty();
    }));
    EXPECT_TRUE(found(kMainTitle, QString(), cardTag).isEmpty()) << compact(found(kMainTitle, QString(), cardTag)).toStdString();
    EXPECT_EQ(1, found(kMainTitle, QStringLiteral("document web"), QString()).size())
        << compact(found(kMainTitle, QStringLiteral("document web"), QString())).toStdString();
    expectWellFormed();
    // Back to the reception (the page's own close choices are not the quit prompt's),
    // whose pages are on the screen again, and told.
    const int backMark = heardMark();
    ASSERT_TRUE(act("reception", kMainTitle, QStringLiteral("page tab"), QString::fromUtf8("^接待$"), QStringLiteral("Toggle")));
    ASSERT_TRUE(step("settings left", [&] {
        return found(kMainTitle, QStringLiteral("radio button"), QString::fromUtf8("^极客蓝$")).isEmpty();
    }));
    EXPECT_TRUE(step("card back", [&] { return !found(kMainTitle, QString(), cardTag).isEmpty(); }));
    EXPECT_TRUE(step("the reception's pages told back", [&] { return pagesTold(backMark, QStringLiteral("add")) == 2; }))
        << compact(heard(backMark, QStringLiteral("children-changed"))).toStdString();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

// The tray's menu as the agent opens it, by a right click on the icon: its two switches say
// whether they are on, as their check marks show, and a choice of one is heard the next
// time. Run with a system tray on the desktop (the _tray entry).
TEST_F(Accessibility, TheTrayMenusSwitchesSayWhetherTheyAreOn)
{
    if (!withTray())
        GTEST_SKIP() << "no system tray on this desktop";
    // No unread list or notice over the icon: the right click meets the icon.
    ASSERT_NO_FATAL_FAILURE(nobodyWaits());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(logInByName());
    // Where the icon is, from the probe inside the program.
    ASSERT_TRUE(run->probe().connect(testsupport::slowed(30000)));
    QJsonObject icon;
    ASSERT_TRUE(step("icon in the tray", [&] {
        icon = windowOfClass(QStringLiteral("QSystemTrayIconSys"));
        return !icon.isEmpty();
    }));
    const QStringList entryRoles{QStringLiteral("menu item"), QStringLiteral("check box"),
                                 QStringLiteral("radio button")};
    const QString popupSwitch = QString::fromUtf8("工作台窗口置顶");
    const QString toneSwitch = QString::fromUtf8("开启消息提示音");
    // Opens the menu and walks it by Down: the switches' states as the reader hears them,
    // the walk ending on the entry named `stopAt` (the menu open there) or closed by Escape.
    const auto walkMenu = [&](QMap<QString, QJsonObject>& entries, const QString& stopAt) {
        entries.clear();
        // The menu closed before is gone first: its window's grab would take the click.
        const QString menuClass = QStringLiteral("vorq::Menu");
        if (!e2e::askUntil([&] { return windowOfClass(menuClass).isEmpty(); }, testsupport::slowed(10000)))
            return false;
        const int mark = heardMark();
        const QPoint at = e2e::rectOf(icon).center();
        e2e::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        e2e::xdotool({QStringLiteral("click"), QStringLiteral("3")});
        // A right click soon after a choice in the menu before is at times lost (seen once
        // in three opens): the agent clicks again, as the screen shows no menu.
        int clicks = 1;
        const bool opened = e2e::askUntil([&] {
            if (menuShown(mark) && !windowOfClass(menuClass).isEmpty())
                return true;
            if (clicks < 4) {
                testsupport::pumpFor(1500);
                ++clicks;
                e2e::xdotool({QStringLiteral("click"), QStringLiteral("3")});
            }
            return false;
        }, testsupport::slowed(10000));
        std::cout << "tray menu after " << clicks << " right clicks" << std::endl;
        if (!opened) {
            std::cout << "no tray menu: " << compact(heard(mark, QStringLiteral("showing"))).toStdString() << std::endl;
            return false;
        }
        QString last;
        for (int i = 0; i < 10 && !(entries.contains(popupSwitch) && entries.contains(toneSwitch)); ++i) {
            e2e::pressKey(QStringLiteral("Down"));
            QJsonObject node;
            if (!e2e::askUntil([&] {
                    node = focus();
                    // The switches are check boxes and the presences radio buttons: their
                    // state is said whether on or off.
                    return entryRoles.contains(node.value(QStringLiteral("role")).toString()) &&
                           node.value(QStringLiteral("name")).toString() != last;
                }, testsupport::slowed(3000))) {
                std::cout << "the walk stopped at " << compact(node).toStdString() << std::endl;
                break;
            }
            last = node.value(QStringLiteral("name")).toString();
            entries.insert(last, node);
            if (last == stopAt)
                return true;
        }
        e2e::pressKey(QStringLiteral("Escape"));
        // Off the icon, whose hover would show the unread list over the next right click.
        e2e::xdotool({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("10")});
        return entries.contains(popupSwitch) && entries.contains(toneSwitch);
    };
    QMap<QString, QJsonObject> before;
    ASSERT_TRUE(walkMenu(before, QString())) << compact(focus()).toStdString();
    std::cout << "tray switches: " << compact(before.value(popupSwitch)).toStdString() << " "
              << compact(before.value(toneSwitch)).toStdString() << std::endl;
    for (const QString& name : {popupSwitch, toneSwitch})
        EXPECT_EQ(before.value(name).value(QStringLiteral("role")).toString().toStdString(), "check box")
            << name.toStdString();
    int presencesChosen = 0;
    for (const char* name : {"在线", "挂起", "离线"}) {
        const QJsonObject presence = before.value(QString::fromUtf8(name));
        EXPECT_EQ(presence.value(QStringLiteral("role")).toString().toStdString(), "radio button") << name;
        presencesChosen += hasState(presence, QStringLiteral("checked"));
    }
    EXPECT_EQ(presencesChosen, 1) << "the presence the agent is in is the one checked";
    const bool popupOn = hasState(before.value(popupSwitch), QStringLiteral("checked"));
    const bool toneOn = hasState(before.value(toneSwitch), QStringLiteral("checked"));
    // The pop-up switch chosen by Return: the next menu says it the other way.
    QMap<QString, QJsonObject> chosen;
    ASSERT_TRUE(walkMenu(chosen, popupSwitch));
    e2e::pressKey(QStringLiteral("Return"));
    e2e::xdotool({QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("10")});
    QMap<QString, QJsonObject> after;
    EXPECT_TRUE(step("the switch heard the other way", [&] {
        return walkMenu(after, QString()) && hasState(after.value(popupSwitch), QStringLiteral("checked")) != popupOn;
    })) << "before " << compact(before.value(popupSwitch)).toStdString() << ", after "
        << compact(after.value(popupSwitch)).toStdString();
    EXPECT_EQ(toneOn, hasState(after.value(toneSwitch), QStringLiteral("checked")))
        << compact(after.value(toneSwitch)).toStdString();
    expectWellFormed();
    ASSERT_NO_FATAL_FAILURE(quitByName());
}

} // namespace
