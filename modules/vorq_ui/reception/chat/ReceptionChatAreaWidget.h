#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QHBoxLayout;
class QMimeData;
class QSessionInfo;
class QTodoTask;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class ICefWebWidget;
class Label;
class PushButton;
class QuickEmojiWidget;
class ReceptionChatTodoWidget;
struct ScaledPicture;
class TagsLabel;

// The reception chat's message area: the reception page in one engine view (the inside
// view CreateBrowserInside makes for chat pages, registered as "reception_frame_webview",
// which the web bridge fills), with native strips around it: the group notice, the
// product the customer came from, the to-do card, the tips bar of some customer channels
// and the quick emojis. The page loads only from a web package whose files the plug-in
// service verified.
class VORQ_UI_EXPORT ReceptionChatAreaWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ReceptionChatAreaWidget(QWidget* parent = nullptr);
    ~ReceptionChatAreaWidget() override;

    // The session key is not read.
    void switchSession(const std::string& sessionKey, const QSessionInfo& session);
    void updateSid(const QString& sid);
    // Hidden for a missing name or URL, and for enterprise-procurement customers.
    void SetProductInfo(const QString& skuId, const QString& name, const QString& url, const QString& imagePath,
                        const QString& price, const std::vector<std::string>& tags);
    // The to-do card's answer.
    int refreshTodo(const QTodoTask& task);
    // State 1 or 2: the group is gone or the agent is not in it (the rules line);
    // otherwise the notice's texts, shown as plain text.
    void showGroupNotice(int state, const QString& notice);
    void ShowRevokeMsgResult(int result, const QString& message);

    void adjustForDpi() override;

    ICefWebWidget* webWidget() const { return m_webWidget; }
    const QString& productUrl() const { return m_productUrl; }
    Label* groupNoticeLabel() const { return m_groupNotice; }
    BaseWidget* productCard() const { return m_productCard; }
    Label* productIcon() const { return m_productIcon; }
    Label* productName() const { return m_productName; }
    TagsLabel* productTags() const { return m_productTags; }
    PushButton* copyLinkButton() const { return m_copyLinkButton; }
    ReceptionChatTodoWidget* todoCard() const { return m_todoCard; }
    BaseWidget* tipsBar() const { return m_tipsBar; }
    Label* tipsText() const { return m_tipsText; }
    PushButton* tipsCloseButton() const { return m_tipsCloseButton; }
    QuickEmojiWidget* quickEmojis() const { return m_quickEmojis; }

signals:
    void sigClickedEmoji(QString strEmojiName, QString strCode);
    void sigShowGroupNotice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

protected slots:
    void slotUrlCopyLink();
    void slotClickedEmoji(QString strEmojiName, QString strCode);
    void slotClickedQuickEmoji(QString strEmojiName, QString strCode);
    void slotDragFileFromWebView(const QMimeData* data);
    void slotCloseTipWidget();

private:
    void init();
    void initUi();
    void initConnectSignals();
    BaseWidget* initTipsWidget();
    void showTipWidget();
    void setProductInfoVisible(bool visible);
    void showProductImage(const ScaledPicture& picture);
    void initForDpi();
    void loadReceptionPage();
    void openProductUrl();

    std::shared_ptr<WeakFlag> m_alive;
    QVBoxLayout* m_mainLayout = nullptr;
    Label* m_groupNotice = nullptr;
    BaseWidget* m_productCard = nullptr;
    Label* m_productIcon = nullptr;
    Label* m_productName = nullptr;
    TagsLabel* m_productTags = nullptr;
    Label* m_productPrice = nullptr;
    PushButton* m_copyLinkButton = nullptr;
    ReceptionChatTodoWidget* m_todoCard = nullptr;
    BaseWidget* m_tipsBar = nullptr;
    Label* m_tipsText = nullptr;
    PushButton* m_tipsCloseButton = nullptr;
    QHBoxLayout* m_webRow = nullptr;
    ICefWebWidget* m_webWidget = nullptr;
    QuickEmojiWidget* m_quickEmojis = nullptr;
    QString m_productUrl;
    QString m_productImagePath; // the picture of the last product report
    QString m_customerAppId;
    QString m_sid;
    // Closed by its button until the next session switch.
    bool m_tipsClosed = false;
};

} // namespace vorq
