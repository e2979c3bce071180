#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/BaseWidget.h"

#include <memory>

class WeakFlag;

namespace vorq {

// Asks the call service for the shop's SMS accounts before the SMS dialog opens: the last
// SMS account of the answer is kept and sigShowSmsDialog tells that there is one; a
// service not opened shows its guide, anything else a tip.
class VORQ_UI_EXPORT SmsAccountChecker : public BaseWidget
{
    Q_OBJECT
public:
    explicit SmsAccountChecker(QWidget* parent = nullptr);
    ~SmsAccountChecker() override;

    void check(int type, bool flag);
    QAccountBalance account() const { return m_account; }
    void showTip(const QString& text);

signals:
    void sigShowSmsDialog(int type);
    void sigCheckOrderBeforeDial();

private:
    void onAccounts(int code, const QString& message, const QVector<QAccountBalance>& accounts);

    std::shared_ptr<WeakFlag> m_alive;
    int m_type = 0;
    QAccountBalance m_account;
};

} // namespace vorq
