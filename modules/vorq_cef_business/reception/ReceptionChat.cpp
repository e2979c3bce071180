/*
 * Keeps one reception chat open on the chat service and carries the page's signals to it. open()
 * switches from the previous chat id to the new session's and asks for the first page; from then
 * on the resend, revoke and pull-down signals act on the stored id, and do nothing while it is
 * empty. A quote signal only stores a message id, which the next accepted send() takes with it.
 * The static page loader uses none of that state: it gets a folder from the plug-in service,
 * admits it and points the widget at a page inside.
 */
#include "ReceptionChat.h"

#include "ReceptResponse.h"

#include "vorq_base/Logger.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_common/PageTrust.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_base/LogMask.h"

#include <QDir>
#include <QPointer>
#include <QUrl>

namespace vorq {

ReceptionChat::ReceptionChat(QObject* parent)
    : QObject(parent)
{
    VORQCefBusiness* business = VORQCefBusiness::Instance();
    // The chat service is looked up at every signal instead of being kept, so a signal that comes
    // when there is none is ignored.
    connect(business, &VORQCefBusiness::SigReceptReSendMsg, this, [this](const QString& msgId) {
        if (auto chat = fromCore<&VORQCore::chatService>(); chat && !m_chatId.empty())
            chat->resendMessage(m_chatId, msgId.toStdString());
    });
    connect(business, &VORQCefBusiness::SigReceptRevokeMsg, this, [this](const QString& msgId) {
        // The answer's callback captures just the message id, not this object, so it may still run
        // after the ReceptionChat is gone.
        if (auto chat = fromCore<&VORQCore::chatService>(); chat && !m_chatId.empty())
            chat->revokeMessage(m_chatId, msgId.toStdString(), [msgId](int code, const std::string& text) {
                LOG_INFO("revoke of " << LogMask::text(msgId.toStdString()) << " answered " << code << " "
                                      << LogMask::text(text));
            });
    });
    // Of the seven arguments only the fifth, the message id, is kept. A second quote before a send
    // replaces the first.
    connect(business, &VORQCefBusiness::SigReceptQuoteMsg, this,
            [this](const QString&, const QString&, const QString&, const QString&, const QString& msgId,
                   const QString&, const QString&) { m_quoteMsgId = msgId.toStdString(); });
    connect(business, &VORQCefBusiness::SigReceptPullDownRefresh, this, [this](FrameRecordPtr record) {
        auto pull = std::dynamic_pointer_cast<const ReceptPullMsg>(record);
        auto chat = fromCore<&VORQCore::chatService>();
        if (!pull || !chat || m_chatId.empty())
            return;
        // The pull's parameters go to the response object before the refresh is asked, so they are
        // in place whenever the answer comes. The raw pointer is valid for this call, as the
        // shared record is held until the lambda ends.
        VORQCefBusiness::Instance()->GetReceptResponse()->SetReceptPullMsgParam(pull.get());
        chat->pullDownRefresh(m_chatId);
    });
}

ReceptionChat::~ReceptionChat()
{
    if (auto chat = fromCore<&VORQCore::chatService>(); chat && !m_chatId.empty())
        chat->removeChatListener(m_chatId);
}

std::string ReceptionChat::open(const QSessionInfo& session)
{
    auto chat = fromCore<&VORQCore::chatService>();
    if (!chat)
        return std::string();
    ReceptResponse* page = VORQCefBusiness::Instance()->GetReceptResponse();
    // A quote chosen in the previous chat must not go out with a message of the next one.
    m_quoteMsgId.clear();
    // The old id goes in and the new one replaces it, also when it is empty: after a failed switch
    // there is no current chat, and send() reports -1.
    m_chatId = chat->switchSession(m_chatId, session, false, page, nullptr);
    if (!m_chatId.empty())
        chat->loadFirstPage(m_chatId, std::string(), 0, std::string());
    return m_chatId;
}

void ReceptionChat::send(const Json::Value& parts, std::function<void(int)> failed)
{
    auto chat = fromCore<&VORQCore::chatService>();
    if (!chat || m_chatId.empty()) {
        if (failed)
            failed(-1);
        return;
    }
    // Taken into a local and then cleared explicitly, as a moved-from string has no guaranteed
    // content. The quote is used up here whatever the send's outcome; the early return above
    // leaves it in place.
    const std::string quote = std::move(m_quoteMsgId);
    m_quoteMsgId.clear();
    chat->sendMessageByJson(m_chatId, quote, parts, std::string(), std::string(), std::move(failed));
}

void ReceptionChat::loadPackagedPage(ICefWebWidget* widget, const QString& viewName, const std::string& pkgName,
                                     const std::string& shippedFolder, const QString& page,
                                     std::function<void(bool)> done, const QUrlQuery& query)
{
    std::shared_ptr<PluginService> plugins = fromCore<&VORQCore::pluginService>();
    if (!widget || !plugins) {
        if (done)
            done(false);
        return;
    }
    // The pictures of the history show from the copies kept of them, whose addresses may
    // be gone by now.
    if (auto chats = fromCore<&VORQCore::chatService>())
        for (const QString& folder : chats->keptPictureFolders())
            PageTrust::AddKeptPictureFolder(folder);
    // The folder may be answered after the widget has been destroyed. The raw widget pointer in
    // the lambda is used only while this guard on its QObject is not null.
    QPointer<QObject> alive(widget->GetWidget());
    plugins->h5ResourcePath(pkgName, shippedFolder, [alive, widget, viewName, pkgName, page, done, query](
                                                        const std::string& folder) {
        // With the widget gone nothing is loaded, and done is not called either.
        if (!alive)
            return;
        if (folder.empty()) {
            LOG_ERROR("no intact web package, " << pkgName);
            if (done)
                done(false);
            return;
        }
        const QString root = QString::fromStdString(folder);
        // Must come before LoadUrl, so that the folder is already admitted when the page starts to
        // load.
        PageTrust::AddPackageFolder(root);
        if (query.isEmpty()) {
            widget->LoadUrl(QDir(root).filePath(page), viewName, true);
        } else {
            // Path and query are joined as parts of a URL: page "a.html" with query "x=1" gives an
            // address ending in "a.html?x=1". Put into the file path, the question mark would be
            // encoded as part of the file name.
            QUrl address = QUrl::fromLocalFile(QDir(root).filePath(page));
            address.setQuery(query);
            widget->LoadUrl(address.toString(QUrl::FullyEncoded), viewName, false);
        }
        if (done)
            done(true);
    });
}

} // namespace vorq
