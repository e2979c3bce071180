#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QRect>
#include <QString>

class QHBoxLayout;

namespace vorq {

class ElidedLabelEx;
class Label;
class PushButton;

// One presence row of the state popup: a check mark, the state's name and description,
// and, for the suspend row, the arrow that folds the reasons out. A release selects the
// row, or, in the arrow's square while the arrow shows, folds.
class VORQ_UI_EXPORT UserStateItemWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    UserStateItemWidget(const QString& text, int stateValue, const QString& desc, QWidget* parent = nullptr);

    // Builds the row again on this object and shows both texts.
    void init();
    int stateValue() const { return m_stateValue; }
    // The square at the right end, as high as the row.
    QRect getExpandRect() const;
    PushButton* getExpandtnPtr() const { return m_expandBtn; }
    PushButton* getSelectBtnPtr() const { return m_selectBtn; }
    void setExpandFlag(bool visible);
    // Without a signal.
    void setExpandState(bool expanded) { m_expanded = expanded; }
    bool expandState() const { return m_expanded; }
    void setItemStyle(bool hovered);
    void adjustForDpi() override;
    void adjustForLanguage();

signals:
    void sigExpand(bool bExpand);
    void sigSelectState(int iStateValue);

public slots:
    void slotExpand();

protected:
    // Return or Space on the focused row selects it, Right and Left fold the reasons; the
    // arrows, like Tab, walk the rows in the order they are drawn.
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_expanded = false;
    PushButton* m_selectBtn = nullptr;
    PushButton* m_expandBtn = nullptr;
    Label* m_stateLabel = nullptr;
    ElidedLabelEx* m_descLabel = nullptr;
    int m_stateValue;
    QString m_text;
    QString m_desc;
    QHBoxLayout* m_layout = nullptr;
};

// One reason of a suspension under the suspend row: its icon and name; the check mark is
// hidden and only holds the choice in the reasons' group.
class VORQ_UI_EXPORT SuspendItemWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    SuspendItemWidget(const QString& text, int subStateValue, QWidget* parent = nullptr);

    void init();
    int subStateValue() const { return m_subStateValue; }
    PushButton* getSelectBtnPtr() const { return m_selectBtn; }
    void setItemStyle(bool hovered);
    void adjustForDpi() override;
    void adjustForLanguage();

signals:
    void sigSelectState(int iSubStateValue);

protected:
    // Return or Space on the focused row selects it.
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    PushButton* m_selectBtn = nullptr;
    PushButton* m_iconBtn = nullptr;
    Label* m_stateLabel = nullptr;
    int m_subStateValue;
    QString m_text;
    QHBoxLayout* m_layout = nullptr;
};

} // namespace vorq
