// The reception chat area as the agent sees it: the workbench's own packaged page in a
// real engine view registered as the reception frame, fed by the real core logged in on
// the stand-in; what it shows is read back from its DOM.
#include "UiHarness.h"

#include "agent/AgentChat.h"
#include "agent/AgentKit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/StandIn.h"
#include "common/UrlCatcher.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/EmojiFiles.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/TextUtils.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptMessage.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_business/reception/ReceptionChat.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui/ResMgrService.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/UiUtils.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace uiharness;

namespace {

const char kView[] = "reception_frame_webview";
const char kGoldens[] = VORQ_UI_INTEGRATION_DIR "/goldens";
// 2026-03-02 09:30 and on, on the merchant's clock: the list's day and time lines stay the
// same in any zone.
const u64 kMorning = u64(TextUtils::merchantDateTime(QDate(2026, 3, 2), QTime(9, 30)).toMSecsSinceEpoch());

using Row = ListRow;

// Counts the switches of the program's language the engine's pages are told: each loads
// the program's own pages again, some time after.
class LanguageSwitches : public QObject
{
public:
    explicit LanguageSwitches(QObject* parent) : QObject(parent), m_told(told())
    {
        qApp->installEventFilter(this);
    }
    int count() const { return m_count; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::LanguageChange && told() != m_told) {
            m_told = told();
            ++m_count;
        }
        return false;
    }

private:
    static QString told() { return vorq::LanguageManager::Instance()->acceptLanguages(); }
    QString m_told;
    int m_count = 0;
};

class ReceptionPageTest : public ::testing::Test
{
protected:
    // One window and one page load for every test: a new view's first load is slow.
    static void SetUpTestSuite()
    {
        if (!startWorkbench().empty())
            return;
        s_window = showPageWindow(kView, 520, 600, &s_web);
        s_switches = new LanguageSwitches(s_window);
        s_loaded = loadPage("receptionHtml", vorq::UiUtils::getReceptionHtmlDir().toStdString());
    }
    static void TearDownTestSuite()
    {
        delete s_window;
        s_window = nullptr;
        s_web = nullptr;
        s_switches = nullptr;
    }

    // Loads the package's index.html into the reception view; whether it loaded.
    static bool loadPage(const std::string& pkgName, const std::string& shippedFolder)
    {
        if (!loadPackagedPage(s_web, kView, pkgName, shippedFolder, QStringLiteral("index.html")))
            return false;
        countPushes();
        return true;
    }
    // The test counts the pushes by type as they pass into the page.
    static void countPushes()
    {
        evaluate(page(), R"(window.__seen = {}; (() => { const real = window.onMasterMessage;
            window.onMasterMessage = (e) => { const m = typeof e === 'string' ? JSON.parse(e) : e;
                window.__seen[m.type] = (window.__seen[m.type] || 0) + 1; real(e); }; })(); true)");
        s_countedAt = s_switches->count();
    }

    // The program's own pages load again by themselves at a switch of language: after one,
    // the case waits for the new document (one the test has not counted) in the program's
    // language, then counts its pushes. A page zoomed for another density than the
    // engine's is loaded again.
    static bool pageFollowsTheProgram()
    {
        if (s_switches->count() != s_countedAt) {
            const QString language =
                vorq::LanguageManager::Instance()->language() == vorq::LANGUAGE_CHINESE ? "zh-CN" : "en";
            if (!testsupport::pumpUntil(
                    [&language] {
                        return evaluate(page(), "document.readyState === 'complete' && !window.__seen "
                                                "&& window.Workbench && window.Workbench.Bridge "
                                                "? document.documentElement.lang : ''")
                                   .toString() == language;
                    },
                    60000))
                return false;
            countPushes();
        }
        if (qAbs(page()->zoomFactor() - CefCommon::Instance()->GetScaleValue()) > 0.001)
            return loadPage("receptionHtml", vorq::UiUtils::getReceptionHtmlDir().toStdString());
        return true;
    }

    void SetUp() override
    {
        ASSERT_EQ(startWorkbench(), "");
        ASSERT_TRUE(s_loaded) << "the reception page did not load";
        ASSERT_TRUE(pageFollowsTheProgram()) << "the page did not come in the program's language";
        chat.reset(new vorq::ReceptionChat);
    }
    void TearDown() override { chat.reset(); }

    static QWebEnginePage* page() { return pageOf(s_web); }

    // A new customer of the test, whose consultation the page shows.
    std::string openConsultation(const std::string& name)
    {
        static int made = 0;
        const std::string pin = "rcpt" + std::to_string(++made) + "-" + name;
        EXPECT_TRUE(uiharness::openConsultation(*chat, page(), pin)) << "no first page";
        return pin;
    }
    // How many pushes of the type reached the page.
    static int pushes(const char* type)
    {
        return evaluate(page(), QStringLiteral("(window.__seen || {})['%1'] || 0").arg(QLatin1String(type))).toInt();
    }
    static int firstPages() { return pushes("first_page_msg"); }

    static Json::Value chatScript(const Json::Value& script) { return testsupport::scriptChat(standIn(), script); }
    static void pushFromCustomer(const std::vector<Json::Value>& messages)
    {
        EXPECT_EQ(int(messages.size()), chatScript(testsupport::chatMessagesScript(messages, true))["kept"].asInt());
    }
    static Json::Value keptByServer(const std::string& msgID)
    {
        return testsupport::storedChatMessage(standIn(), msgID);
    }

    static std::vector<Row> rows() { return listRows(page()); }
    static Row awaitRow(const std::string& id, const std::function<bool(const Row&)>& holds)
    {
        return awaitListRow(page(), id, holds);
    }
    static std::string awaitOwnText(const std::string& text) { return awaitOwnRow(page(), text); }

    // Whether the element the selector finds is shown.
    static bool shown(const QString& selector)
    {
        return evaluate(page(), QStringLiteral("document.querySelector(%1) !== null").arg(jsText(selector))).toBool();
    }
    static bool click(const QString& selector, Qt::MouseButton button = Qt::LeftButton)
    {
        return clickElement(s_web, selector, button);
    }
    static QString rowSelector(const std::string& id, const char* inside = "")
    {
        return QStringLiteral(".row[data-id=\"%1\"] %2").arg(QString::fromStdString(id), QString::fromLatin1(inside));
    }

    // The agent sends a text from the input box.
    void send(const std::string& text)
    {
        Json::Value parts(Json::arrayValue);
        parts[0]["type"] = "text";
        parts[0]["content"] = text;
        chat->send(parts, nullptr);
    }

    static vorq::BaseWidget* s_window;
    static vorq::ICefWebWidget* s_web;
    static bool s_loaded;
    static LanguageSwitches* s_switches;
    // The switches there had been when the test began to count the page's pushes.
    static int s_countedAt;
    std::unique_ptr<vorq::ReceptionChat> chat;
};

vorq::BaseWidget* ReceptionPageTest::s_window = nullptr;
vorq::ICefWebWidget* ReceptionPageTest::s_web = nullptr;
bool ReceptionPageTest::s_loaded = false;
LanguageSwitches* ReceptionPageTest::s_switches = nullptr;
int ReceptionPageTest::s_countedAt = 0;

// The bodies of a card, a red packet and a voice message.
Json::Value cardBody(const std::string& title, const char* member, const std::string& value)
{
    Json::Value card(Json::objectValue);
    card["type"] = "template2";
    card["template"]["nativeId"] = "order_card";
    card["data"]["title"] = title;
    card["data"][member] = value;
    return card;
}
Json::Value redPacketBody(const std::string& title, const std::string& id)
{
    Json::Value packet(Json::objectValue);
    packet["type"] = "template2";
    packet["template"]["nativeId"] = "red_packet";
    packet["data"][0]["redpacket"]["title"] = title;
    packet["data"][0]["redpacket"]["id"] = id;
    packet["data"][0]["state"] = 0;
    return packet;
}
Json::Value voiceBody(const std::string& url, int seconds)
{
    Json::Value voice(Json::objectValue);
    voice["type"] = "voice";
    voice["url"] = url;
    voice["duration"] = seconds;
    return voice;
}

Json::Value withBody(Json::Value packet, const Json::Value& body)
{
    for (const std::string& name : body.getMemberNames())
        packet["body"][name] = body[name];
    return packet;
}

