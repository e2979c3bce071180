#pragma once

#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

class ChatService;
class QFrame;
class QHBoxLayout;
class QKeyEvent;
class QMimeData;
class QTimer;
class QVBoxLayout;
class SettingService;
class WeakFlag;

namespace Json {
class Value;
}

namespace vorq {

class AiteSelector;
class ElidedLabelEx;
class Menu;
class EmojiQuickSelector;
class PushButton;
class QuickReplyPopup;
class TextEdit;

// What the input box asks of the main window and of the dialogs that host web pages.
// Empty members do nothing.
struct EditBoxViewDelegate
{
    std::function<void()> minimizeMainWindow;
    std::function<void()> showMainWindow;
    // A page in a web dialog: the address and the dialog's parameters (JSON object).
    std::function<void(const QString& url, const Json::Value& params)> openWebDialog;
    // Runs one screen capture; the callback hears 1 once the capture is on the clipboard.
    // Empty: the screenshot tool.
    std::function<void(std::function<void(int)>)> captureScreen;
};

// The reception chat's input box: a tool bar, a quote bar, the rich text edit and the
// send button with its send-mode arrow. It follows the selected session (drafts, tools
// that fit it), composes text, emoji, mentions and quotes, suggests quick replies and
// sends through the chat service.
class VORQ_UI_EXPORT ReceptionEditBoxWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ReceptionEditBoxWidget(EditBoxViewDelegate viewDelegate = EditBoxViewDelegate(),
                                    QWidget* parent = nullptr);
    ~ReceptionEditBoxWidget() override;

    // How a dropped file is sent: bmp, jpg, jpeg, png and gif under 4 MiB as a picture,
    // mp4 under 100 MiB as a video, anything else as a file.
    enum DropKind
    {
        DropImage,
        DropVideo,
        DropFile
    };
    static DropKind dropKind(const QString& path);

    void switchSession(const std::string& sessionId, const QSessionInfo& session);
    void setSid(const QString& sid);
    // "recept" also updates the reception page, "history" the history page.
    void updateFontInfo(const QString& target);
    void addOneQuickReply(int type, uint64_t group, uint64_t phrase, QString content, const QString& url,
                          const QString& path);
    // Whether anything may go into the box: not once its customer was handed to another
    // (said in a toast).
    bool takesInput();
    // Whether the open chat's customer was handed to another agent, and what says so.
    bool handedOver() const { return m_handedOver; }
    static QString handedOverTip();
    bool checkCurrentSession();
    bool checkCustomerUseEnApp();
    void showSendFailed(int code);
    // Why the chat refused a send, by its code.
    static QString sendFailedText(int code);
    void adjustForDpi() override;

    TextEdit* textEdit() const { return m_textEdit; }
    PushButton* toolButton(const QString& objectName) const;
    QHBoxLayout* toolBarLayout() const { return m_toolLayout; }
    BaseWidget* quoteWidget() const { return m_quoteWidget; }
    ElidedLabelEx* quoteLabel() const { return m_quoteLabel; }
    PushButton* sendButton() const { return m_sendButton; }
    // The open popups, null when closed.
    QuickReplyPopup* quickReplyPopup() const;
    EmojiQuickSelector* emojiSelector() const;
    AiteSelector* aiteSelector() const;
    int sendShortcutKey() const { return m_sendShortcutKey; }
    QString quotedMessageId() const { return m_quoteMsgId; }
    QString invitePageUrl() const { return m_invitePageUrl; }
    // The invite-order page's address as it would open now; empty without a session.
    QString inviteOrderUrl() const;

signals:
    void sigSendRedPackDialog();
    void sigOpenMaterialSpace(const QString& category);
    void sigChangeQuickReplyShow();
    void sigChangeHistoryRecordShow();

public slots:
    void slotSortToolsButton(std::string json);
    void slotSettings();
    void slotSendMsg();
    void slotSendMsgDownMenu();
    void slotSendMenuSettingOne();
    void slotSendMenuSettingTwo();
    void slotSendAckEvaluate();
    void slotSendRedPacket();
    void redPacketButtonTips(int code, const std::string& tips);
    void slotStartCalc();
    void slotShowInviteOrderPage();
    void slotUpdateWebPageBtnUrl(const QString&, const QString& param);

    void slotSendFile();
    void slotSendImage();
    void slotSendVideo();
    void slotSendImageMenu();
    void slotSendVideoMenu();
    void slotDropFile(const QString& path);
    void slotDropFileFromChatArea(const QMimeData* mimeData);
    void slotShowImageViewer(const QString& path);
    void slotScreenShot();
    void slotShowScreenShot();
    void slotScreenShotMenu();
    void slotScreenShotSetting();
    void slotDialogFrameShotScreen(int mode);
    void slotPluginFrameInsertMsg(QString text);
    void slotPluginFrameInsertImage(QString text);
    void slotPluginCopyImageFinish(const std::string& chatId, QByteArray bytes, int code, QString format);

    void slotReceptQuoteMsg(const QString& pin, const QString& app, const QString& name, const QString& userName,
                            const QString& msgID, const QString& type, const QString& content);
    void slotHideQuoteWidget();
    void slotContentsChange(int from, int charsRemoved, int charsAdded);
    void slotSearchTimer();
    void slotSelQuickReply(bool bAutoMatching, const QString& key, int type, uint64_t group, uint64_t phrase,
                           const QString& content, const QString& url, const QString& path);
    void slotQuickCard(int qrType, uint64_t group, uint64_t phrase);
    void slotOpenQuickReply();
    void slotCloseQRPopup();
    void slotSelectFace();
    void slotSelectFaceHover();
    void slotClickedEmojName(const QString& strEmojName, const QString& strCode);
    void slotSelectEmoji(const QString& key, const QString& emojiPath);
    void slotCloseEmojiSelector();
    void slotAddCusotmerEmoji(const QString& filePath);
    void slotSelectAiteMember(const QString& key, const QString& app, const QString& pin, const QString& nickname);
    void slotCloseAiteSelector();

