#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/DialogBase.h"

#include <QVector>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTimer;
class WeakFlag;

namespace vorq {

class AccountWidget;
class PhoneNumSelWidget;

// The outbound call to a customer: an account and a number, then dialling, connected
// (hung up by its button or Escape) and ended or failed as the server's call results
// report them. Results of another call are ignored,
// and a cancel made before the call's id is known goes out once it is. One per process.
class VORQ_UI_EXPORT PhoneDialog : public DialogBase
{
    Q_OBJECT
public:
    using BizCall = std::function<void(const QAccountBalance&, const QString&, const QString&, const QString&)>;

    // An idle open dialog is rebuilt for the new customer; one in a call is only shown.
    static void showDialog(const QString& app, const QString& pin, const QVector<QAccountBalance>& accounts,
                           QWidget* parent, BizCall onBizCall);
    static PhoneDialog* instance();

    PhoneDialog(const QString& app, const QString& pin, const QVector<QAccountBalance>& accounts, QWidget* parent,
                BizCall onBizCall);
    ~PhoneDialog() override;

    void confirmAction() override;
    void cancelAction() override;
    bool isCalling() const { return m_calling; }
    const QString& customerPin() const { return m_pin; }

public slots:
    void slotAccountPicked(int type, int callType, const QString& accountId);
    void slotRecharge(int callType);

private:
    void initUi();
    void initSelectPage(QWidget* page);
    QWidget* initCallingPage();
    bool checkAccount();
    void cancelDial();
    // Ends the connected call from the dialog: the call service is asked to end it.
    void hangUp();
    void setDialState(int state, const QString& text, int code);
    void onDialResult(int statusCode, const std::string& statusName, const std::string& messageId);
    void onStartTelCall(int dial, int code, const QString& text);
    void onRechargeUrl(int code, const QString& message, const QString& url);
    void onCallTimeout();
    void sendCancel(const QString& messageId, const QString& accountId);
    void closeDialog();

    std::shared_ptr<WeakFlag> m_alive;
    BizCall m_onBizCall;
    QString m_app;
    QString m_pin;
    QString m_messageId;
    // Results of a call whose start answer has not come yet, at most a few.
    struct DialResult
    {
        int statusCode;
        std::string statusName;
        std::string messageId;
    };
    static constexpr std::size_t kEarlyResultsHeld = 8;
    std::vector<DialResult> m_earlyResults;
    bool m_calling = false;
    // Counts the dials and cancels: a start answer of an earlier count is for a call the
    // agent has left, which is cancelled when it started.
    int m_dial = 0;
    bool m_inCall = false; // dialling or connected
    QVector<QAccountBalance> m_accounts;
    QTimer* m_timeoutTimer = nullptr;
    QWidget* m_selectPage = nullptr;
    QWidget* m_callingPage = nullptr;
    QVector<AccountWidget*> m_accountItems;
    QLabel* m_numberLabel = nullptr;
    QLabel* m_numberTypeLabel = nullptr;
    QLabel* m_callingImage = nullptr;
    QLabel* m_successImage = nullptr;
    QLabel* m_failedImage = nullptr;
    QLabel* m_endedImage = nullptr;
    QLabel* m_stateText = nullptr;
    PhoneNumSelWidget* m_numberSelector = nullptr;
    QAccountBalance m_selectedAccount;
};

} // namespace vorq