// The golden cases: the page in each language at each density. The suite's page was loaded
// in English: in a Chinese case it follows the switch at run time by itself, and in the
// English case after one it follows the switch back.
class ReceptionPageGoldenTest : public testsupport::InEachLanguage, public ReceptionPageTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_window) << startWorkbench();
        testsupport::useDpiAndSkin(golden().dpi, QStringLiteral("geekblue"));
        useEngineZoomOfTheDpi();
        s_window->resize(vorq::DpiTool::scaleDefault(QSize(520, 600)));
        ReceptionPageTest::SetUp();
    }
    void TearDown() override
    {
        ReceptionPageTest::TearDown();
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
        useEngineZoomOfTheDpi();
        if (s_window)
            s_window->resize(520, 600);
    }
    // The pages' zoom the workbench gives the engine at its start for the library's DPI.
    static void useEngineZoomOfTheDpi()
    {
        CefSetting setting = CefCommon::Instance()->GetCefSetting();
        setting.SetScaleValue(vorq::DpiAdapterManager::Instance()->calculateCefScale());
        CefCommon::Instance()->SetCefSetting(setting);
    }
};

} // namespace

TEST_P(ReceptionPageGoldenTest, EveryKindOfMessageShowsOnItsSideAndTheListReadsLikeAChat)
{
    const std::string pin = openConsultation("kinds");
    const std::string files = standIn().httpBase() + "/files/";
    standIn().putFile("ui/photo.png", devserver::pixelPng(0x3a7bd5));
    standIn().putFile("ui/clip.mp4.jpg", devserver::pixelPng(0x8a5a44));
    const Json::Value card = cardBody("Order 20260302-881", "content", "2 items, paid");
    const Json::Value packet = redPacketBody("Thanks for waiting", "rp-1");
    Json::Value voice = voiceBody(files + "ui/voice.amr", 7);
    Json::Value transferTip(Json::objectValue);
    transferTip["type"] = "sys";
    transferTip["content"] = "你已将客户成功转给其他同事！";
    voice["size"] = 5120;
    // The agent's own answer from another device, which the customer has not read yet.
    Json::Value own = agent::customerMessage(pin, pin + "-own", "text", "Checking it now", kMorning + 23 * 60000);
    own["from"] = Json::Value(Json::objectValue);
    own["from"]["app"] = "vi.ridiru";
    own["from"]["pin"] = "agent01";
    own["from"]["clientType"] = "pc";
    own["to"]["app"] = "im.customer";
    own["to"]["pin"] = pin;
    const std::vector<Json::Value> messages = {
        agent::customerMessage(pin, pin + "-text", "text", "Hi #E-s01 my order is late, see https://shop.example.test/o/881",
                               kMorning),
        agent::customerMessage(pin, pin + "-image", "image", "", kMorning + 60000, files + "ui/photo.png"),
        withBody(agent::customerMessage(pin, pin + "-voice", "text", "", kMorning + 120000), voice),
        agent::customerMessage(pin, pin + "-video", "video", "", kMorning + 180000, files + "ui/clip.mp4"),
        agent::customerMessage(pin, pin + "-file", "file", "invoice-881.pdf", kMorning + 20 * 60000,
                               files + "ui/invoice.pdf"),
        withBody(agent::customerMessage(pin, pin + "-card", "text", "", kMorning + 21 * 60000), card),
        withBody(agent::customerMessage(pin, pin + "-packet", "text", "", kMorning + 22 * 60000), packet),
        // The tip a transfer leaves, as chats kept it in Chinese words: told in the page's language.
        withBody(agent::customerMessage(pin, pin + "-tip", "text", "", kMorning + 22 * 60000 + 30000), transferTip),
        own,
    };
    // What the customer and the agent wrote, which the language check leaves out.
    const testsupport::GivenTexts given{{"Alice Chen", "Agent One", "Hi", "my order is late", "invoice-881.pdf",
                                         "Order 20260302-881", "2 items, paid", "Thanks for waiting", "Checking it now"}};
    pushFromCustomer(messages);
    struct Expected
    {
        const char* suffix;
        const char* side;
        const char* kind;
        const char* english;
        const char* chinese;
    };
    const Expected expected[] = {
        {"-text", "left", "text", "Hi  my order is late, see https://shop.example.test/o/881",
         "Hi  my order is late, see https://shop.example.test/o/881"},
        {"-image", "left", "image", "", ""},
        {"-voice", "left", "voice", "\u25B6 7\u2033", "\u25B6 7\u2033"},
        {"-video", "left", "video", "\u25B6 3s", "\u25B6 3s"},
        {"-file", "left", "file", "invoice-881.pdf4 KBDownloadOpen", "invoice-881.pdf4 KB下载打开"},
        {"-card", "left", "card", "Order 20260302-8812 items, paid", "Order 20260302-8812 items, paid"},
        {"-packet", "left", "redpacket", "Thanks for waitingClick to open", "Thanks for waiting点击领取"},
        {"-tip", "tip", "system", "You transferred the customer to a colleague", "你已将客户成功转给其他同事！"},
        {"-own", "right", "text", "Checking it now", "Checking it now"},
    };
    for (const Expected& e : expected) {
        const Row row = awaitRow(pin + e.suffix, [](const Row&) { return true; });
        const std::string text = chinese() ? e.chinese : e.english;
        EXPECT_EQ(row.side, e.side) << e.suffix;
        EXPECT_EQ(row.kind, e.kind) << e.suffix;
        EXPECT_EQ(row.text.substr(0, text.size() + 8).find(text), 0u) << e.suffix << ": " << row.text;
    }
    // Under the agent's answer, in the page's language.
    EXPECT_EQ(awaitRow(pin + "-own", [](const Row& r) { return r.state == "sent"; }).state, "sent");
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.querySelector(%1).textContent")
                                   .arg(jsText(rowSelector(pin + "-own", ".state"))))
                  .toString(),
              chinese() ? QStringLiteral("未读") : QStringLiteral("Unread"));
    // The emoji code is a picture of the package, the address a link the desktop opens.
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.querySelector(%1).getAttribute('src')")
                                   .arg(jsText(rowSelector(pin + "-text", ".emoji"))))
                  .toString(),
              "face/s01.svg");
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.querySelector(%1).dataset.url")
                                   .arg(jsText(rowSelector(pin + "-text", ".link"))))
                  .toString(),
              "https://shop.example.test/o/881");
    // Separated by day, and by time where five minutes pass.
    EXPECT_EQ(evaluate(page(), "Array.from(document.querySelectorAll('#list .day, #list .time'))"
                               ".map(n => n.textContent).join(' ')")
                  .toString(),
              "2026-03-02 09:30 09:50");

    // The picture once its images have come (or failed) and the page has painted.
    ASSERT_TRUE(testsupport::pumpUntil(
        [] { return evaluate(page(), "Array.from(document.images).every(i => i.complete)").toBool(); }, 20000));
    testsupport::pumpFor(300);
    const QStringList foreign = testsupport::languageFaultsOf(pageTexts(page()));
    EXPECT_TRUE(foreign.isEmpty()) << foreign.join(QStringLiteral(" | ")).toStdString();
    const QStringList cut = pageFitFaults(page());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
    const QString name = QStringLiteral("reception_kinds_%1").arg(golden().dpi);
    const QImage shot = s_web->GetWidget()->grab().toImage();
    ASSERT_TRUE(saveImage(shot, name + (chinese() ? "_zh" : "")));
    const testsupport::GoldenResult result = testsupport::matchesGoldenImage(kGoldens, name, shot, s_web->GetWidget());
    EXPECT_TRUE(result.matched) << result.message;
}

// Instantiated under the suite's name: the suite's test entry runs them, in its zone.
INSTANTIATE_TEST_SUITE_P(ReceptionPageTest, ReceptionPageGoldenTest, testsupport::goldenCases(),
                         testsupport::goldenCaseName);

