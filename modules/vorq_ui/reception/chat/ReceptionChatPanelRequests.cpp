// The chat panel answers the requests of the message page and of the history page.
#include "ReceptionChatPanelWidgetPrivate.h"

#include "ReceptionChatAreaHeadWidget.h"
#include "ReceptionChatAreaWidget.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_cef_business/reception/HistoryResponse.h"
#include "vorq_cef_business/reception/ReceptMessage.h"
#include "vorq_cef_business/reception/ReceptResponse.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_media/MediaFile.h"
#include "vorq_media/MediaViewer.h"
#include "vorq_ui/face/ImageAddEmojiWidget.h"
#include "vorq_ui/group/GroupDetailWidget.h"
#include "vorq_ui/group/GroupNoticeWidget.h"
#include "vorq_ui/reception/AskedChat.h"
#include "vorq_ui/reception/UrgeOrderDialog.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui/webPage/CommonWebDialog.h"
#include "vorq_ui/webPage/FunFeedbackDialog.h"
#include "vorq_ui/webPage/MaterialSpaceDialog.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <json/value.h>

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QTimer>

namespace vorq {

namespace {

// Only a file whose content is a video is handed to the desktop: a script or a desktop
// entry named like a video would run.
bool isPlayableVideo(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isExecutable())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent);
    return type.name().startsWith(QLatin1String("video/"));
}