    void slotKeyTypingTimer();
    void slotSettingFont();
    void slotFontSize();
    void slotZavedChanged(QColor zaved, QString role);
    void slotOpenHistoryMsg();
    void slotCustomerMarking();
    void slotOpenUrl(const QString& url);
    void slotTextEditFocus();
    void slotReceptReEditMsg(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void init();
    void initUi();
    void initBtns();
    void orderTabStops();
    void initQuoteWidget();
    void initSendMsgButton();
    void initConnectSignals();
    void setWindowRectDpi();
    void adjustForLanguage();
    void setHandedOver(bool handedOver);
    // Why the open chat cannot use the configurable tool; empty when it can.
    QString toolRefusal(const QWidget* tool) const;
    // A tool the chat cannot use stays where the tools setting puts it, disabled, its tip
    // saying why.
    void applyToolRules();
    void initFontFromSetting();
    // The box as the draft of the session left (its chat previousChat), with the quote it
    // showed (draftQuote); content still on its way there is no draft.
    void saveDraft(const QSessionInfo& previous, const std::string& previousChat, const Json::Value& quote);
    // A send the chat refused after the agent left it: its text and quote are kept in that
    // chat's draft.
    void keepRefusedAsDraft(const QSessionInfo& session, const std::string& chatId, const std::string& text,
                            const Json::Value& quote);
    // The quote bar's quote as a draft keeps it, before the content; null when none shows.
    Json::Value draftQuote() const;
    // A draft's items into the box: its quote into the quote bar (unless one shows), the
    // rest where the cursor is.
    void insertDraft(const Json::Value& items);
    // A refused send back into the box, before what the agent has typed since.
    void insertRefused(const Json::Value& items);
    void showQuote(const QString& msgId, const QString& shown);
    bool screenshotHideMainWidnow();
    void screenshotShowMainWidnow();
    // Key rules of the text edit; true when the key is consumed.
    bool handleKeyPress(QKeyEvent* event);
    void searchQuickReply(bool autoMatching, const QString& key);
    void click(const char* name) const;
    void showToast(int level, const QString& text);
    void openFileDialog(const QString& title, const QString& filter, bool several,
                        std::function<void(const QStringList&)> accepted);
    // At the pointer with the offset, under `control` when a key opened it.
    void showMenuAt(Menu* menu, QWidget* control, const QPoint& offset);
    // Content changes made by the box itself: no typing notice for them.
    void clearOwnText();
    std::function<void(int)> sendFailure();

    TextEdit* m_textEdit = nullptr;
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_toolLayout = nullptr;
    PushButton* m_fontButton = nullptr;
    PushButton* m_emojiButton = nullptr;
    PushButton* m_imageButton = nullptr;
    PushButton* m_screenshotButton = nullptr;
    PushButton* m_screenshotMenuButton = nullptr;
    QHBoxLayout* m_screenshotLayout = nullptr;
    QWidget* m_screenshotPair = nullptr;
    PushButton* m_calcButton = nullptr;
    PushButton* m_settingButton = nullptr;
    PushButton* m_fileButton = nullptr;
    PushButton* m_videoButton = nullptr;
    PushButton* m_evaluateButton = nullptr;
    PushButton* m_quickReplyButton = nullptr;
    PushButton* m_historyButton = nullptr;
    PushButton* m_redPacketButton = nullptr;
    PushButton* m_inviteOrderButton = nullptr;
    QHBoxLayout* m_bottomLayout = nullptr;
    BaseWidget* m_quoteWidget = nullptr;
    ElidedLabelEx* m_quoteLabel = nullptr;
    BaseWidget* m_sendBox = nullptr;
    PushButton* m_sendButton = nullptr;
    PushButton* m_sendMenuButton = nullptr;
    QFrame* m_sendSeparator = nullptr;
    std::string m_sessionId;
    QString m_sid;
    std::shared_ptr<WeakFlag> m_alive;
    QSessionInfo m_session;
    EditBoxViewDelegate m_viewDelegate;
    std::shared_ptr<ChatService> m_chatService;
    std::shared_ptr<SettingService> m_settingService;
    QTimer* m_screenshotTimer = nullptr;
    QTimer* m_searchTimer = nullptr;
    QTimer* m_typingTimer = nullptr;
    QPointer<QuickReplyPopup> m_qrPopup;
    QPointer<EmojiQuickSelector> m_emojiSelector;
    QPointer<AiteSelector> m_aiteSelector;
    int m_sendShortcutKey = 0;
    bool m_hideWindowOnScreenshot = false;
    QString m_quoteMsgId;
    QString m_invitePageUrl;
    QString m_invitePageParams;
    bool m_evaluationAllowed = true;
    // Why the shop's payment holds the red packet back (its server's words); empty when
    // nothing does.
    QString m_redPacketHold;
    // Whether the draft of the current session arrived: one that did not is not
    // overwritten by the empty box when the agent moves on at once.
    bool m_draftLoaded = false;
    // The chat was transferred: the box is read-only until the next session.
    bool m_handedOver = false;
    // Above zero while the box changes its own content.
    int m_ownEdits = 0;
    // The content of a send on its way and its session: kept in the box until the chat
    // has taken every part of it.
    std::string m_pendingContent;
    std::string m_pendingSession;
    qint64 m_pendingSince = 0;
    // Counts the sends left out of a draft (saveDraft): a refusal of one is in no draft
    // and not in the box.
    int m_sendsLeftOut = 0;
};

} // namespace vorq
