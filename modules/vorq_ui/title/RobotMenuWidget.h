#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_base/ClickableCard.h"

#include <QVector>

class QRobotMenuItem;

namespace vorq {

class Label;
class TextButton;

// One assistance item of the robot menu: its name, description and settings link; a click,
// Space or Return on an available item not in use chooses it (a card, ClickableCard).
class VORQ_UI_EXPORT RobotMenuItem : public ClickableCard
{
    Q_OBJECT
public:
    explicit RobotMenuItem(QWidget* parent = nullptr);
    ~RobotMenuItem() override;

    void setRobotMenuItem(const QRobotMenuItem& item);
    const QRobotMenuItem& robotMenuItem() const { return m_item; }
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    void setCheckedItem(const QString& itemCode);

signals:
    void sigChecked(QString itemCode);
    void sigClose();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateState();
    void openLink();

    QRobotMenuItem m_item;
    Label* m_iconLabel;
    Label* m_nameLabel;
    Label* m_descLabel;
    TextButton* m_urlBtn;
    bool m_checked = false;
    bool m_disabled = true;
};

// The popup of the assistance items, in the order the waiter gives them; it closes after a
// choice, a link, or when it loses activation.
class VORQ_UI_EXPORT RobotMenuWidget : public AutoHideWidget
{
    Q_OBJECT
public:
    explicit RobotMenuWidget(QWidget* parent = nullptr);
    ~RobotMenuWidget() override;

    void initUi(const QVector<QRobotMenuItem>& items);

signals:
    void sigSelectItem(QString itemId);

public slots:
    void slotSelectItem(const QString& itemCode);

protected:
    void closeSelf() override;

private:
    // Whether the window took translucency: only then is there a margin for its shadow.
    bool m_translucent = false;
};

} // namespace vorq
