#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace vorq {

class LineEdit;

// The SMS step of the login form: the phone the security check named (read-only), the
// code field and a button that asks for a code and then counts 60 seconds down.
class MobileSmsWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit MobileSmsWidget(QWidget* parent = nullptr);
    ~MobileSmsWidget() override;

    void setPhone(const QString& phone);
    QString phone() const;
    QString code() const;
    void reset();
    void resetButton();
    void showError(const QString& text);
    void clearError();
    void focusCode();
    // One second of the count-down, in milliseconds (tests count down faster).
    void setTickInterval(int milliseconds) { m_tickMs = milliseconds; }
    LineEdit* mobileEdit() const { return m_mobileEdit; }
    LineEdit* codeEdit() const { return m_codeEdit; }
    QPushButton* codeButton() const { return m_codeButton; }
    QLabel* errorLabel() const { return m_errorLabel; }
    void adjustForDpi() override;

signals:
    void sigGetSMSCode(const QString& strPhone);

private:
    void requestCode();
    void tick();
    void edited();

    QHBoxLayout* m_mainLayout = nullptr;
    LineEdit* m_mobileEdit = nullptr;
    LineEdit* m_codeEdit = nullptr;
    QPushButton* m_codeButton = nullptr;
    QTimer* m_timer = nullptr;
    int m_secondsLeft = 60;
    int m_tickMs = 1000;
    QLabel* m_errorLabel = nullptr;
};

} // namespace vorq