// Every emoji the picker offers, small and big, shows in the bubble as its picture, as the
// session list names it, and is read by its name; a code without a picture stays the text
// it was written as.
TEST_F(ReceptionPageTest, EveryEmojiOfThePickerShowsAsItsPictureAndAnUnknownCodeAsItsText)
{
    const std::string pin = openConsultation("faces");
    pushFromCustomer({agent::customerMessage(pin, pin + "-faces", "text", "#E-s31 #E-s72#E-b19 and #E-s99 #E-a01",
                                             kMorning)});
    awaitRow(pin + "-faces", [](const Row&) { return true; });
    const QString row = jsText(rowSelector(pin + "-faces", ".bubble"));
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        return evaluate(page(), QStringLiteral("!document.querySelector(%1).querySelector('img:not([src])') && "
                                               "Array.from(document.querySelector(%1).querySelectorAll('img'))"
                                               ".every(i => i.complete && i.naturalWidth > 0)")
                                    .arg(row))
            .toBool();
    }, 20000));
    EXPECT_EQ(evaluate(page(), QStringLiteral("Array.from(document.querySelector(%1).querySelectorAll('img.emoji'))"
                                              ".map(i => i.getAttribute('src')).join(' ')")
                                   .arg(row))
                  .toString(),
              "face/s31.svg face/s72.svg face/b19.svg");
    // A reader says each face by the name the program's emoji table gives it, not its code.
    vorq::ResMgrService* faces = vorq::ResMgrService::Instance();
    const QStringList names = {faces->getFaceText("#E-s31"), faces->getFaceText("#E-s72"), faces->getFaceText("#E-b19")};
    EXPECT_EQ(evaluate(page(), QStringLiteral("Array.from(document.querySelector(%1).querySelectorAll('img.emoji'))"
                                              ".map(i => i.alt).join(' ')")
                                   .arg(row))
                  .toString(),
              names.join(QLatin1Char(' ')));
    EXPECT_EQ(evaluate(page(), QStringLiteral("document.querySelector(%1).innerText").arg(row)).toString().trimmed(),
              "and #E-s99 #E-a01");
}

// The engine runs in the machine's zone (its entry sets one far from the merchant's): the
// chat shows a message at the hour its row in the session list shows, the merchant's.
TEST_F(ReceptionPageTest, AMessageShowsTheSameHourInTheChatAsInTheSessionList)
{
    ASSERT_NE(evaluate(page(), "Intl.DateTimeFormat().resolvedOptions().timeZone").toString().toUtf8(),
              TextUtils::merchantZoneId())
        << "the machine's zone must not be the merchant's";
    EXPECT_EQ(evaluate(page(), "window.Workbench.Time.zone").toString().toUtf8(), TextUtils::merchantZoneId());
    const std::string pin = openConsultation("zone");
    struct Case
    {
        const char* suffix;
        QDate day;
        QTime time;
    } cases[] = {
        {"-after-midnight", QDate(2026, 12, 28), QTime(0, 7)},
        {"-morning", QDate(2026, 12, 28), QTime(9, 5)},
        {"-evening", QDate(2026, 12, 28), QTime(23, 49)},
    };
    std::vector<Json::Value> messages;
    for (const Case& c : cases)
        messages.push_back(agent::customerMessage(
            pin, pin + c.suffix, "text", c.suffix,
            u64(TextUtils::merchantDateTime(c.day, c.time).toMSecsSinceEpoch())));
    pushFromCustomer(messages);
    for (const Case& c : cases)
        awaitRow(pin + c.suffix, [](const Row&) { return true; });
    const QStringList shown = evaluate(page(), "Array.from(document.querySelectorAll('#list .day, #list .time'))"
                                               ".map(n => n.textContent).join(' ')")
                                  .toString()
                                  .split(' ');
    EXPECT_EQ(shown, QStringList({"2026-12-28", "00:07", "09:05", "23:49"}));
    // The row's time on the merchant's day of the last message.
    TimeCorrector::setSystemTime(u64(TextUtils::merchantDateTime(QDate(2026, 12, 28), QTime(23, 55))
                                         .toMSecsSinceEpoch()));
    for (const Case& c : cases)
        EXPECT_EQ(vorq::UiUtils::formatTimestamp(u64(TextUtils::merchantDateTime(c.day, c.time).toMSecsSinceEpoch())),
                  c.time.toString("HH:mm"))
            << c.suffix;
    TimeCorrector::setSystemTime(0);
}

// The list is drawn anew at every change and names the day of every message: a minute
// of messages is formatted once, however often it is drawn, and still reads its own day
// and time.
TEST_F(ReceptionPageTest, AMinuteOfMessagesIsFormattedOnceAcrossTheListsRedraws)
{
    const std::string pin = openConsultation("minute");
    evaluate(page(), R"((() => {
        if (!window.__formatted) {
            window.__formatted = {count: 0};
            const real = Intl.DateTimeFormat.prototype.formatToParts;
            Intl.DateTimeFormat.prototype.formatToParts = function (...args) {
                window.__formatted.count++;
                return real.apply(this, args);
            };
        }
        window.__formatted.count = 0;
        return true; })())");
    // A minute of this test's own, shown nowhere else; the batches each redraw the list.
    const u64 minute = u64(TextUtils::merchantDateTime(QDate(2026, 3, 5), QTime(14, 10)).toMSecsSinceEpoch());
    for (int batch = 0; batch < 3; ++batch) {
        std::vector<Json::Value> messages;
        for (int m = 0; m < 10; ++m) {
            const int second = batch * 10 + m;
            messages.push_back(agent::customerMessage(pin, pin + "-" + std::to_string(second), "text",
                                                      "second " + std::to_string(second), minute + u64(second) * 1000));
        }
        pushFromCustomer(messages);
        awaitRow(pin + "-" + std::to_string(batch * 10 + 9), [](const Row&) { return true; });
    }
    EXPECT_EQ(evaluate(page(), "Array.from(document.querySelectorAll('#list .day, #list .time'))"
                               ".map(n => n.textContent).join(' ')")
                  .toString(),
              "2026-03-05 14:10");
    EXPECT_EQ(rows().size(), 30u);
    EXPECT_LE(evaluate(page(), "window.__formatted.count").toInt(), 1);
}

// A switch of chats as the desktop pushes it (clean, change, the agent's font again, the
// customer, clean, the first page): until the first page comes, the last chat's rows stay
// painted and nothing of the page is restyled, so the frame after the page is the new chat,
// not an empty list, and the first page takes them away in one removal; a list emptied with
// no page after it empties all the same.
TEST_F(ReceptionPageTest, ASwitchOfChatsLeavesTheLastRowsPaintedAndRestylesNothingUntilTheNextPage)
{
    vorq::ReceptResponse* response = vorq::VORQCefBusiness::Instance()->GetReceptResponse();
    const auto pageOf = [](const std::string& pin) {
        Json::Value messages(Json::arrayValue);
        for (int i = 0; i < 5; ++i)
            messages.append(agent::customerMessage(pin, pin + "-" + std::to_string(i), "text",
                                                   "Question " + std::to_string(i), kMorning + u64(i) * 60000));
        return messages;
    };
    const auto ids = [] {
        std::string shown;
        for (const Row& row : rows())
            shown += row.id + " ";
        return shown;
    };
    const std::string before = openConsultation("before");
    response->FirstPageMsgToRecept(pageOf(before), Json::Value(Json::arrayValue), 0);
    awaitRow(before + "-4", [](const Row&) { return true; });
    const auto pushFont = [response] { response->ReceptFrameUpdateFontParam(15, true, "#111111", "#222222", "#333333"); };
    pushFont();
    ASSERT_TRUE(testsupport::pumpUntil(
        [] {
            return evaluate(page(), "document.documentElement.style.getPropertyValue('--chat-font-size')")
                       .toString() == "15px";
        },
        20000));
    // What the page had undone and restyled when the first page came.
    evaluate(page(), R"((() => {
        const seen = window.__switch = {removed: 0, restyled: 0, atFirstPage: null};
        const observer = new MutationObserver((records) => {
            for (const record of records) {
                if (record.type === 'childList')
                    seen.removed += record.removedNodes.length;
                else
                    seen.restyled++;
            }
        });
        observer.observe(document.getElementById('list'), {childList: true});
        observer.observe(document.documentElement, {attributes: true});
        observer.observe(document.getElementById('typing'), {attributes: true});
        const real = window.onMasterMessage;
        window.onMasterMessage = (e) => {
            const m = typeof e === 'string' ? JSON.parse(e) : e;
            if (m.type === 'first_page_msg' && !seen.atFirstPage) {
                for (const record of observer.takeRecords())
                    record.type === 'childList' ? seen.removed += record.removedNodes.length : seen.restyled++;
                seen.atFirstPage = {removed: seen.removed, restyled: seen.restyled,
                    rows: document.querySelectorAll('#list .row').length};
                window.onMasterMessage = real;
                const result = real(e);
                // Each change of the list's rows while it is shown: its nodes removed and added.
                seen.changes = observer.takeRecords().filter((r) => r.type === 'childList')
                    .map((r) => '-' + r.removedNodes.length + '+' + r.addedNodes.length);
                return result;
            }
            return real(e);
        };
        return true; })())");
    const std::string after = "rcpt-switch-after-" + std::to_string(QDateTime::currentMSecsSinceEpoch());
    response->ReceptFrameCleanMsg();
    response->ReceptChangeSession(after, "im.customer", std::string());
    pushFont();
    response->ReceptFrameUpdateUser("customer", after, "im.customer", "Bo Li", after, "", "Bo Li");
    response->ReceptFrameCleanMsg();
    response->FirstPageMsgToRecept(pageOf(after), Json::Value(Json::arrayValue), 0);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ids() == after + "-0 " + after + "-1 " + after + "-2 " + after +
                                                              "-3 " + after + "-4 "; },
                                       20000))
        << ids();
    EXPECT_EQ(evaluate(page(), "JSON.stringify(window.__switch.atFirstPage)").toString().toStdString(),
              R"({"removed":0,"restyled":0,"rows":5})");
    // The last chat's rows and lines go at once with the first page, not one by one.
    EXPECT_EQ(evaluate(page(), "window.__switch.changes.filter((c) => !c.startsWith('-0')).length").toInt(), 1)
        << evaluate(page(), "window.__switch.changes.join(' ')").toString().toStdString();
    // The chat is the new one: the last one's rows are gone, its font kept.
    EXPECT_EQ(rows().size(), 5u);
    EXPECT_EQ(evaluate(page(), "document.documentElement.style.getPropertyValue('--chat-font-size')")
                  .toString()
                  .toStdString(),
              "15px");

    // A clean with no page after it leaves an empty list.
    response->ReceptFrameCleanMsg();
    EXPECT_TRUE(testsupport::pumpUntil([] { return rows().empty(); }, 20000)) << ids();
    response->ReceptFrameUpdateFontParam(0, false, "", "", "");
}

