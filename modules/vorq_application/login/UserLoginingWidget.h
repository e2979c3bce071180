#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"

#include <QWidget>

class QTimer;
class QVBoxLayout;

namespace vorq {

class LoadingWidget;
class PushButton;

// Shown in place of the form's fields while a login runs: a loading ring and a cancel
// button that stays disabled for the first 200 ms of each login, so the click that
// started the login cannot cancel it.
class UserLoginingWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
    Q_PROPERTY(int progressValue READ progressValue WRITE setProgressValue)
public:
    explicit UserLoginingWidget(QWidget* parent = nullptr);
    ~UserLoginingWidget() override;

    void startLogining();
    PushButton* cancelButton() const { return m_cancelButton; }
    int progressValue() const { return m_progressValue; }
    void setProgressValue(int value) { m_progressValue = value; }
    void adjustForDpi() override;

signals:
    void sigCancleLogin();

private:
    LoadingWidget* m_loading = nullptr;
    PushButton* m_cancelButton = nullptr;
    QVBoxLayout* m_layout = nullptr;
    // Restarted by each login, so an earlier login's time never arms the button early.
    QTimer* m_armTimer = nullptr;
    int m_progressValue = 0;
};

} // namespace vorq
