#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiAdapterManager.h"

class QLabel;
class QVBoxLayout;

namespace vorq {

// The question of the account-removal dialog: an icon and "sure you want to <name>
// remove from list?".
class UserDeleteWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit UserDeleteWidget(QWidget* parent = nullptr);
    ~UserDeleteWidget() override;

    void setUserName(const QString& name);
    QLabel* textLabel() const { return m_textLabel; }
    void adjustForDpi() override;

private:
    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    QString m_userName;
};

// Asks whether a remembered account should leave the list; confirming reports the name.
class UserDelDlg : public DialogBase
{
    Q_OBJECT
public:
    explicit UserDelDlg(QWidget* parent = nullptr);
    ~UserDelDlg() override;

    void setUserName(const QString& name);
    void confirmAction() override;

signals:
    void sigConfirmAction(const QString& strName);

private:
    UserDeleteWidget* m_content = nullptr;
    QString m_userName;
};

} // namespace vorq