// A first page longer than the view: the frame after it shows the newest rows at the
// bottom with only the rows in view laid out, and the older ones come above them after,
// without moving a row in view, with the day and time lines of the whole list drawn at
// once, and without asking for older messages.
TEST_F(ReceptionPageTest, AFirstPageShowsItsNewestRowsFirstAndTheOlderComeAboveWithoutMovingThem)
{
    const std::string pin = openConsultation("newest");
    const int count = 30;
    // Six minutes apart: a time line above every row.
    Json::Value messages(Json::arrayValue);
    for (int i = 0; i < count; ++i)
        messages.append(agent::customerMessage(pin, pin + "-" + std::to_string(i), "text",
                                               "Question " + std::to_string(i) + ": where is the parcel I ordered?",
                                               kMorning + u64(i) * 360000));
    // The rows in view, each as its id and its top in the list's view; the list's rows and
    // whether it stands at its bottom.
    evaluate(page(), QStringLiteral(R"((() => {
        const list = document.getElementById('list');
        window.__view = () => {
            const box = list.getBoundingClientRect();
            const shown = Array.from(list.querySelectorAll('.row')).filter((r) => {
                const at = r.getBoundingClientRect();
                return at.bottom > box.top && at.top < box.bottom;
            }).map((r) => r.dataset.id + '@' + Math.round(r.getBoundingClientRect().top - box.top));
            return {rows: list.querySelectorAll('.row').length, atBottom: list.scrollTop > 0 &&
                list.scrollTop === list.scrollHeight - list.clientHeight, shown: shown.join(' ')};
        };
        window.__firstFrame = null;
        const observer = new MutationObserver(() => {
            if (!list.querySelector('.row[data-id="%1"]'))
                return;
            observer.disconnect();
            requestAnimationFrame(() => { window.__firstFrame = window.__view(); });
        });
        observer.observe(list, {childList: true});
        return true; })())")
                         .arg(QString::fromStdString(pin + "-" + std::to_string(count - 1))));
    auto pulls = std::make_shared<int>(0);
    QObject::connect(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigReceptPullDownRefresh,
                     chat.get(), [pulls](vorq::FrameRecordPtr) { ++*pulls; });
    vorq::VORQCefBusiness::Instance()->GetReceptResponse()->FirstPageMsgToRecept(messages, Json::Value(Json::arrayValue), 0);
    ASSERT_TRUE(testsupport::pumpUntil([] { return evaluate(page(), "window.__firstFrame !== null").toBool(); }, 20000));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rows().size() == std::size_t(count); }, 20000));
    testsupport::pumpFor(300);
    const auto view = [] { return evaluate(page(), "JSON.stringify(window.__view())").toString().toStdString(); };
    const std::string first = evaluate(page(), "JSON.stringify(window.__firstFrame)").toString().toStdString();
    const std::string whole = view();
    Json::Value atFirst;
    Json::Value atRest;
    ASSERT_TRUE(JSONUtils::parseJSON(first, atFirst)) << first;
    ASSERT_TRUE(JSONUtils::parseJSON(whole, atRest)) << whole;
    EXPECT_LT(atFirst["rows"].asInt(), count / 2) << "the rows out of view were laid out before the first frame";
    EXPECT_GE(atFirst["rows"].asInt(), 3);
    EXPECT_EQ(atFirst["shown"].asString(), atRest["shown"].asString());
    EXPECT_TRUE(atFirst["atBottom"].asBool()) << first;
    EXPECT_TRUE(atRest["atBottom"].asBool()) << whole;
    EXPECT_EQ(atRest["rows"].asInt(), count);
    // As the whole list drawn at once (a removal of nothing draws it anew, the view kept).
    const QString lines = "Array.from(document.querySelectorAll('#list .day, #list .time')).map(n => n.textContent).join(' ')";
    const std::string linesInSteps = evaluate(page(), lines).toString().toStdString();
    EXPECT_EQ(std::count(linesInSteps.begin(), linesInSteps.end(), ':'), count) << linesInSteps;
    const QImage inSteps = s_web->GetWidget()->grab().toImage();
    const int deletions = pushes("del_msg");
    vorq::VORQCefBusiness::Instance()->GetReceptResponse()->DeleteMsgInRecept({});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return pushes("del_msg") > deletions; }, 20000));
    testsupport::pumpFor(300);
    EXPECT_EQ(evaluate(page(), lines).toString().toStdString(), linesInSteps);
    EXPECT_EQ(view(), whole);
    const QImage atOnce = s_web->GetWidget()->grab().toImage();
    ASSERT_TRUE(saveImage(inSteps, "reception_first_page"));
    EXPECT_TRUE(inSteps == atOnce) << "the list drawn in steps looks otherwise than drawn at once";
    EXPECT_EQ(*pulls, 0) << "the first page asked for older messages";
}

TEST_F(ReceptionPageTest, ASentTextGoesFromSendingToSentThenReadAndARefusedOneIsResentOnce)
{
    const std::string pin = openConsultation("send");
    // Every state a row of the agent passes through, as the page shows it.
    evaluate(page(), R"(window.__states = {}; new MutationObserver(() => {
        for (const r of document.querySelectorAll('#list .row.right')) {
            const seen = window.__states[r.dataset.id] || (window.__states[r.dataset.id] = []);
            if (seen[seen.length - 1] !== r.dataset.state) seen.push(r.dataset.state);
        }
    }).observe(document.getElementById('list'), {childList: true, subtree: true, attributes: true}); true)");
    send("Your parcel left the warehouse today");
    const std::string sent = awaitOwnText("Your parcel left the warehouse today");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(awaitRow(sent, [](const Row& r) { return r.state == "sent"; }).state, "sent");
    EXPECT_EQ(evaluate(page(), QStringLiteral("window.__states[%1].join(' ')").arg(jsText(QString::fromStdString(sent))))
                  .toString(),
              "sending sent");

    Json::Value refuse(Json::objectValue);
    refuse["refuseSends"][0]["code"] = 4003;
    refuse["refuseSends"][0]["msg"] = "blocked word";
    chatScript(refuse);
    send("Refund goes back in 3 days");
    const std::string refused = awaitOwnText("Refund goes back in 3 days");
    ASSERT_FALSE(refused.empty());
    ASSERT_EQ(awaitRow(refused, [](const Row& r) { return r.state == "failed"; }).state, "failed");
    // The page's live region tells a reader, in the page's language.
    EXPECT_EQ(evaluate(page(), "document.querySelector('.reader-status[role=status][aria-live=polite]').textContent")
                  .toString(),
              evaluate(page(), "Workbench.Texts.text('A message was not sent')").toString());
    ASSERT_TRUE(click(rowSelector(refused, ".state .action")));
    EXPECT_EQ(awaitRow(refused, [](const Row& r) { return r.state == "sent"; }).state, "sent");
    EXPECT_EQ(keptByServer(refused)["sends"].asInt(), 2) << "the refused send and one resend";

    // Opened again, the chat asks the server how far the customer has read: all of it.
    ASSERT_FALSE(chat->open(agent::consultationInfo(pin)).empty());
    EXPECT_EQ(awaitRow(sent, [](const Row& r) { return r.state == "read"; }).state, "read");
}

