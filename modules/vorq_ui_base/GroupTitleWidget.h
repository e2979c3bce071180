#pragma once

#include "DpiAdapterManager.h"
#include "PushButton.h"
#include "vorq_ui_base_export.h"

#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QVBoxLayout;

namespace vorq {

class InfoAlertDot;
class Label;

// The header row of a collapsible group in a list: an arrow ("GroupTitleIcon", checked
// while expanded), the name and an optional red dot. A release toggles it; as one of an
// exclusive set of headers, the checked one unchecks through sigNoTitleChecked instead. The
// arrow is the header's stop for the keyboard (its focus proxy): Space and Return on it do
// what the release does.
class VORQ_UI_BASE_EXPORT GroupTitleWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit GroupTitleWidget(QWidget* parent = nullptr);

    // Builds the row; the constructor has, so a second call only applies the sizes again.
    void init();
    void click();
    bool getExpandState() const { return m_expanded; }
    PushButton* getIconBtnPtr() const { return m_iconButton; }
    // The group the caller put the icon button in, or null.
    void setBtnGroupPtr(QButtonGroup* group) { m_buttonGroup = group; }
    // A click always toggles.
    void setSingleBtnMode(bool single) { m_singleButtonMode = single; }
    void setTitleName(const QString& name);
    void setTitleFont(int size);
    void drawInfoAlertDot(bool show);
    void adjustForDpi() override;

signals:
    void sigClicked();
    void sigToggleChanged(bool checked);
    void sigNoTitleChecked();

protected slots:
    void slotToggleChanged(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Swallowed: only the release acts.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void initUi();
    void initForDpi();
    void initConnectSignals();

    PushButton* m_iconButton = nullptr;
    Label* m_title = nullptr;
    InfoAlertDot* m_alertDot = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QVBoxLayout* m_dotColumn = nullptr;
    QButtonGroup* m_buttonGroup = nullptr;
    bool m_singleButtonMode = false;
    bool m_expanded = false;
};

// A push button that reports hovering and carries an id and a "selected" property for the
// style sheets.
class VORQ_UI_BASE_EXPORT HandCursorBtn : public PushButton
{
    Q_OBJECT
    Q_PROPERTY(bool selected READ GetSelected WRITE SetSelected)
public:
    explicit HandCursorBtn(QWidget* parent = nullptr);

    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool GetSelected() const { return m_selected; }

signals:
    void SigMouseIsEnter(bool entered);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_id = 0;
    bool m_selected = false;
};

} // namespace vorq
