#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"

#include <QLineEdit>

class QLabel;
class QPushButton;

namespace vorq {

// The masked password field of the login form, with a show toggle and a Caps Lock mark
// at its right end and its error under it (in the parent). It can hold a remembered
// password that cannot be shown or copied; any edit by the agent drops it, so a paste or
// a drop never adds to it.
class PasswordLineEdit : public QLineEdit, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit PasswordLineEdit(QWidget* parent = nullptr);
    ~PasswordLineEdit() override;

    void setRememberedPassword(const QString& text);
    bool isRemembered() const { return m_remembered; }
    void clearPassword();
    void showError(const QString& text);
    void clearError();
    QLabel* errorLabel() const { return m_errorLabel; }
    void adjustForDpi() override;

    // Caps Lock of the core keyboard (XKB lock state); off without an X server.
    static bool capsLockOn();

signals:
    void sigCapsLock(bool bFlag);
    void sigBtnToggled(bool checked);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateTextMargins();
    void forgetRemembered();

    QPushButton* m_showButton = nullptr;
    QLabel* m_capsLabel = nullptr;
    bool m_remembered = false;
    QLabel* m_errorLabel = nullptr;
};

} // namespace vorq