// Scrolled up by the wheel, the list stays where the agent put it while the customer
// writes, and a text the agent sends comes into view.
TEST_F(ReceptionPageTest, ATextTheAgentSendsComesIntoViewWhenTheChatWasScrolledUp)
{
    const std::string pin = openConsultation("scrolled");
    std::vector<Json::Value> earlier;
    for (int i = 0; i < 30; ++i)
        earlier.push_back(agent::customerMessage(pin, pin + "-" + std::to_string(i), "text",
                                                 "Question " + std::to_string(i) + ": where is the parcel I ordered?",
                                                 kMorning + u64(i) * 60000));
    pushFromCustomer(earlier);
    ASSERT_TRUE(testsupport::pumpUntil([] { return rows().size() >= 30u; }, 20000)) << rows().size();
    const auto listValue = [](const char* member) {
        return evaluate(page(), QStringLiteral("document.getElementById('list').%1").arg(QLatin1String(member)))
            .toDouble();
    };
    const auto fromBottom = [&] {
        return listValue("scrollHeight") - listValue("scrollTop") - listValue("clientHeight");
    };
    // Whether the row's whole height is inside the list's view.
    const auto inView = [](const std::string& id) {
        return evaluate(page(), QStringLiteral(R"((() => {
            const list = document.getElementById('list');
            const row = list.querySelector('.row[data-id="%1"]');
            if (!row) return false;
            const box = list.getBoundingClientRect(), at = row.getBoundingClientRect();
            return at.top >= box.top - 1 && at.bottom <= box.bottom + 1; })())")
                                    .arg(QString::fromStdString(id)))
            .toBool();
    };
    ASSERT_TRUE(testsupport::pumpUntil([&] { return fromBottom() < 2; }, 20000)) << "the list stands at its bottom";
    // The wheel, turned up a few times; the list rests before the case goes on.
    QWidget* input = inputOf(s_web);
    ASSERT_NE(input, nullptr);
    const QPoint middle(input->width() / 2, input->height() / 2);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            if (fromBottom() > 600)
                return true;
            QWheelEvent wheel(middle, input->mapToGlobal(middle), QPoint(0, 0), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(input, &wheel);
            testsupport::pumpFor(100);
            return false;
        },
        20000));
    double rest = listValue("scrollTop");
    testsupport::pumpUntil(
        [&] {
            testsupport::pumpFor(150);
            const double now = listValue("scrollTop");
            const bool still = now == rest;
            rest = now;
            return still;
        },
        10000);

    pushFromCustomer({agent::customerMessage(pin, pin + "-later", "text", "Any news?", kMorning + 40 * 60000)});
    ASSERT_FALSE(awaitRow(pin + "-later", [](const Row&) { return true; }).id.empty());
    testsupport::pumpFor(200);
    EXPECT_EQ(listValue("scrollTop"), rest) << "the customer's message moved the view";
    EXPECT_FALSE(inView(pin + "-later"));

    send("It left the warehouse this morning");
    const std::string sent = awaitOwnText("It left the warehouse this morning");
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(testsupport::pumpUntil([&] { return inView(sent); }, 5000))
        << "the sent text is " << fromBottom() << " px below the view";
}

TEST_F(ReceptionPageTest, RevokeFromTheMenuBecomesATipAndAQuoteTravelsWithTheNextText)
{
    const std::string pin = openConsultation("menu");
    pushFromCustomer({agent::customerMessage(pin, pin + "-ask", "text", "Which colour is in stock?", 0)});
    awaitRow(pin + "-ask", [](const Row&) { return true; });
    send("Blue, sorry: let me check");
    const std::string own = awaitOwnText("Blue, sorry: let me check");
    ASSERT_FALSE(own.empty());
    ASSERT_EQ(awaitRow(own, [](const Row& r) { return r.state == "sent"; }).state, "sent");

    const std::size_t revokesBefore = receivedOf("revoke_message").size();
    ASSERT_TRUE(click(rowSelector(own, ".bubble"), Qt::RightButton));
    ASSERT_TRUE(testsupport::pumpUntil([] { return shown(".menu-item[data-menu=\"revoke\"]"); }, 10000));
    ASSERT_TRUE(click(".menu-item[data-menu=\"revoke\"]"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return receivedOf("revoke_message").size() > revokesBefore; }, 20000));
    EXPECT_EQ(receivedOf("revoke_message").back()["body"]["uuid"].asString(), own);
    const Row tip = awaitRow(own, [](const Row& r) { return r.kind == "revoked"; });
    EXPECT_EQ(tip.kind, "revoked");
    EXPECT_EQ(tip.side, "tip");

    ASSERT_TRUE(click(rowSelector(pin + "-ask", ".bubble"), Qt::RightButton));
    ASSERT_TRUE(testsupport::pumpUntil([] { return shown(".menu-item[data-menu=\"quote\"]"); }, 10000));
    EXPECT_FALSE(shown(".menu-item[data-menu=\"revoke\"]")) << "the customer's message is not the agent's";
    ASSERT_TRUE(click(".menu-item[data-menu=\"quote\"]"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return chat->quoteMsgId() == pin + "-ask"; }, 10000));
    send("Blue is in stock");
    const std::string quoted = awaitOwnText("Blue is in stock");
    ASSERT_FALSE(quoted.empty());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return keptByServer(quoted)["kept"].asInt() == 1; }, 20000));
    const Json::Value reply = keptByServer(quoted)["packet"]["body"]["reply"];
    EXPECT_EQ(reply["msgId"].asString(), pin + "-ask") << keptByServer(quoted).toStyledString();
    // The page shows the quote above the answer.
    EXPECT_EQ(awaitRow(quoted, [](const Row& r) { return r.text.find("Alice Chen: ") == 0; }).text,
              "Alice Chen: Which colour is in stock?Blue is in stock");
}

