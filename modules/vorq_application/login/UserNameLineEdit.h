#pragma once

#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/LineEdit.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vorq {

// One remembered account in the drop-down list: its name and a delete button. A card
// (ClickableCard) of the list named by the account: a click, Space or Return chooses it,
// Delete forgets it as its delete button does.
class UserDelComboItem : public ClickableCard, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit UserDelComboItem(QWidget* parent = nullptr);
    ~UserDelComboItem() override;

    void setName(const QString& name);
    QString name() const;
    QPushButton* deleteButton() const { return m_delButton; }
    void adjustForDpi() override;

signals:
    void sigDelBtnClicked(const QString& user);
    void sigClicked(const QString& user);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    QLabel* m_userLabel = nullptr;
    QPushButton* m_delButton = nullptr;
    QWidget* m_mainWidget = nullptr;
};

// The drop-down list of remembered accounts under the user-name field: at most ten rows
// high, then it scrolls, and never below the bottom of the screen.
class UserNamePopupWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit UserNamePopupWidget(QWidget* parent = nullptr);
    ~UserNamePopupWidget() override;

    void setUsers(const QStringList& names);
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QList<UserDelComboItem*>& rows() const { return m_rows; }
    void fitToScreen();
    void adjustForDpi() override;

signals:
    void sigRemoveUsername(const QString& name);
    void sigClickUsername(const QString& name);
    void sigSetState();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyHeights();

    QVBoxLayout* m_shadowLayout = nullptr;
    QWidget* m_masterWidget = nullptr;
    QVBoxLayout* m_rootLayout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_contents = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<UserDelComboItem*> m_rows;
    CardGroup* m_rowKeys = nullptr;
    int m_listHeight = 0;
};

// The user-name field: no white space, a drop-down button for the remembered accounts
// and its error under it (in the parent).
class UserNameLineEdit : public LineEdit, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit UserNameLineEdit(QWidget* parent = nullptr);
    ~UserNameLineEdit() override;

    void setUsers(const QStringList& names);
    void showError(const QString& text);
    void clearError();
    // Down or Alt+Down in the field opens it too, with the keyboard on its first account.
    void showPopup();
    UserNamePopupWidget* popup() const { return m_popup; }
    QPushButton* popupButton() const { return m_popButton; }
    QLabel* errorLabel() const { return m_errorLabel; }
    void adjustForDpi() override;

signals:
    void sigRemoveUsername(const QString& name);
    void sigClickUsername();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    UserNamePopupWidget* m_popup = nullptr;
    QPushButton* m_popButton = nullptr;
    QLabel* m_errorLabel = nullptr;
};

} // namespace vorq
