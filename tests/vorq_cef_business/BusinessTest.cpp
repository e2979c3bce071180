// The bridge singleton: what it makes, in which order, and the signals it relays.
#include "vorq_cef_business/VORQCefBusiness.h"

#include "vorq_cef_business/dialog/DialogHtmlProcess.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_cef_business/network/NetworkProcess.h"
#include "vorq_cef_business/plugin/PluginHtmlProcess.h"
#include "vorq_cef_business/reception/ReceptHtmlProcess.h"
#include "vorq_cef_business/reception/ReceptResponse.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QSignalSpy>

#include <thread>

using vorq::VORQCefBusiness;

namespace {

// Names the bridge's handlers where the test may reach them. The bridge is no
// OpenBusiness: a handler is read through a pointer to the base's member, never by a
// downcast.
struct OpenBusiness : VORQCefBusiness
{
    using VORQCefBusiness::m_dialog;
    using VORQCefBusiness::m_dialogResponse;
    using VORQCefBusiness::m_plugin;
    using VORQCefBusiness::m_recept;
    using VORQCefBusiness::m_receptResponse;
};

template <typename Handler>
Handler* handlerOf(VORQCefBusiness* business, Handler* VORQCefBusiness::*member)
{
    return business->*member;
}

std::vector<std::string> signalNames(const QMetaObject& meta)
{
    std::vector<std::string> names;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            names.push_back(meta.method(i).name().toStdString());
    return names;
}

} // namespace

TEST(BusinessTest, OneInstanceFromAnyThreadWithItsSendersMadeOnce)
{
    // Made first by a thread that then ends, as an engine callback may: the bridge and its
    // handlers still relay on the application's thread (the next case).
    VORQCefBusiness* fromThread = nullptr;
    std::thread other([&] { fromThread = VORQCefBusiness::Instance(); });
    other.join();
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    EXPECT_EQ(business, fromThread);
    EXPECT_EQ(business->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(VORQCefBusiness::Instance(), business);

    vorq::NetworkProcess* network = business->GetNetworkProcess();
    ASSERT_NE(network, nullptr);
    business->InitNetworkProcess();
    EXPECT_EQ(business->GetNetworkProcess(), network);
    vorq::DialogResponse* dialog = business->GetDialogResponse();
    EXPECT_EQ(business->GetDialogResponse(), dialog);
    EXPECT_NE(business->GetReceptResponse(), nullptr);
    EXPECT_NE(business->GetPluginResponse(), nullptr);
    vorq::HistoryResponse* history = business->GetHistoryResponse();
    EXPECT_NE(history, nullptr);
    EXPECT_EQ(business->GetHistoryResponse(), history);
    vorq::NoticeResponse* notice = business->GetNoticeResponse();
    EXPECT_EQ(business->GetNoticeResponse(), notice);
}

TEST(BusinessTest, SignalsAreDeclaredInTheirOrder)
{
    const auto names = signalNames(VORQCefBusiness::staticMetaObject);
    ASSERT_EQ(names.size(), 101u);
    EXPECT_EQ(names[0], "SigDialogFrameUnRead");
    EXPECT_EQ(names[18], "SigReceptShowKeyTyping");
    EXPECT_EQ(names[42], "SigShowImageFromUrl");
    EXPECT_EQ(names[72], "sigMaterialSpaceRequest");
    EXPECT_EQ(names[93], "SigReceptQVLBurypoint");
    EXPECT_EQ(names[99], "SigFreeLogin");
    EXPECT_EQ(names[100], "SigDialogSendMsg");
    EXPECT_EQ(signalNames(vorq::DialogHtmlProcess::staticMetaObject).size(), 10u);
    EXPECT_EQ(signalNames(vorq::PluginHtmlProcess::staticMetaObject).size(), 32u);
    EXPECT_EQ(signalNames(vorq::ReceptHtmlProcess::staticMetaObject).size(), 47u);
}

TEST(BusinessTest, HandlerSignalsArriveAsTheBridgesOwn)
{
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    QSignalSpy images(business, &VORQCefBusiness::SigShowImageFromUrl);
    QSignalSpy burypoint(business, &VORQCefBusiness::SigReceptQVLBurypoint);
    QSignalSpy sessions(business, &VORQCefBusiness::SigDialogChangeSession);
    QSignalSpy typing(business, &VORQCefBusiness::SigReceptShowKeyTyping);
    QSignalSpy quote(business, &VORQCefBusiness::SigReceptQuoteMsg);
    QSignalSpy select(business, &VORQCefBusiness::SigReceptSelectMore);

    emit handlerOf(business, &OpenBusiness::m_plugin)->SigPluginFrameShowImage("plugin.png");
    emit handlerOf(business, &OpenBusiness::m_recept)->SigReceptFrameShowImage("reception.png");
    emit handlerOf(business, &OpenBusiness::m_recept)->SigReceptQVLMsgReport("chat-info");
    auto record = std::make_shared<vorq::FrameRecord>();
    emit handlerOf(business, &OpenBusiness::m_dialog)->SigDialogChangeSession(record);
    emit handlerOf(business, &OpenBusiness::m_dialogResponse)->SigDialogChangeSession(record);
    emit handlerOf(business, &OpenBusiness::m_receptResponse)->SigReceptShowKeyTyping();
    emit handlerOf(business, &OpenBusiness::m_recept)->SigReceptQuoteMsg("p", "a", "n", "u", "m", "t", "c");
    auto chosen = std::make_shared<vorq::SelectMsg>();
    chosen->msgId = "m1";
    emit handlerOf(business, &OpenBusiness::m_recept)->SigReceptSelectMore({chosen}, 5);

    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(images[0][0].toString(), "plugin.png");
    EXPECT_EQ(images[1][0].toString(), "reception.png");
    ASSERT_EQ(burypoint.size(), 1);
    EXPECT_EQ(burypoint[0][0].toString(), "chat-info");
    EXPECT_EQ(sessions.size(), 2);
    EXPECT_EQ(typing.size(), 1);
    ASSERT_EQ(quote.size(), 1);
    EXPECT_EQ(quote[0][6].toString(), "c");
    EXPECT_EQ(select.size(), 1);
    // The record outlives the emission with whoever holds it, and no longer.
    std::weak_ptr<vorq::FrameRecord> weak = record;
    record.reset();
    sessions.clear();
    EXPECT_TRUE(weak.expired());
}