TEST_F(ReceptionPageTest, ScrollingToTheTopPullsTheNextOlderPageOnceAndKeepsThePlace)
{
    const std::string pin = "rcpt-history-" + std::to_string(QDateTime::currentMSecsSinceEpoch());
    // Kept by the server before the consultation opens: its history.
    Json::Value script(Json::objectValue);
    for (int i = 0; i < 60; ++i)
        script["messages"].append(agent::customerMessage(pin, pin + "-" + std::to_string(i), "text",
                                                         "Earlier question " + std::to_string(i),
                                                         kMorning + u64(i) * 60000));
    ASSERT_EQ(chatScript(script)["kept"].asInt(), 60);
    vorq::ReceptResponse* response = vorq::VORQCefBusiness::Instance()->GetReceptResponse();
    response->ReceptChangeSession(pin, "im.customer", std::string());
    const int before = firstPages();
    const int histories = standIn().gatewayCalls("queryLastLogs");
    ASSERT_FALSE(chat->open(agent::consultationInfo(pin)).empty());
    // The first page, with the server's history asked as the chat opens; the list settles
    // (no change for a while) before the agent scrolls.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            return firstPages() > before && !rows().empty() && standIn().gatewayCalls("queryLastLogs") > histories;
        },
        20000));
    std::size_t settled = rows().size();
    testsupport::pumpUntil(
        [&] {
            testsupport::pumpFor(300);
            const std::size_t now = rows().size();
            const bool still = now == settled;
            settled = now;
            return still;
        },
        20000);
    const std::size_t shown = rows().size();
    ASSERT_GE(shown, 1u);
    ASSERT_LT(shown, 60u) << "the first page is a page";

    auto pulls = std::make_shared<int>(0);
    QObject::connect(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigReceptPullDownRefresh,
                     chat.get(), [pulls](vorq::FrameRecordPtr) { ++*pulls; });
    const int answered = pushes("pull_msg");
    const auto listValue = [](const char* member) {
        return evaluate(page(), QStringLiteral("document.getElementById('list').%1").arg(QLatin1String(member)))
            .toDouble();
    };
    const double heightBefore = listValue("scrollHeight");
    // The wheel, turned up at the list's top until an older page has come; while the chat
    // still asks the server it answers none, and the page asks again a while later.
    QWidget* input = inputOf(s_web);
    ASSERT_NE(input, nullptr);
    const QPoint middle(input->width() / 2, input->height() / 2);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            if (rows().size() > shown)
                return true;
            QWheelEvent wheel(middle, input->mapToGlobal(middle), QPoint(0, 0), QPoint(0, 240), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(input, &wheel);
            return false;
        },
        60000));
    // The wheel's own smooth scrolling may still run out: read once the list rests.
    double rest = listValue("scrollTop");
    testsupport::pumpUntil(
        [&] {
            testsupport::pumpFor(150);
            const double now = listValue("scrollTop");
            const bool still = now == rest;
            rest = now;
            return still;
        },
        10000);
    const double added = listValue("scrollHeight") - heightBefore;
    ASSERT_GT(added, 400.0) << "an older page came above";
    // Kept, the list scrolled down by what came above (less what the wheel's last turns ran
    // on); lost, it would stand at the new top.
    EXPECT_GT(rest, added / 2) << added << " came above";
    // One request per arrival at the top: each answered before the next was made.
    EXPECT_EQ(*pulls, pushes("pull_msg") - answered);
    EXPECT_LE(*pulls, 3);
}

TEST_F(ReceptionPageTest, HostileBodiesAreShownAsTextRunNothingAndKeepTheLayout)
{
    const std::string pin = openConsultation("hostile");
    const std::vector<std::string> bodies = {
        "<script>window.__ran = 'script'</script>",
        "<img src=x onerror=\"window.__ran = 'img'\">",
        "<a href=\"javascript:window.__ran='link'\">open me</a> javascript:window.__ran='bare'",
        std::string(50000, 'w'),
    };
    std::vector<Json::Value> messages;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        messages.push_back(agent::customerMessage(pin, pin + "-" + std::to_string(i), "text", bodies[i], 0));
    messages.push_back(agent::customerMessage(pin, pin + "-file", "file", "<img src=x onerror=\"window.__ran='file'\">.pdf", 0,
                                              standIn().httpBase() + "/files/ui/x.pdf"));
    pushFromCustomer(messages);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Row row = awaitRow(pin + "-" + std::to_string(i), [](const Row&) { return true; });
        EXPECT_EQ(row.text, bodies[i]) << i;
    }
    EXPECT_EQ(awaitRow(pin + "-file", [](const Row&) { return true; }).text.find("<img src=x"), 0u);
    // Clicking what looks like a link runs nothing either.
    click(rowSelector(pin + "-2", ".bubble"));
    testsupport::pumpFor(300);
    EXPECT_EQ(evaluate(page(), "String(window.__ran)").toString(), "undefined");
    EXPECT_EQ(evaluate(page(), "document.querySelectorAll('#list script, #list [onerror], #list a[href^=\"javascript\"]')"
                               ".length")
                  .toInt(),
              0);
    // The long word wraps inside its bubble; nothing scrolls sideways.
    EXPECT_EQ(evaluate(page(), "(() => { const l = document.getElementById('list'); return l.scrollWidth <= l.clientWidth; })()")
                  .toBool(),
              true);
    const double bubble = evaluate(page(), QStringLiteral("document.querySelector(%1).getBoundingClientRect().right")
                                               .arg(jsText(rowSelector(pin + "-3", ".bubble"))))
                              .toDouble();
    EXPECT_LE(bubble, double(s_web->GetWidget()->width()));
}

TEST_F(ReceptionPageTest, AChangedShippedFileIsRefusedAndTheServersNewerPackageReplacesIt)
{
    // A copy of the shipped package under a name of this test, one file changed.
    QTemporaryDir app;
    ASSERT_TRUE(app.isValid());
    const QString shipped = vorq::UiUtils::getReceptionHtmlDir();
    const QString copy = app.path() + "/hotHtml";
    for (const QString& file : QDir(shipped).entryList(QDir::Files)) {
        ASSERT_TRUE(QDir().mkpath(copy));
        ASSERT_TRUE(QFile::copy(shipped + "/" + file, copy + "/" + file));
    }
    for (const char* folder : {"common", "face"}) {
        ASSERT_TRUE(QDir().mkpath(copy + "/" + folder));
        for (const QString& file : QDir(shipped + "/" + folder).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped + "/" + folder + "/" + file, copy + "/" + folder + "/" + file));
    }
    QFile changed(copy + "/reception.js");
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write("\nwindow.__changed = true;\n");
    changed.close();

    // The server offers a newer version of it.
    Json::Value offer(Json::objectValue);
    offer["packages"]["hotHtml"]["moduleName"] = "hotHtml";
    offer["packages"]["hotHtml"]["resourceVersion"] = "1.0.0.1";
    offer["packages"]["hotHtml"]["downloadUrl"] = "/files/h5/web-receptionHtml-newer.zip";
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(offer);
    ASSERT_EQ(standIn().answerAs("/plugin/script", exchange).status, 200);

    const QString shownBefore = s_web->GetUrl().toString();
    EXPECT_FALSE(loadPage("hotHtml", copy.toStdString())) << "the changed package is never loaded";
    EXPECT_EQ(s_web->GetUrl().toString(), shownBefore);

    // The refusal asked the server; its version is downloaded, verified and then served.
    const QString installed = QString::fromStdString(workbenchAgent().userFolder()) + "/plugin/H5Resource/hotHtml_1.0.0.1";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QFileInfo::exists(installed + "/config.json"); }, 60000));
    ASSERT_TRUE(loadPage("hotHtml", copy.toStdString()));
    EXPECT_EQ(QFileInfo(s_web->GetUrl().toLocalFile()).canonicalPath(), QFileInfo(installed).canonicalFilePath());
    EXPECT_EQ(evaluate(page(), "String(window.__changed)").toString(), "undefined");

    // The page works from there, and reads no file outside its own folder.
    const std::string pin = openConsultation("hot");
    pushFromCustomer({agent::customerMessage(pin, pin + "-1", "text", "Still there?", 0)});
    EXPECT_EQ(awaitRow(pin + "-1", [](const Row&) { return true; }).text, "Still there?");
    const QString outside = app.path() + "/outside.svg";
    ASSERT_TRUE(QFile::copy(copy + "/face/s01.svg", outside));
    evaluate(page(), QStringLiteral(R"(window.__read = {}; for (const [name, src] of [['inside', 'face/s02.svg'],
        ['outside', %1]]) { const i = new Image(); i.onload = () => window.__read[name] = 'loaded';
        i.onerror = () => window.__read[name] = 'refused'; i.src = src; } true)")
                         .arg(jsText(QUrl::fromLocalFile(outside).toString())));
    ASSERT_TRUE(testsupport::pumpUntil(
        [] { return evaluate(page(), "Object.keys(window.__read).length").toInt() == 2; }, 10000));
    EXPECT_EQ(evaluate(page(), "window.__read.inside").toString(), "loaded");
    EXPECT_EQ(evaluate(page(), "window.__read.outside").toString(), "refused");

    // Back to the shipped page for whatever runs next.
    chat.reset(new vorq::ReceptionChat);
    ASSERT_TRUE(loadPage("receptionHtml", vorq::UiUtils::getReceptionHtmlDir().toStdString()));
}

