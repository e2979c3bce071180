// The chat panel's session switch over the core logged in on the stand-in, from the
// request to the last push into the reception page (the first page of the chat), beside the
// bare road of the same pushes: the chat bound to the page's bridge and its first page
// asked for directly (goal: within 2x). And ten requests 100 ms apart on the panel's clock,
// of which the first and the last switch (the last after its 200 ms delay), beside those
// two bare switches one after the other.
// The page is a view that records the scripts it is given, so the figures are the
// workbench's side of the road, without an engine.
// Run: build/bin/vorq_ui_bench --benchmark_filter='ChatPanelSwitch|BareChatSwitch'
#include "agent/AgentChat.h"
#include "common/RecordingWebWidget.h"
#include "common/UiWorkbench.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_cef_common/CefCommon.h"
#include "vorq_cef_core/CefSetting.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/reception/chat/ReceptionChatPanelWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <memory>
#include <string>

namespace {

const QString kReceptionView = QStringLiteral("reception_frame_webview");

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

// The first pages pushed into the page so far. Each call reads only the scripts that came
// since the last one: reading all of them at every turn of the wait cost more than the
// switch itself, and more on the side that pushes more.
class FirstPages
{
public:
    explicit FirstPages(const testsupport::RecordingWebWidget& page)
        : m_page(page)
    {
    }
    // After the page's scripts were cleared.
    void reset()
    {
        m_read = 0;
        m_count = 0;
    }
    int operator()()
    {
        const QString prefix = QStringLiteral("onMasterMessage(");
        for (; m_read < m_page.scripts.size(); ++m_read) {
            const QString& script = m_page.scripts.at(m_read);
            if (!script.startsWith(prefix) || !script.endsWith(QLatin1String(");")))
                continue;
            Json::Value push;
            JSONUtils::parseJSON(script.mid(prefix.size(), script.size() - prefix.size() - 2).toStdString(), push);
            m_count += push["type"].asString() == "first_page_msg";
        }
        return m_count;
    }

private:
    const testsupport::RecordingWebWidget& m_page;
    int m_read = 0;
    int m_count = 0;
};

bool started(benchmark::State& state)
{
    const testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        state.SkipWithError(workbench.error.c_str());
        return false;
    }
    // The recording page stands for a page of the workbench's own domain.
    CefSetting engine = CefCommon::Instance()->GetCefSetting();
    engine.SetHomeDomain(QStringLiteral("zorvan.com"));
    CefCommon::Instance()->SetCefSetting(engine);
    return true;
}

// Two customers switched in turns, so that every switch changes the chat.
QSessionInfo customer(int turn)
{
    return agent::consultationInfo(turn % 2 ? "benchpanelb" : "benchpanela");
}

void BM_ChatPanelSwitch(benchmark::State& state)
{
    if (!started(state))
        return;
    const int requests = int(state.range(0));
    testsupport::RecordingWebWidget page;
    FirstPages firstPages(page);
    auto tick = std::make_shared<uint64_t>(1000000);
    vorq::ReceptionChatPanelWidget panel;
    panel.setClock([tick] { return *tick; });
    vorq::VORQBrowser::Instance()->SetCefViewMap(kReceptionView, &page);
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.scripts.clear();
        firstPages.reset();
        *tick += 10000;
        state.ResumeTiming();
        for (int i = 0; i < requests; ++i) {
            panel.doSwitchSession(customer(turn++), QString(), 0, QString());
            *tick += 100;
        }
        // The first switch at once and, of a run, the last one after its delay.
        if (!waitFor([&] { return firstPages() >= (requests > 1 ? 2 : 1); }, 10000)) {
            state.SkipWithError("no first page");
            break;
        }
    }
    vorq::VORQBrowser::Instance()->SetCefViewMap(kReceptionView, nullptr);
}
BENCHMARK(BM_ChatPanelSwitch)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareChatSwitch(benchmark::State& state)
{
    if (!started(state))
        return;
    const int switches = int(state.range(0));
    testsupport::RecordingWebWidget page;
    FirstPages firstPages(page);
    vorq::VORQBrowser::Instance()->SetCefViewMap(kReceptionView, &page);
    const std::shared_ptr<ChatService> chats = VORQCore::shareInstance()->chatService();
    vorq::ReceptResponse* bridge = vorq::VORQCefBusiness::Instance()->GetReceptResponse();
    std::string chatId;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.scripts.clear();
        firstPages.reset();
        state.ResumeTiming();
        for (int i = 0; i < switches; ++i) {
            const QSessionInfo session = customer(turn++);
            const int before = firstPages();
            bridge->ReceptFrameCleanMsg();
            bridge->ReceptFrameUpdateSessionType(session.sessionType);
            bridge->ReceptChangeSession(session.pin.toStdString(), session.appID.toStdString(), std::string());
            bridge->ReceptFrameUpdateUser("customer", session.pin.toStdString(), session.appID.toStdString(),
                                          session.pin.toStdString(), std::string(), std::string(), std::string());
            chatId = chats->switchSession(chatId, session, false, bridge, nullptr);
            chats->loadFirstPage(chatId, std::string(), 0, std::string());
            if (!waitFor([&] { return firstPages() > before; }, 10000)) {
                state.SkipWithError("no first page");
                break;
            }
        }
    }
    chats->removeChatListener(chatId);
    vorq::VORQBrowser::Instance()->SetCefViewMap(kReceptionView, nullptr);
}
BENCHMARK(BM_BareChatSwitch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
