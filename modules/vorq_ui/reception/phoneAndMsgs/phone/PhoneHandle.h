#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/SessionTypes.h"
#include "vorq_ui/reception/AskedChat.h"

#include <QObject>
#include <QVector>

#include <memory>
#include <string>

class WeakFlag;

namespace vorq {

// What comes before a call to a customer: the shop's call accounts, whether the
// customer must first agree through the call-confirmation card, then the phone dialog.
// Only the latest attempt's answers count.
class VORQ_UI_EXPORT PhoneHandle : public QObject
{
    Q_OBJECT
public:
    explicit PhoneHandle(QWidget* parent);
    ~PhoneHandle() override;

    void callCustomer(const QString& app, const QString& pin);

private:
    void onAccountList(int code, const QString& message, const QVector<QAccountBalance>& accounts);
    void keepPhoneAccounts(const QVector<QAccountBalance>& accounts);
    void checkBeforeDial();
    void onCardCheck(int code, int cardState);
    void askSendCard(const QString& text);
    void sendCard();
    void showTip(const QString& text);
    void onBizCall(const QAccountBalance& account, const QString& app, const QString& pin, const QString& orderId);

    std::shared_ptr<WeakFlag> m_alive;
    QWidget* m_parent;
    QString m_app;
    QString m_pin;
    // The chat of the click the call is for.
    AskedChat m_asked;
    QVector<QAccountBalance> m_phoneAccounts;
    std::string m_requestId;
};

} // namespace vorq