TEST_F(ReceptionPageTest, VoicesCardsRedPacketsTipsAndKeptPicturesAskTheDesktopAndTheTypingHintComesAndGoes)
{
    const std::string pin = openConsultation("actions");
    vorq::VORQCefBusiness* business = vorq::VORQCefBusiness::Instance();
    auto heard = std::make_shared<std::vector<std::string>>();
    QObject::connect(business, &vorq::VORQCefBusiness::SigOpenAttachFile, chat.get(),
                     [heard](const QString& id, int type) { heard->push_back("media " + id.toStdString() + " " + std::to_string(type)); });
    QObject::connect(business, &vorq::VORQCefBusiness::SigReceptOpenRedPacket, chat.get(),
                     [heard](const QString& id) { heard->push_back("redpacket " + id.toStdString()); });
    QObject::connect(business, &vorq::VORQCefBusiness::SigReceptSendUrgeOrder, chat.get(),
                     [heard](const vorq::FrameRecordPtr& record) {
                         const auto* urge = dynamic_cast<const vorq::UrgeOrderMsg*>(record.get());
                         if (urge)
                             heard->push_back("urge " + urge->msgID + " " + urge->cApp + " " + urge->cPin + " " +
                                              urge->actionCode + " " + urge->param);
                     });
    UrlCatcher browser({QStringLiteral("http"), QStringLiteral("https")});

    const Json::Value voice = voiceBody(standIn().httpBase() + "/files/ui/voice.amr", 4);
    const Json::Value card = cardBody("Order 881", "url", "https://shop.example.test/o/881");
    const Json::Value packet = redPacketBody("For your patience", "rp-9");
    // An order the customer sent from its page: the agent can urge it.
    const Json::Value order = cardBody("Order 882", "orderId", "20260302-882");
    Json::Value tip(Json::objectValue);
    tip["type"] = "sys";
    tip["content"] = "The order was changed, see https://shop.example.test/changes";
    pushFromCustomer({withBody(agent::customerMessage(pin, pin + "-voice", "text", "", 0), voice),
                      withBody(agent::customerMessage(pin, pin + "-card", "text", "", 0), card),
                      withBody(agent::customerMessage(pin, pin + "-packet", "text", "", 0), packet),
                      withBody(agent::customerMessage(pin, pin + "-order", "text", "", 0), order),
                      withBody(agent::customerMessage(pin, pin + "-tip", "text", "", 0), tip)});
    const Row shownTip = awaitRow(pin + "-tip", [](const Row&) { return true; });
    EXPECT_EQ(shownTip.side, "tip");
    EXPECT_EQ(shownTip.kind, "system");
    EXPECT_EQ(shownTip.text, "The order was changed, see https://shop.example.test/changes");

    // What each click asks, in turn, as the desktop hears it.
    struct Click
    {
        const char* suffix;
        const char* inside;
        std::string heard;  // a signal of the bridge, or the address opened outside
    };
    const Click clicks[] = {
        {"-voice", ".voice", "media " + pin + "-voice 3"},
        {"-card", ".card", "https://shop.example.test/o/881"},
        {"-packet", ".redpacket", "redpacket " + pin + "-packet"},
        {"-tip", ".link", "https://shop.example.test/changes"},
        {"-order", ".card [data-action=\"urge\"]",
         "urge " + pin + "-order im.customer " + pin + " urge_order {\"orderId\":\"20260302-882\"}"},
    };
    for (const Click& c : clicks) {
        heard->clear();
        browser.opened.clear();
        ASSERT_TRUE(click(rowSelector(pin + c.suffix, c.inside))) << c.suffix;
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !heard->empty() || !browser.opened.isEmpty(); }, 20000))
            << c.suffix;
        const std::string got = heard->empty() ? browser.opened.front().toString().toStdString() : heard->front();
        EXPECT_EQ(got, c.heard);
    }
    // The red packet, once opened, says so.
    business->GetReceptResponse()->ReceptFrameUpdateRedPacketState(pin + "-packet", "rp-9", 1);
    EXPECT_EQ(awaitRow(pin + "-packet", [](const Row& r) { return r.text.find("Opened") != std::string::npos; }).text,
              "For your patienceOpened");

    // A picture the workbench keeps is copied from the menu as a picture.
    const QString kept = QString::fromStdString(workbenchAgent().userFolder()) + "/copied-" + QString::fromStdString(pin)
                         + ".png";
    QFile picture(kept);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray::fromStdString(devserver::pixelPng(0x22aa55)));
    picture.close();
    pushFromCustomer({agent::customerMessage(pin, pin + "-photo", "image", "", 0, standIn().httpBase() + "/files/ui/p.png")});
    awaitRow(pin + "-photo", [](const Row&) { return true; });
    QGuiApplication::clipboard()->clear();
    business->GetReceptResponse()->UpdateMsgInRecept("{\"id\":\"" + pin + "-photo\"}", kept.toStdString(), "100");
    // Its menu offers the copy once the row knows the local file.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            return click(rowSelector(pin + "-photo", ".bubble"), Qt::RightButton)
                && testsupport::pumpUntil([] { return shown(".menu-item[data-menu=\"copyImage\"]"); }, 1000);
        },
        20000));
    ASSERT_TRUE(click(".menu-item[data-menu=\"copyImage\"]"));
    ASSERT_TRUE(testsupport::pumpUntil(
        [] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasImage();
        },
        20000));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/uri-list").trimmed(),
              QUrl::fromLocalFile(kept).toString().toLatin1());

    // The customer types: the hint shows until their message comes.
    const auto typingShown = [] {
        return evaluate(page(), "getComputedStyle(document.getElementById('typing')).display !== 'none'").toBool();
    };
    EXPECT_FALSE(typingShown());
    Json::Value typing(Json::objectValue);
    typing["sessionId"] = agent::consultationID(pin);
    pushFromCustomer({agent::customerEvent(pin, pin + "-typing", "user_interface_event", "key_typing", typing)});
    ASSERT_TRUE(testsupport::pumpUntil(typingShown, 20000));
    pushFromCustomer({agent::customerMessage(pin, pin + "-typed", "text", "Done typing", 0)});
    awaitRow(pin + "-typed", [](const Row&) { return true; });
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !typingShown(); }, 10000));
}

TEST_F(ReceptionPageTest, MessagesAreReportedTurnedIntoToDosAndChosenForTheDesktop)
{
    const std::string pin = openConsultation("choose");
    std::vector<Json::Value> messages;
    for (int i = 1; i <= 3; ++i)
        messages.push_back(agent::customerMessage(pin, pin + "-" + std::to_string(i), "text",
                                                  "Question " + std::to_string(i), 0));
    pushFromCustomer(messages);
    awaitRow(pin + "-3", [](const Row&) { return true; });
    const std::string first = pin + "-1";

    vorq::VORQCefBusiness* business = vorq::VORQCefBusiness::Instance();
    auto heard = std::make_shared<std::vector<std::string>>();
    const auto line = [](const vorq::SelectMsg& m) {
        return m.msgId.toStdString() + "/" + m.pin.toStdString() + "/" + m.sid.toStdString();
    };
    QObject::connect(business, &vorq::VORQCefBusiness::SigReceptTipOff, chat.get(), [heard, line](vorq::FrameRecordPtr r) {
        if (auto m = std::dynamic_pointer_cast<const vorq::SelectMsg>(r))
            heard->push_back("report " + line(*m));
    });
    QObject::connect(business, &vorq::VORQCefBusiness::SigCreateTodoMsg, chat.get(),
                     [heard](const QString&, const QString& who, const QString& id, const QString& type,
                             const QString& content) {
                         heard->push_back("todo " + who.toStdString() + "/" + id.toStdString() + "/" + type.toStdString()
                                          + "/" + content.toStdString());
                     });
    QObject::connect(business, &vorq::VORQCefBusiness::SigReceptSelectMore, chat.get(),
                     [heard, line](vorq::SelectMsgList list, int action) {
                         std::string text = "chosen " + std::to_string(action);
                         for (const auto& m : list)
                             text += " " + line(*m);
                         heard->push_back(text);
                     });
    const auto menu = [&](const std::string& id, const char* item) {
        const QString selector = QStringLiteral(".menu-item[data-menu=\"%1\"]").arg(QLatin1String(item));
        return click(rowSelector(id, ".bubble"), Qt::RightButton)
            && testsupport::pumpUntil([&] { return shown(selector); }, 10000) && click(selector);
    };
    const auto awaitHeard = [&](std::size_t n) { return testsupport::pumpUntil([&] { return heard->size() >= n; }, 20000); };
    const std::string sid = "sid-" + pin;

    ASSERT_TRUE(menu(first, "report"));
    ASSERT_TRUE(awaitHeard(1));
    ASSERT_TRUE(menu(first, "todo"));
    ASSERT_TRUE(awaitHeard(2));
    // Chosen by the agent: the menu's message and one more, reported together.
    ASSERT_TRUE(menu(first, "choose"));
    ASSERT_TRUE(testsupport::pumpUntil([] { return shown(".list.choosing .row.chosen"); }, 10000));
    ASSERT_TRUE(click(rowSelector(pin + "-2", ".bubble")));
    ASSERT_TRUE(testsupport::pumpUntil(
        [] { return evaluate(page(), "document.querySelectorAll('.row.chosen').length").toInt() == 2; }, 10000));
    ASSERT_TRUE(click(QStringLiteral("#choose [data-choose=\"3\"]")));
    ASSERT_TRUE(awaitHeard(3));
    EXPECT_FALSE(shown(".list.choosing")) << "the choice ended";
    // Asked by the report dialog, with the one it has already.
    business->GetReceptResponse()->ReceptSelectMoreMsg("[\"" + pin + "-3\"]");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return shown(rowSelector(pin + "-3").trimmed() + ".chosen"); }, 10000));
    ASSERT_TRUE(click(rowSelector(first, ".bubble")));
    ASSERT_TRUE(testsupport::pumpUntil(
        [] { return evaluate(page(), "document.querySelectorAll('.row.chosen').length").toInt() == 2; }, 10000));
    ASSERT_TRUE(click(QStringLiteral("#choose [data-choose=\"1\"]")));
    ASSERT_TRUE(awaitHeard(4));

    const std::vector<std::string> expected = {
        "report " + first + "/" + pin + "/" + sid,
        "todo " + pin + "/" + first + "/text/Question 1",
        "chosen 3 " + first + "/" + pin + "/" + sid + " " + pin + "-2/" + pin + "/" + sid,
        "chosen 1 " + first + "/" + pin + "/" + sid + " " + pin + "-3/" + pin + "/" + sid,
    };
    EXPECT_EQ(*heard, expected);
}

