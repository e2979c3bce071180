#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui/reception/AskedChat.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <memory>
#include <optional>
#include <string>

class WeakFlag;

namespace vorq {

class CommonTipDialog;

// Puts the customer of a session on the shop's blacklist or takes them off it. It has no
// face of its own: every step is a tip dialog over its parent. The server decides later;
// the popup hears the outcome for its own customer, however many others are pending. It
// deletes itself once no dialog of its own is open and no answer or outcome is awaited.
class VORQ_UI_EXPORT AddBlacklistWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit AddBlacklistWidget(QWidget* parent);
    ~AddBlacklistWidget() override;

    void setCustomerInfo(const QString& customerPin, const QString& venderId, const QString& sid, int blackState);
    // The customer is the open chat's: the check's answer and the confirm act only while
    // that chat is still open.
    void askAboutOpenChat() { m_asked.emplace(); }
    void checkAddBlackFunction();
    void showDelBlackWarn();
    // type 1 added, 2 adding failed, 3 removed, 4 removing failed.
    void showBlackListChangeResult(int type, const std::string& customer);
    const QString& customerPin() const { return m_customerPin; }
    void adjustForDpi() override {}

signals:
    void SigAddBlackListChange();
    void SigRemoveBlackListChange();

public slots:
    void slotAddBlacklist();
    void slotDeleteBlacklist();
    void slotShowBlackRecord();
    void slotAddBlackListChangeObserver();
    void slotRemoveBlackListChangeObserver();

protected:
    void changeEvent(QEvent* event) override;

private:
    void init();
    void initConnectSignals();
    CommonTipDialog* createCommonTipDialog(bool showCancel, bool withRecord);
    void showResultDialog(const QString& title, const QString& icon, const QString& text);
    void showAddBlackCheckFailed(const QString& message);
    void showAddBlackWarn();
    void showAddBlackResult(const QString& kind, const QString& message);
    void showDelBlackResult(const QString& kind, const QString& message);
    void requestBlacklist(bool add);
    void leaveWhenDone();

    QString m_customerPin;
    QString m_venderId;
    QString m_sid;
    int m_blackState = 0;
    std::optional<AskedChat> m_asked;
    int m_openDialogs = 0;
    bool m_waiting = false; // for the check's or the request's answer, or the outcome
    std::shared_ptr<WeakFlag> m_alive;
    QWidget* m_dialogParent;
};

} // namespace vorq