// The chat's image folders of one session kind, below the agent's folder.
bool isInImageCache(const QString& path, int sessionType)
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    const QString userPath = core ? QString::fromStdString(core->loginUserPath()) : QString();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (userPath.isEmpty() || file.isEmpty())
        return false;
    const QString kindFolder = QDir(userPath).filePath(QStringLiteral("chat/chat_%1").arg(sessionType));
    for (const char* name : {"images", "thumbnails"}) {
        const QString folder = QFileInfo(QDir(kindFolder).filePath(QLatin1String(name))).canonicalFilePath();
        if (!folder.isEmpty() && file.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

void ReceptionChatPanelWidget::slotReceptReSendMsg(const QString& messageId)
{
    if (!messageId.isEmpty() && d->m_chatService)
        d->m_chatService->resendMessage(d->m_chatId, chatpanel::utf8(messageId));
}

void ReceptionChatPanelWidget::slotReceptReSendRiskMsg(const QString& messageId)
{
    if (!messageId.isEmpty() && d->m_chatService)
        d->m_chatService->resendRiskMessage(d->m_chatId, chatpanel::utf8(messageId));
}

void ReceptionChatPanelWidget::slotReceptReSendNegativeServiceMsg(const QString& messageId)
{
    if (!messageId.isEmpty() && d->m_chatService)
        d->m_chatService->resendNegativeServiceMessage(d->m_chatId, chatpanel::utf8(messageId));
}

void ReceptionChatPanelWidget::slotNegativeServiceEdit(const QString& messageId, const QString& content)
{
    if (!messageId.isEmpty() && d->m_chatService)
        d->m_chatService->cancelNegativeServiceMessage(d->m_chatId, chatpanel::utf8(messageId));
    if (d->m_editBox && !content.isEmpty())
        d->m_editBox->slotReceptReEditMsg(content);
}

void ReceptionChatPanelWidget::slotReceptRevokeMsg(const QString& messageId)
{
    if (messageId.isEmpty() || !d->m_chatService)
        return;
    d->m_chatService->revokeMessage(d->m_chatId, chatpanel::utf8(messageId), d->guarded([this](int code, std::string text) {
        d->m_area->ShowRevokeMsgResult(code, QString::fromStdString(text));
    }));
}

void ReceptionChatPanelWidget::slotReceptDownloadFile(const QString& fileMessageId)
{
    if (!fileMessageId.isEmpty() && d->m_chatService)
        d->m_chatService->downloadAttachments(d->m_chatId, chatpanel::utf8(fileMessageId));
}

void ReceptionChatPanelWidget::slotRetranslateMsg(const QString& messageId)
{
    if (!messageId.isEmpty() && d->m_chatService)
        d->m_chatService->retranslateMessage(d->m_chatId, chatpanel::utf8(messageId));
}

void ReceptionChatPanelWidget::slotReceptScroll(const QString& messageId, uint64_t timeStamp)
{
    if (d->m_chatService)
        d->m_chatService->scrollToMessage(d->m_chatId, chatpanel::utf8(messageId), timeStamp);
}

void ReceptionChatPanelWidget::slotReceptSaveFile(const QString& messageId, const QString& name)
{
    // Only the name is the page's: the folder is the agent's choice.
    const QString fileName = QFileInfo(name).fileName();
    if (messageId.isEmpty() || fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
        LOG_WARN("save file refused, name: " << LogMask::text(name.toStdString()));
        return;
    }
    // The folder dialog runs its own loop: a push or a hot key can switch the chat meanwhile,
    // and the chat left is closed then, with its messages.
    const AskedChat asked;
    const std::string chatId = d->m_chatId;
    QPointer<ReceptionChatPanelWidget> alive(this);
    const QString target = UiUtils::saveFilePath(fileName, this);
    if (!alive || target.isEmpty() || !d->m_chatService || !asked.stillOpen(this, "save file"))
        return;
    d->m_chatService->fileSaveAs(chatId, chatpanel::utf8(messageId), chatpanel::utf8(target));
}

void ReceptionChatPanelWidget::slotReceptUpdateLocalData(const QString& messageId, const QString& content)
{
    if (!d->m_chatService)
        return;
    Json::Value data;
    if (!JSONUtils::parseJSON(chatpanel::utf8(content), data)) {
        LOG_ERROR("content parseJSON failed: " << LogMask::text(chatpanel::utf8(content)));
        return;
    }
    d->m_chatService->updateLocalData(d->m_chatId, chatpanel::utf8(messageId), data);
}

void ReceptionChatPanelWidget::slotReceptPullDownRefresh(FrameRecordPtr record)
{
    const auto* pull = dynamic_cast<const ReceptPullMsg*>(record.get());
    if (!pull || !d->m_chatService)
        return;
    if (pull->page == "reception_frame_webview") {
        d->m_receptResponse->SetReceptPullMsgParam(pull);
        d->m_chatService->pullDownRefresh(d->m_chatId);
        return;
    }
    if (pull->page != "history_frame_webview")
        return;
    if (d->m_historyResponse)
        d->m_historyResponse->SetHistoryPullMsgParam(pull);
    if (pull->keyword == "DEFAULTNULL") {
        d->m_chatService->pullDownRefresh(d->m_historyChatId);
    } else if (!pull->keyword.empty()) {
        d->m_chatService->searchMessage(d->m_historyChatId, pull->keyword, 100,
                                        d->guarded([this](const Json::Value& found) {
                                            if (d->m_historyResponse)
                                                d->m_historyResponse->SendSearchMsgToHistory(found);
                                        }));
    } else {
        const int type = d->m_currentSession.sessionType;
        const int mode = pull->type == 1 ? 0 : pull->type == 2 ? 2 : 1;
        d->m_chatService->queryMessages(d->m_historyChatId, type, chatpanel::utf8(d->m_currentSession.sessionID), mode,
                                        u64(pull->endTime), pull->count, pull->desc != 0,
                                        d->guarded([this](const Json::Value& page) {
                                            if (d->m_historyResponse)
                                                d->m_historyResponse->PutHistoryPullMsg(page);
                                        }));
    }
}

void ReceptionChatPanelWidget::slotReceptHistoryQueryRange(int flag, qulonglong mintime, qulonglong maxtime)
{
    if (!d->m_chatService || d->m_historyChatId.empty())
        return;
    if (flag == 1)
        d->m_chatService->queryHistoryWithRange(d->m_historyChatId, mintime, maxtime);
    else if (flag == 2)
        d->m_chatService->queryMoreHistory(d->m_historyChatId);
    else if (flag == 3)
        d->m_chatService->loadFirstPage(d->m_historyChatId, std::string(), 0, std::string());
}

void ReceptionChatPanelWidget::slotReceptOpenAttachFile(const QString& messageId, int type)
{
    if (messageId.isEmpty() || !d->m_chatService)
        return;
    const std::shared_ptr<SettingService> settings = fromCore<&VORQCore::settingService>();
    const int player = settings ? settings->videoPlayer() : 0;
    if (player == 0 && type == 2) {
        d->m_chatService->openAttachments(d->m_chatId, chatpanel::utf8(messageId),
                                          d->guarded([this](int, std::string, std::string localPath) {
                                              const QString path = QString::fromStdString(localPath);
                                              if (!QFileInfo(path).isFile()) {
                                                  d->toast(0, tr("The video is downloading, please try again later"));
                                                  return;
                                              }
                                              if (!isPlayableVideo(path)) {
                                                  LOG_WARN(
                                                      "not a video, not opened: " << LogMask::text(localPath, 260));
                                                  d->toast(1, tr("The file is not a video and was not opened"));
                                                  return;
                                              }
                                              UiUtils::openLocalFile(path);
                                          }));
        return;
    }
    d->m_chatService->mediaMessages(
        d->m_chatId, chatpanel::utf8(messageId), player == 1,
        d->guarded([messageId](int, QString, QVector<QAttachment> attachments) {
            std::vector<media::MediaFile> files;
            int start = 0;
            for (int i = attachments.size() - 1; i >= 0; --i) {
                const QAttachment& attachment = attachments[i];
                media::MediaFile file;
                file.type = attachment.contentType;
                file.id = attachment.msgID;
                file.url = attachment.extraStr0;
                file.localPath = attachment.localName;
                if (attachment.msgID == messageId)
                    start = int(files.size());
                files.push_back(file);
            }
            if (files.empty())
                return;
            if (media::MediaViewer* viewer = media::MediaViewer::createViewer())
                viewer->showViewer(files, start);
        }));
}

void ReceptionChatPanelWidget::slotReceptInsertEmoji(const QString& imagePath, const QString& messageId)
{
    if (!d->m_chatService)
        return;
    const int sessionType = d->m_currentSession.sessionType;
    d->m_chatService->imageFilePath(
        sessionType, chatpanel::utf8(messageId),
        d->guarded([this, imagePath, sessionType](std::string first, u64 size, std::string second) {
            QString chosen = imagePath;
            if (!first.empty() && size < EmojiImageLimit)
                chosen = QString::fromStdString(first);
            else if (!second.empty())
                chosen = QString::fromStdString(second);
            // The page names a file: only the chat's own pictures may become an emoji.
            if (!isInImageCache(chosen, sessionType)) {
                LOG_WARN("emoji image outside the chat's images: " << LogMask::text(chatpanel::utf8(chosen)));
                return;
            }
            auto* dialog = new ImageAddEmojiWidget(chosen, this);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
        }));
}

void ReceptionChatPanelWidget::slotReceptSendRecommendMsg(FrameRecordPtr record)
{
    const auto* answer = dynamic_cast<const RecommendAnswerMsg*>(record.get());
    if (!answer || !d->m_chatService)
        return;
    LOG_INFO("send recommended msg, " << answer->msg.size() << " bytes");
    LOG_DEBUG("send recommended msg is: " << LogMask::text(answer->msg));
    if (!answer->msg.empty())
        d->m_chatService->sendMessage(answer->msg, 1024, std::string(), std::string(), std::string(), nullptr);
    if (!answer->answer.empty())
        d->m_chatService->updateRecommend(d->m_chatId, answer->answer, answer->answerId);
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (const auto waiter = core ? core->waiterService() : nullptr)
        waiter->postVELMORBurypoint(core->getVenderId(), answer->msg);
}

void ReceptionChatPanelWidget::slotRecommendOperate(const QString& fun, const QString& sessionID, const QString& data)
{
    if (!d->m_chatService)
        return;
    d->m_chatService->recommendOperate(d->m_chatId, fun, sessionID, data, d->guarded([this](int code, int kind) {
        if (code == 1)
            return;
        if (kind == 5)
            d->toast(1, tr("recommended answer like failed"));
        else if (kind == 6)
            d->toast(1, tr("recommended answer dislike failed"));
    }));
}

void ReceptionChatPanelWidget::slotRobotMsgOperation(const QString& messageId, int type, const QString& url)
{
    if (type != 1 || url.isEmpty()) {
        LOG_WARN("Unsupported operation type " << type << ", " << LogMask::text(LogMask::url(chatpanel::utf8(url))));
        d->toast(1, tr("Unsupported operation type"), true);
        return;
    }
    Q_UNUSED(messageId)
    QTimer::singleShot(RobotDialogDelayMs, this, [this, url] {
        CommonWebDialog::openCommonWebDialog(this, url, true, tr("Edit Answer"), 600, 600, false);
    });
}

void ReceptionChatPanelWidget::slotReceptUrgeOrder(FrameRecordPtr record)
{
    const auto* urge = dynamic_cast<const UrgeOrderMsg*>(record.get());
    if (!urge)
        return;
    const QSessionInfo& session = d->m_currentSession;
    if (urge->actionCode == "send_agent_order_list") {
        const auto waiter = fromCore<&VORQCore::waiterService>();
        if (!waiter)
            return;
        waiter->sendOrderListCard(session.appID, session.pin, session.venderID, session.sessionID,
                                  d->guarded([this](int code, const QString& text, const QString&) {
                                      if (code != 1)
                                          d->toast(2, UiUtils::refusalText(tr("send order list failed"), text), true);
                                      else
                                          d->toast(0, tr("send order list success"), true);
                                  }));
        return;
    }
    UrgeOrderDialog::createDialog(this, QString::fromStdString(urge->cApp), QString::fromStdString(urge->cPin),
                                  QString::fromStdString(urge->actionCode), QString::fromStdString(urge->param),
                                  session.venderID);
}

void ReceptionChatPanelWidget::slotReceptUrgeAction(const QString& cbData)
{
    const auto waiter = fromCore<&VORQCore::waiterService>();
    if (cbData.isEmpty() || !waiter)
        return;
    waiter->deliverUrgeAction(cbData, d->guarded([this](int code, const QString& text) {
        if (code == 1)
            return;
        LOG_ERROR("deliverUrgeAction error: " << LogMask::text(chatpanel::utf8(text)));
        const bool plain = text.isEmpty() || text == QLatin1String("error");
        d->toast(2, plain ? tr("The card deliver failed, please try again later") : text, true);
    }));
}

void ReceptionChatPanelWidget::slotReceptUrgeSetting()
{
    if (AppSetting* settings = AppSetting::instance())
        emit settings->sigAiAssistanceSetting();
}

void ReceptionChatPanelWidget::slotReceptMsgReport(const QString& level, const QString& key, const QString& msg)
{
    const auto points = fromCore<&VORQCore::buryingPoint>();
    if (!points)
        return;
    if (key == QLatin1String("to_central_assistant_data_burying_point"))
        points->centralAssistantBuryingPoint(chatpanel::utf8(msg));
    else
        points->performanceSessionId(chatpanel::utf8(level), chatpanel::utf8(key), chatpanel::utf8(msg), chatpanel::utf8(d->m_sid), std::string());
    LOG_INFO("recept info report: " << LogMask::text(chatpanel::utf8(level)) << ", key: " << LogMask::text(chatpanel::utf8(key))
                                     << ", msg: " << LogMask::text(chatpanel::utf8(msg)));
}

void ReceptionChatPanelWidget::slotReceptQVLBurypoint(const QString& chatInfo)
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (const auto waiter = core ? core->waiterService() : nullptr)
        waiter->postVELMORBurypoint(core->getVenderId(), chatpanel::utf8(chatInfo));
}

void ReceptionChatPanelWidget::slotUserSettings(const QString& settingCode)
{
    const auto settings = fromCore<&VORQCore::settingService>();
    if (settingCode.isEmpty() || !settings)
        return;
    const std::string code = chatpanel::utf8(settingCode);
    settings->querySetting(code, std::function<void(int)>(d->guarded([this, code](int value) {
                               d->m_receptResponse->ReceptUserSetting(code, value);
                           })));
}

void ReceptionChatPanelWidget::slotHistorySearchGoto(const QString& messageId, uint64_t timeStamp,
                                                     const QString& searchKey)
{
    if (d->m_chatService)
        d->m_chatService->loadFirstPage(d->m_historyChatId, chatpanel::utf8(messageId), timeStamp, chatpanel::utf8(searchKey));
}

void ReceptionChatPanelWidget::slotSendRedPackDialog()
{
    if (d->m_head)
        d->m_head->showRedPacketDialog(QString(), true);
}

void ReceptionChatPanelWidget::slotOpenMaterialSpace(const QString& category)
{
    if (d->m_chatId.empty())
        MaterialSpaceDialog::closeDialog();
    else
        MaterialSpaceDialog::showDialog(this, d->m_chatId, category);
}

void ReceptionChatPanelWidget::slotOpenFeedback(const QString& type, const QString& data)
{
    FunFeedbackDialog::showFeedbackDialog(type, data, this);
}

void ReceptionChatPanelWidget::slotShowGroupDetail()
{
    if (d->m_currentSession.sessionType != 2)
        return;
    const QPoint corner = d->m_head->mapToGlobal(d->m_head->rect().topRight());
    GroupDetailWidget::showDetail(corner, width(), height(), d->m_currentSession.ownerType, d->m_currentSession.pin,
                                  this);
}

void ReceptionChatPanelWidget::slotShowGroupNotice()
{
    if (d->m_currentSession.sessionType != 2)
        return;
    const QPoint corner = d->m_head->mapToGlobal(d->m_head->rect().topRight());
    GroupNoticeWidget::showNotice(corner, width(), height(), d->m_currentSession.ownerType, d->m_currentSession.pin,
                                  this);
}

} // namespace vorq