// The messages are a list the keys walk, as the agent reads them without the pointer: Tab
// reaches the newest, Up and Down go from message to message, each heard as who wrote what;
// Return on a picture opens it as a click does, the Menu key opens the message's menu and
// Escape closes it; in choose mode Space and Return choose the message the keyboard is on
// and Escape leaves the mode as its Cancel does.
TEST_F(ReceptionPageTest, TheKeysWalkTheMessagesOpenAPictureAndChooseThemForTheReport)
{
    const std::string pin = openConsultation("keys");
    const std::string first = pin + "-1";
    const std::string picture = pin + "-picture";
    const std::string last = pin + "-3";
    const std::string address = standIn().httpBase() + "/files/ui/p.png";
    pushFromCustomer({agent::customerMessage(pin, first, "text", "Question one", 0),
                      agent::customerMessage(pin, picture, "image", "", 0, address),
                      agent::customerMessage(pin, last, "text", "Question three", 0)});
    awaitRow(last, [](const Row&) { return true; });

    vorq::VORQCefBusiness* business = vorq::VORQCefBusiness::Instance();
    auto heard = std::make_shared<std::vector<std::string>>();
    QObject::connect(business, &vorq::VORQCefBusiness::SigShowImageFromUrl, chat.get(),
                     [heard](const QString& url) { heard->push_back("viewer " + url.toStdString()); });
    QObject::connect(business, &vorq::VORQCefBusiness::SigReceptSelectMore, chat.get(),
                     [heard](vorq::SelectMsgList list, int action) {
                         std::string text = "chosen " + std::to_string(action);
                         for (const auto& m : list)
                             text += " " + m->msgId.toStdString();
                         heard->push_back(text);
                     });
    QWidget* keys = inputOf(s_web);
    ASSERT_NE(keys, nullptr);
    // The keyboard comes into the page by Tab, in the page's window (which a dialog of an
    // earlier case may have taken): the page's first stop takes it.
    s_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s_window));
    keys->clearFocus();
    keys->setFocus(Qt::TabFocusReason);
    const auto press = [&](Qt::Key key) { QTest::keyClick(keys, key); };
    // The message the keyboard is on and what a reader hears of it, "" off the list.
    const auto on = [] {
        return evaluate(page(), "(() => { const at = document.activeElement;"
                                " return at && at.matches('.row[data-id]') ? at.dataset.id + ' | '"
                                " + at.getAttribute('role') + ' | ' + at.getAttribute('aria-label') : ''; })()")
            .toString()
            .toStdString();
    };
    const auto reach = [&](const std::string& id) {
        return testsupport::pumpUntil([&] { return on().rfind(id + " |", 0) == 0; }, 10000);
    };

    ASSERT_TRUE(reach(last)) << on();
    // Who wrote it, as the chat names the customer, when, and what.
    EXPECT_NE(on().find(" | listitem | Alice Chen at "), std::string::npos) << on();
    EXPECT_NE(on().find(": Question three"), std::string::npos) << on();
    press(Qt::Key_Up);
    ASSERT_TRUE(reach(picture)) << on();
    EXPECT_NE(on().find(": Picture"), std::string::npos) << on();
    press(Qt::Key_Up);
    ASSERT_TRUE(reach(first)) << on();
    press(Qt::Key_Down);
    ASSERT_TRUE(reach(picture)) << on();
    press(Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !heard->empty(); }, 20000));
    EXPECT_EQ(heard->front(), "viewer " + address);

    // The message's menu by its key, the keyboard on its first item; Escape gives it back.
    press(Qt::Key_Menu);
    ASSERT_TRUE(testsupport::pumpUntil([] {
        return evaluate(page(), "document.activeElement.matches('.menu:not([hidden]) .menu-item')").toBool();
    }, 10000));
    press(Qt::Key_Escape);
    ASSERT_TRUE(testsupport::pumpUntil([] { return shown(".menu[hidden]"); }, 10000));
    EXPECT_TRUE(reach(picture)) << on();
    // The report dialog asks for messages: chosen by Space and Return, Escape cancels.
    heard->clear();
    business->GetReceptResponse()->ReceptSelectMoreMsg("[]");
    ASSERT_TRUE(testsupport::pumpUntil([] { return shown(".list.choosing"); }, 10000));
    const auto chosen = [] { return evaluate(page(), "document.querySelectorAll('.row.chosen').length").toInt(); };
    press(Qt::Key_Space);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return chosen() == 1; }, 10000));
    EXPECT_TRUE(shown(rowSelector(picture).trimmed() + ".chosen[aria-describedby]"));
    press(Qt::Key_Up);
    ASSERT_TRUE(reach(first)) << on();
    press(Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return chosen() == 2; }, 10000));
    press(Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return chosen() == 1; }, 10000));
    EXPECT_TRUE(heard->empty()) << "a choice reached the desktop before the mode ended";
    press(Qt::Key_Escape);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !heard->empty(); }, 20000));
    EXPECT_EQ(heard->front(), "chosen 4 " + picture);
    EXPECT_FALSE(shown(".list.choosing")) << "the choice ended";

    // The pointer's menu leaves the keyboard out of it: Escape closes it all the same.
    ASSERT_TRUE(click(rowSelector(first, ".bubble"), Qt::RightButton));
    ASSERT_TRUE(testsupport::pumpUntil([] { return shown(".menu:not([hidden])"); }, 10000));
    EXPECT_FALSE(evaluate(page(), "document.querySelector('.menu').contains(document.activeElement)").toBool());
    press(Qt::Key_Escape);
    EXPECT_TRUE(testsupport::pumpUntil([] { return shown(".menu[hidden]"); }, 10000)) << "Escape left the menu open";
}

TEST_F(ReceptionPageTest, APushThePageCannotTakeIsReportedToTheDesktop)
{
    auto reports = std::make_shared<std::vector<std::string>>();
    QObject::connect(vorq::VORQCefBusiness::Instance(), &vorq::VORQCefBusiness::SigReceptMsgReport, chat.get(),
                     [reports](const QString& level, const QString& key, const QString& text) {
                         reports->push_back((level + " " + key + " " + text).toStdString());
                     });
    evaluate(page(), "Workbench.Bridge.on('probe', () => { throw new Error('no probe here'); }); "
                     "onMasterMessage({type: 'probe', id: '', body: {}}); true");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !reports->empty(); }, 20000));
    EXPECT_EQ(reports->front(), "error push_failed push probe failed: Error: no probe here");
}
