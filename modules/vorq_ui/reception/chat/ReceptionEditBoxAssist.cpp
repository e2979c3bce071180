// The input box's attachments, screenshots, plug-in inserts, quotes and assist popups.
#include "ReceptionEditBoxWidget.h"

#include "vorq_base/FileUtils.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_cef_business/VORQCefBusiness.h"
#include "vorq_cef_business/dialog/DialogResponse.h"
#include "vorq_cef_common/CefHandler.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/ChatService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_media/MediaViewer.h"
#include "vorq_screenshot/ZorvanScreenShot.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/face/EmojiQuickSelector.h"
#include "vorq_ui/face/ImageAddEmojiWidget.h"
#include "vorq_ui/face/RecentEmoji.h"
#include "vorq_ui/group/AiteSelector.h"
#include "vorq_ui/reception/quickReply/QuickReplyPopup.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/TextEdit.h"
#include "vorq_ui_base/Toast.h"

#include <json/value.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace vorq {

namespace {

const qint64 kImageDropLimit = 4194304;
const qint64 kVideoDropLimit = 104857600;
const int kSearchDelayMs = 50;
const int kTypingWindowMs = 5000;
const int kPopupKeyLimit = 20;
const int kGroupQuoteRoom = 48;
const int kScreenshotDelayMs = 300;
const int kSmallestCapture = 20;

// The popups of the text edit show without taking the keyboard: the agent types on, and
// a focus loss of the text edit closes them.
void keepFocusOnInput(QWidget* popup)
{
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
}

// The first count UTF-16 units of text, one fewer when the last would split a pair.
QString leftOnBoundary(const QString& text, int count)
{
    if (count <= 0)
        return QString();
    if (count < text.size() && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace

QuickReplyPopup* ReceptionEditBoxWidget::quickReplyPopup() const
{
    return m_qrPopup;
}

EmojiQuickSelector* ReceptionEditBoxWidget::emojiSelector() const
{
    return m_emojiSelector;
}

AiteSelector* ReceptionEditBoxWidget::aiteSelector() const
{
    return m_aiteSelector;
}

// --- Attachments ------------------------------------------------------------------------------

namespace {

// The folder the agent last chose a file from, for the run: the next dialog starts there.
QString& lastChosenFolder()
{
    static QString folder;
    return folder;
}

// Where the agent keeps files: the last folder chosen from while it is there, else home
// (an empty folder would be the program's working folder).
QString startFolder()
{
    const QString& last = lastChosenFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

} // namespace

void ReceptionEditBoxWidget::openFileDialog(const QString& title, const QString& filter, bool several,
                                            std::function<void(const QStringList&)> accepted)
{
    auto* dialog = new QFileDialog(this, title, startFolder(), filter);
    dialog->setObjectName(QStringLiteral("EditBoxFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(DpiTool::scaleDefault(400), DpiTool::scaleDefault(300));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    std::weak_ptr<WeakFlag> alive = m_alive;
    connect(dialog, &QFileDialog::filesSelected, this, [alive, accepted](const QStringList& files) {
        if (!files.isEmpty())
            lastChosenFolder() = QFileInfo(files.front()).absolutePath();
        if (!alive.expired())
            accepted(files);
    });
    // Chosen or cancelled, the caret goes back to the box the agent writes in.
    connect(dialog, &QDialog::finished, this, [this, alive] {
        if (!alive.expired() && m_textEdit->isVisible()) {
            m_textEdit->window()->activateWindow();
            m_textEdit->setFocus(Qt::OtherFocusReason);
        }
    });
    dialog->open();
}

void ReceptionEditBoxWidget::slotSendFile()
{
    if (!checkCurrentSession())
        return;
    click("Tallo_File_Click");
    openFileDialog(tr("please select file"), tr("All Files(*)"), false, [this](const QStringList& files) {
        for (const QString& path : files)
            if (!path.isEmpty())
                m_chatService->sendFile(m_sessionId, path.toStdString(), sendFailure());
    });
}

void ReceptionEditBoxWidget::slotSendImage()
{
    if (!checkCurrentSession())
        return;
    click("Tallo_ImageLocal_Click");
    // A chosen picture waits in the box, as a pasted one does, until the agent sends it.
    openFileDialog(tr("please select image"), tr("Images (*.bmp *.jpg *.jpeg *.gif *.png)"), true,
                   [this](const QStringList& files) {
                       if (files.isEmpty() || !takesInput())
                           return;
                       for (const QString& path : files) {
                           const QString before = m_textEdit->getContent();
                           m_textEdit->insertImage(path, QString());
                           if (m_textEdit->getContent() == before)
                               showToast(Toast::Warning, tr("The picture %1 cannot be read").arg(
                                                             QFileInfo(path).fileName()));
                       }
                   });
}

void ReceptionEditBoxWidget::slotSendVideo()
{
    if (!checkCurrentSession())
        return;
    openFileDialog(tr("please select video"), tr("Video (*.MP4 *.mp4)"), false, [this](const QStringList& files) {
        for (const QString& path : files)
            if (!path.isEmpty())
                m_chatService->sendVideo(m_sessionId, path.toStdString(), sendFailure());
        click("Tallo_VideoLocal_Click");
    });
}

void ReceptionEditBoxWidget::slotSendImageMenu()
{
    if (!checkCurrentSession())
        return;
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    const int mall = waiter ? waiter->mallType() : 0;
    if (mall != 33 && mall != 44) {
        slotSendImage();
        return;
    }
    click("Tallo_Image_Click");
    auto* menu = new Menu(130, 14, this);
    menu->setObjectName(QStringLiteral("ImageSourceMenu"));
    menu->setAction(tr("Local Image"), [this](bool) { slotSendImage(); });
    menu->setAction(tr("Material Space"), [this](bool) {
        emit sigOpenMaterialSpace(QStringLiteral("image"));
        VORQCore::clickBuryingPoint("Tallo_imgSpace_Click");
    });
    showMenuAt(menu, m_imageButton, QPoint(1, 10));
}

void ReceptionEditBoxWidget::slotSendVideoMenu()
{
    if (!checkCurrentSession())
        return;
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    const int mall = waiter ? waiter->mallType() : 0;
    if (mall != 33 && mall != 44) {
        slotSendVideo();
        return;
    }
    click("Tallo_Video_Click");
    auto* menu = new Menu(130, 14, this);
    menu->setObjectName(QStringLiteral("VideoSourceMenu"));
    menu->setAction(tr("Local Video"), [this](bool) { slotSendVideo(); });
    menu->setAction(tr("Material Space"), [this](bool) {
        emit sigOpenMaterialSpace(QStringLiteral("video"));
        VORQCore::clickBuryingPoint("Tallo_VidSpace_Click");
    });
    showMenuAt(menu, m_videoButton, QPoint(1, 10));
}

ReceptionEditBoxWidget::DropKind ReceptionEditBoxWidget::dropKind(const QString& path)
{
    const std::string file = path.toStdString();
    const qint64 size = static_cast<qint64>(FileUtils::fileSize(file));
    const std::string extension = FileUtils::fileExtension(file);
    const bool image = extension == "bmp" || extension == "jpg" || extension == "jpeg" || extension == "png"
                       || extension == "gif";
    if (image && size < kImageDropLimit)
        return DropImage;
    if (extension == "mp4" && size < kVideoDropLimit)
        return DropVideo;
    return DropFile;
}

void ReceptionEditBoxWidget::slotDropFile(const QString& path)
{
    if (!checkCurrentSession() || path.isEmpty())
        return;
    const std::string file = path.toStdString();
    switch (dropKind(path)) {
    case DropImage:
        m_chatService->sendImage(m_sessionId, file, sendFailure());
        break;
    case DropVideo:
        m_chatService->sendVideo(m_sessionId, file, sendFailure());
        break;
    case DropFile:
        m_chatService->sendFile(m_sessionId, file, sendFailure());
        break;
    }
}

void ReceptionEditBoxWidget::slotDropFileFromChatArea(const QMimeData* mimeData)
{
    m_textEdit->insertMimeData(mimeData);
}

void ReceptionEditBoxWidget::slotShowImageViewer(const QString& path)
{
    if (media::MediaViewer* viewer = media::MediaViewer::createViewer())
        viewer->showLocalImage(path);
}

// --- Screenshots ------------------------------------------------------------------------------

void ReceptionEditBoxWidget::slotScreenShot()
{
    if (ZorvanScreenShot::isCreated() || m_screenshotTimer) {
        LOG_WARN("screen shot repeated entry");
        return;
    }
    click("Tallo_ScreenShot_Click");
    if (!screenshotHideMainWidnow()) {
        slotShowScreenShot();
        return;
    }
    m_screenshotTimer = new QTimer;
    m_screenshotTimer->setSingleShot(true);
    m_screenshotTimer->setTimerType(Qt::PreciseTimer);
    connect(m_screenshotTimer, &QTimer::timeout, this, &ReceptionEditBoxWidget::slotShowScreenShot);
    m_screenshotTimer->start(kScreenshotDelayMs);
}

bool ReceptionEditBoxWidget::screenshotHideMainWidnow()
{
    if (!m_hideWindowOnScreenshot || !m_viewDelegate.minimizeMainWindow)
        return false;
    m_viewDelegate.minimizeMainWindow();
    return true;
}

void ReceptionEditBoxWidget::screenshotShowMainWidnow()
{
    if (m_hideWindowOnScreenshot && m_viewDelegate.showMainWindow)
        m_viewDelegate.showMainWindow();
}

void ReceptionEditBoxWidget::slotShowScreenShot()
{
    if (m_screenshotTimer) {
        m_screenshotTimer->stop();
        m_screenshotTimer->deleteLater();
        m_screenshotTimer = nullptr;
    }
    if (ZorvanScreenShot::isCreated())
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    auto done = [this, alive](int code) {
        if (alive.expired())
            return;
        if (code == -1)
            showToast(Toast::Warning, tr("Screen capture is not available in this session"));
        if (code == 1) {
            m_textEdit->clearFocus();
            const QImage image = QGuiApplication::clipboard()->image();
            if (image.isNull())
                showToast(Toast::Warning, tr("Screenshot saving failed"));
            else if (image.width() < kSmallestCapture || image.height() < kSmallestCapture)
                showToast(Toast::Warning, tr("Screenshot too small"));
            else
                m_textEdit->insertScreenshot(image);
            m_textEdit->resetFocus();
        }
        screenshotShowMainWidnow();
    };
    if (m_viewDelegate.captureScreen)
        m_viewDelegate.captureScreen(done);
    else
        ZorvanScreenShot::showScreenShot(done, this);
}

void ReceptionEditBoxWidget::slotScreenShotMenu()
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new Menu(125, 14, this);
    menu->setObjectName(QStringLiteral("ScreenShotMenu"));
    menu->setAction(m_hideWindowOnScreenshot ? QStringLiteral(":/svg/workbench/chat_menu_select.svg")
                                             : QStringLiteral(":/svg/workbench/chat_menu_unselect.svg"),
                    tr("hide window"), [this](bool) {
                        slotScreenShotSetting();
                        if (m_hideWindowOnScreenshot)
                            click("Tallo_ScreenShot_Hide");
                    });
    showMenuAt(menu, m_screenshotMenuButton, QPoint(1, 10));
}

void ReceptionEditBoxWidget::slotScreenShotSetting()
{
    m_hideWindowOnScreenshot = !m_hideWindowOnScreenshot;
    if (m_settingService)
        m_settingService->setScreenshotHideMain(m_hideWindowOnScreenshot ? 1 : 0);
}

void ReceptionEditBoxWidget::slotDialogFrameShotScreen(int mode)
{
    const bool hidden = mode != 0;
    if (hidden)
        hide();
    QPointer<ReceptionEditBoxWidget> self(this);
    auto done = [self, hidden](int code) {
        if (!self)
            return;
        if (hidden)
            self->show();
        if (code != 1)
            return;
        DialogResponse* page = VORQCefBusiness::Instance()->GetDialogResponse();
        page->SetEditContent("image", "");
        page->PasteContent();
    };
    if (m_viewDelegate.captureScreen)
        m_viewDelegate.captureScreen(done);
    else
        ZorvanScreenShot::showScreenShot(done, nullptr);
}

// --- Plug-in inserts --------------------------------------------------------------------------

void ReceptionEditBoxWidget::slotPluginFrameInsertMsg(QString text)
{
    if (!takesInput())
        return;
    Json::Value root;
    if (JSONUtils::parseJSON(text.toStdString(), root) && root.isObject())
        text = QString::fromStdString(JSONUtils::optString("msg", root));
    LOG_INFO("insert msg, " << text.size() << " characters");
    LOG_DEBUG("insert msg is: " << LogMask::text(text.toStdString()));
    ++m_ownEdits;
    m_textEdit->clearText();
    m_textEdit->insertPlainText(text);
    --m_ownEdits;
}

void ReceptionEditBoxWidget::slotPluginFrameInsertImage(QString text)
{
    if (!takesInput())
        return;
    QString url = text;
    QString format = QStringLiteral("jpg");
    Json::Value root;
    if (JSONUtils::parseJSON(text.toStdString(), root) && root.isObject()) {
        url = QString::fromStdString(JSONUtils::optString("url", root));
        format = QString::fromStdString(JSONUtils::optString("format", root));
    }
    LOG_INFO("insert imageUrl is: " << LogMask::text(LogMask::url(url.toStdString()))
                                    << ", imageFormat is: " << LogMask::text(format.toStdString()));
    m_textEdit->moveCursor(QTextCursor::End);
    // The handler fetches over http and https only.
    CefHandler::Instance()->CopyImageFormat(url, format, m_sessionId);
}

void ReceptionEditBoxWidget::slotPluginCopyImageFinish(const std::string& chatId, QByteArray bytes, int code,
                                                       QString format)
{
    if (code != 0) {
        LOG_ERROR("plugin image copy failed, error code: " << code);
        showToast(Toast::Error, tr("plugin image copy failed"));
        return;
    }
    if (chatId == "plugin_image_copy") {
        Toast::show(Toast::Success, tr("plugin image copy success"), this, true, 2000);
        return;
    }
    if (chatId != m_sessionId) {
        LOG_ERROR("insert imageUrl failed, chatId is different");
        return;
    }
    if (!takesInput())
        return;
    m_textEdit->clearFocus();
    // The plug-in's bytes are decoded off the main thread; a refusal is told when it comes.
    const auto refused = [this] {
        LOG_ERROR("insert image failed, get image failed");
        showToast(Toast::Error, tr("insert image failed, get image failed"));
    };
    if (bytes.isEmpty())
        refused();
    else
        m_textEdit->insertPictureData(bytes, format, refused);
    m_textEdit->resetFocus();
}

// --- Quote ------------------------------------------------------------------------------------

void ReceptionEditBoxWidget::slotReceptQuoteMsg(const QString& pin, const QString&, const QString& name,
                                                const QString& userName, const QString& msgID, const QString& type,
                                                const QString& content)
{
    if (!m_textEdit || !takesInput())
        return;
    if (m_session.sessionType == 2) {
        slotHideQuoteWidget();
        const QString quote = tr("「Quote」:%1");
        // The room is what the quote's own words, without their placeholder, leave.
        const int room = kGroupQuoteRoom - (quote.size() - 2);
        const QString cut = content.size() > room ? leftOnBoundary(content, room) + QStringLiteral("...") : content;
        m_textEdit->insertText(quote.arg(cut));
        m_textEdit->moveCursor(QTextCursor::End);
        m_textEdit->insertPlainText(QStringLiteral("\n") + QString(36, QLatin1Char('-')) + QStringLiteral("\n"));
        m_textEdit->moveCursor(QTextCursor::End);
        return;
    }
    if (!m_quoteWidget)
        return;
    QString summary;
    if (type == QLatin1String("text"))
        summary = MessageUtil::contentText(content);
    else if (type == QLatin1String("image"))
        summary = tr("[photo]");
    else if (type == QLatin1String("video"))
        summary = tr("[video]");
    else if (type == QLatin1String("voice"))
        summary = content.isEmpty() ? tr("[voice]") : tr("[voice] %1s").arg(content);
    if (summary.isEmpty()) {
        LOG_WARN("quote message error " << LogMask::text(msgID.toStdString()) << ", "
                                        << LogMask::text(type.toStdString()) << ", " << content.size());
        slotHideQuoteWidget();
        return;
    }
    const QString who = !userName.isEmpty() ? userName : !name.isEmpty() ? name : pin;
    showQuote(msgID, who + QStringLiteral(": ") + summary);
    m_textEdit->resetFocus();
}

void ReceptionEditBoxWidget::showQuote(const QString& msgId, const QString& shown)
{
    if (!m_quoteWidget || msgId.isEmpty() || shown.isEmpty())
        return;
    m_quoteWidget->setFixedWidth(m_textEdit->width());
    m_quoteMsgId = msgId;
    m_quoteLabel->setLabelText(shown, TextUtils::shortenTooltip(shown, 50));
    m_quoteWidget->setFixedWidth(std::min(m_textEdit->width(), m_quoteLabel->fullWidth() + DpiTool::scaleDefault(50)));
    m_quoteWidget->show();
}

void ReceptionEditBoxWidget::slotHideQuoteWidget()
{
    m_quoteMsgId.clear();
    if (!m_quoteWidget)
        return;
    m_quoteWidget->hide();
    m_quoteLabel->clear();
    m_quoteLabel->setToolTip(QString());
}

// --- Typing and search ------------------------------------------------------------------------

void ReceptionEditBoxWidget::slotContentsChange(int, int, int)
{
    // The typing notice: only for the agent's own edits in a consultation.
    if (m_ownEdits == 0 && !m_typingTimer && m_session.sessionType == QSessionInfo::TypeConsultation
        && m_chatService) {
        m_typingTimer = new QTimer;
        m_chatService->sendKeyTyping(m_sessionId);
        connect(m_typingTimer, &QTimer::timeout, this, &ReceptionEditBoxWidget::slotKeyTypingTimer);
        m_typingTimer->start(kTypingWindowMs);
    }
    if (m_textEdit->cursorPreviousText().isEmpty()) {
        slotCloseQRPopup();
        slotCloseEmojiSelector();
        slotCloseAiteSelector();
        return;
    }
    if (m_searchTimer)
        return;
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &QTimer::timeout, this, &ReceptionEditBoxWidget::slotSearchTimer);
    m_searchTimer->start(kSearchDelayMs);
}

void ReceptionEditBoxWidget::slotSearchTimer()
{
    if (m_searchTimer) {
        m_searchTimer->stop();
        m_searchTimer->deleteLater();
        m_searchTimer = nullptr;
    }
    const QString text = m_textEdit->cursorPreviousText();
    const bool group = m_session.sessionType == 2;
    const int hash = text.lastIndexOf(QLatin1Char('#'));
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    const int at = group ? text.lastIndexOf(QLatin1Char('@')) : -1;
    if (hash < 0 && slash < 0 && at < 0) {
        const QString automatic = m_textEdit->qrAutoMatchingText();
        if (m_settingService && m_settingService->qrAutoMatching() == 1 && !automatic.isEmpty()) {
            searchQuickReply(true, automatic);
            return;
        }
        slotCloseQRPopup();
        slotCloseEmojiSelector();
        slotCloseAiteSelector();
        return;
    }
    const QPoint corner = m_textEdit->mapToGlobal(QPoint(0, 0));
    if (at > hash && at > slash) {
        slotCloseEmojiSelector();
        slotCloseQRPopup();
        const QString key = text.mid(at + 1);
        if (!m_aiteSelector) {
            if (key.size() >= kPopupKeyLimit)
                return;
            m_aiteSelector = new AiteSelector(corner, this);
            keepFocusOnInput(m_aiteSelector);
            connect(m_aiteSelector, &AiteSelector::sigSelMember, this, &ReceptionEditBoxWidget::slotSelectAiteMember);
            connect(m_aiteSelector, &AiteSelector::sigCloseSelf, this, &ReceptionEditBoxWidget::slotCloseAiteSelector);
        }
        m_aiteSelector->searchMember(m_session.pin, key);
        return;
    }
    if (hash > slash) {
        slotCloseQRPopup();
        slotCloseAiteSelector();
        const QString key = text.mid(hash + 1);
        if (!m_emojiSelector) {
            if (key.size() >= kPopupKeyLimit)
                return;
            m_emojiSelector = new EmojiQuickSelector(corner, this);
            keepFocusOnInput(m_emojiSelector);
            connect(m_emojiSelector, &EmojiQuickSelector::sigClickedEmoji, this,
                    &ReceptionEditBoxWidget::slotSelectEmoji);
            connect(m_emojiSelector, &EmojiQuickSelector::sigCloseSelf, this,
                    &ReceptionEditBoxWidget::slotCloseEmojiSelector);
        }
        m_emojiSelector->search(key);
        return;
    }
    searchQuickReply(false, text.mid(slash + 1));
}

void ReceptionEditBoxWidget::searchQuickReply(bool autoMatching, const QString& key)
{
    slotCloseEmojiSelector();
    slotCloseAiteSelector();
    const QPoint corner = m_textEdit->mapToGlobal(QPoint(0, 0));
    if (!m_qrPopup) {
        if (key.size() >= kPopupKeyLimit)
            return;
        m_qrPopup = new QuickReplyPopup(corner, m_sid, this);
        keepFocusOnInput(m_qrPopup);
        connect(m_qrPopup, &QuickReplyPopup::sigSelQuickReply, this, &ReceptionEditBoxWidget::slotSelQuickReply);
        connect(m_qrPopup, &QuickReplyPopup::sigCloseSelf, this, &ReceptionEditBoxWidget::slotCloseQRPopup);
    }
    const QPoint anchor = m_textEdit->mapToGlobal(
        QPoint(m_textEdit->cursorRect().right() + DpiTool::scaleDefault(30), 0));
    m_qrPopup->search(anchor, m_textEdit->height(), autoMatching, key);
}

// --- Quick replies ----------------------------------------------------------------------------

void ReceptionEditBoxWidget::slotSelQuickReply(bool bAutoMatching, const QString& key, int type, uint64_t group,
                                               uint64_t phrase, const QString& content, const QString& url,
                                               const QString& path)
{
    slotCloseQRPopup();
    const QString searched = bAutoMatching ? key : QStringLiteral("/") + key;
    if (!m_textEdit->find(searched, QTextDocument::FindBackward))
        return;
    m_textEdit->textCursor().removeSelectedText();
    addOneQuickReply(type, group, phrase, content, url, path);
    if (const std::shared_ptr<BuryingPointService> points = fromCore<&VORQCore::buryingPoint>())
        points->quickReplyBuryingPoint(m_sid.toStdString(), "自动联想", type, content.toStdString(),
                                       std::to_string(group), std::string());
}

void ReceptionEditBoxWidget::addOneQuickReply(int type, uint64_t group, uint64_t phrase, QString content,
                                              const QString& url, const QString& path)
{
    if (!m_textEdit || !takesInput())
        return;
    if (type == 3) {
        slotQuickCard(3, group, phrase);
    } else {
        const int open = content.indexOf(QStringLiteral("【"));
        const int close = open == 0 ? content.indexOf(QStringLiteral("】"), 1) : -1;
        if (open == 0 && close > 0)
            content = content.mid(close + 1);
        if (!content.isEmpty())
            m_textEdit->insertText(content + QLatin1Char(' '));
        if (!path.isEmpty() && FileUtils::fileExists(path))
            m_textEdit->insertImage(path, url);
    }
    m_textEdit->resetFocus();
    // The text lands before the keyboard does: a reader hears the focus, not what came in.
    if (type != 3 && !content.isEmpty())
        Accessibility::announce(tr("In the input box: %1").arg(content));
}

void ReceptionEditBoxWidget::slotQuickCard(int qrType, uint64_t group, uint64_t phrase)
{
    if (!checkCurrentSession())
        return;
    const std::shared_ptr<WaiterService> waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    waiter->sendQuickReply(m_session.venderID, m_session.appID, m_session.pin, qrType, group, phrase,
                           [this, alive](int code, const std::string& message) {
                               if (alive.expired() || code == 1)
                                   return;
                               QString text = QString::fromStdString(message);
                               if (text.isEmpty())
                                   text = code == -100
                                              ? tr("Message not sent, Please switch to online or suspend and try again")
                                              : tr("Message not sent, please try again later");
                               showToast(Toast::Warning, text);
                           });
}

void ReceptionEditBoxWidget::slotOpenQuickReply()
{
    emit sigChangeQuickReplyShow();
    click("Tallo_QuickReply_Click");
}

void ReceptionEditBoxWidget::slotCloseQRPopup()
{
    if (m_searchTimer) {
        m_searchTimer->stop();
        m_searchTimer->deleteLater();
        m_searchTimer = nullptr;
    }
    if (!m_qrPopup)
        return;
    QuickReplyPopup* popup = m_qrPopup;
    m_qrPopup = nullptr;
    popup->close();
    popup->deleteLater();
}

// --- Emoji ------------------------------------------------------------------------------------

void ReceptionEditBoxWidget::slotSelectFace()
{
    LOG_INFO("vorq::ReceptionEditBoxWidget::slotSelectFace" << " enter");
    if (EmojiMainWidget* picker = EmojiMainWidget::showEmojiWidget(this, false)) {
        picker->move(m_emojiButton->mapToGlobal(QPoint(-DpiTool::scaleDefault(18), -picker->height())));
        connect(picker, &EmojiMainWidget::sigClickedEmojName, this, &ReceptionEditBoxWidget::slotClickedEmojName);
        picker->show();
    }
    click("Tallo_Emoticon_Click");
    LOG_INFO("vorq::ReceptionEditBoxWidget::slotSelectFace" << " leave");
}

void ReceptionEditBoxWidget::slotSelectFaceHover()
{
    if (RecentEmoji* recent = RecentEmoji::showWidget(this)) {
        recent->move(m_emojiButton->mapToGlobal(QPoint(-DpiTool::scaleDefault(18), -DpiTool::scaleDefault(160))));
        connect(recent, &RecentEmoji::sigClickedEmojName, this, &ReceptionEditBoxWidget::slotClickedEmojName);
    }
}

void ReceptionEditBoxWidget::slotClickedEmojName(const QString& strEmojName, const QString& strCode)
{
    if (strEmojName.isEmpty() || !m_textEdit || !takesInput())
        return;
    if (!strCode.isEmpty())
        m_textEdit->insertEmoji(strEmojName, strCode);
    else
        m_textEdit->insertImage(strEmojName, QString());
    m_textEdit->resetFocus();
}

void ReceptionEditBoxWidget::slotSelectEmoji(const QString& key, const QString& emojiPath)
{
    slotCloseEmojiSelector();
    if (m_textEdit->find(QStringLiteral("#") + key, QTextDocument::FindBackward))
        m_textEdit->insertImage(emojiPath, QString());
}

void ReceptionEditBoxWidget::slotCloseEmojiSelector()
{
    if (m_searchTimer) {
        m_searchTimer->stop();
        m_searchTimer->deleteLater();
        m_searchTimer = nullptr;
    }
    if (!m_emojiSelector)
        return;
    EmojiQuickSelector* selector = m_emojiSelector;
    m_emojiSelector = nullptr;
    selector->close();
    selector->deleteLater();
}

void ReceptionEditBoxWidget::slotAddCusotmerEmoji(const QString& filePath)
{
    ImageAddEmojiWidget::showWidget(filePath, this);
}

// --- Mentions ---------------------------------------------------------------------------------

void ReceptionEditBoxWidget::slotSelectAiteMember(const QString& key, const QString& app, const QString& pin,
                                                  const QString& nickname)
{
    slotCloseEmojiSelector();
    slotCloseAiteSelector();
    if (pin.isEmpty() || !m_textEdit->find(QStringLiteral("@") + key, QTextDocument::FindBackward))
        return;
    const QString shown = nickname.isEmpty() ? pin : nickname;
    Json::Value user(Json::objectValue);
    user["app"] = app.toStdString();
    user["pin"] = pin.toStdString();
    user["nickname"] = shown.toStdString();
    m_textEdit->insertAtImage(shown, QString::fromStdString(JSONUtils::stringFromJSON(user)), true);
}

void ReceptionEditBoxWidget::slotCloseAiteSelector()
{
    if (m_searchTimer) {
        m_searchTimer->stop();
        m_searchTimer->deleteLater();
        m_searchTimer = nullptr;
    }
    if (!m_aiteSelector)
        return;
    AiteSelector* selector = m_aiteSelector;
    m_aiteSelector = nullptr;
    selector->close();
    selector->deleteLater();
}

} // namespace vorq
