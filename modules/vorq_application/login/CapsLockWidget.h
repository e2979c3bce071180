#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QObject>
#include <QPointer>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace vorq {

// The bubble "CapsLock On" under the password field; its close button keeps it hidden
// for the rest of the login form's life.
class CapsLockWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit CapsLockWidget(QWidget* parent = nullptr);
    ~CapsLockWidget() override;

    bool closedByUser() const { return m_closedByUser; }
    void adjustForDpi() override;

signals:
    void sigCloseEvent();

private:
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_textLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_closedByUser = false;
};

// Shows the bubble under the password field that reports Caps Lock on, for 3 seconds
// from the last report.
class CapsWidgetUtils : public QObject
{
    Q_OBJECT
public:
    explicit CapsWidgetUtils(QObject* parent = nullptr);
    ~CapsWidgetUtils() override;

    CapsLockWidget* capsHint() const { return m_capsHint; }

public slots:
    // The sender is the password field.
    void slotCapsLock(bool capsOn);

private:
    QTimer* m_hideTimer = nullptr;
    // Owned here until it moves into a field's parent, which then deletes it.
    QPointer<CapsLockWidget> m_capsHint;
};

} // namespace vorq
