#pragma once

#include "BaseWidget.h"
#include "DpiAdapterManager.h"
#include "PushButton.h"
#include "vorq_ui_base_export.h"

#include <QColor>
#include <QRect>

class QVBoxLayout;

namespace vorq {

class BubbleNumWidget;
class InfoAlertDot;
class Label;

// A push button with a red count badge in its top-right corner ("99+" above 99). The badge
// keeps the place measured at the last count change or getCurWidth.
class VORQ_UI_BASE_EXPORT NavButton : public PushButton
{
    Q_OBJECT
public:
    explicit NavButton(const QString& text = QString(), QWidget* parent = nullptr);

    // Back to no count in the badge red.
    void init();
    void setCurNum(int count);
    int getCurWidth();
    void setBgZaved(const QColor& colour) { m_badgeColour = colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initUi();
    void updateNumberUi();

    int m_count = 0;
    double m_radius = 0;
    QString m_badgeText;
    QColor m_badgeColour;
    QRect m_badgeRect;
};

// A navigation item: an icon button ("NavIcon") above a name button ("NavIconName"), with a
// count bubble and an alert dot made on first use. Clicks anywhere on the item but its
// top-left strip toggle both buttons and report sigClicked; hovering shows the checked look
// (the "checked" property). The icon is its stop for the keyboard (its focus proxy), where Space
// and Return click the item.
class VORQ_UI_BASE_EXPORT NavWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit NavWidget(QWidget* parent = nullptr);

    // Builds the item; the constructor has, so a second call only applies the sizes again.
    void init();
    void setIconName(const QString& name);
    // The look only; the checked state stays.
    void setItemStyle(bool checked);
    void setMsgNum(int count);
    void setAlertDotVisible(bool visible);
    void click();
    PushButton* getIconBtnPtr() const { return m_iconButton; }
    PushButton* getIconNamePtr() const { return m_nameButton; }
    void adjustForDpi() override;

signals:
    void sigClicked();

public slots:
    void slotToggleChanged(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void initUi();
    void initForDpi();
    void initConnectSignals();
    void setCheckedLook(bool checked);

    QVBoxLayout* m_layout = nullptr;
    BaseWidget* m_indexBar = nullptr;
    PushButton* m_iconButton = nullptr;
    PushButton* m_nameButton = nullptr;
    BubbleNumWidget* m_bubble = nullptr;
    InfoAlertDot* m_alertDot = nullptr;
    bool m_checked = false;
};

// A text tab whose underline ("BgLine") shows while it is checked.
class VORQ_UI_BASE_EXPORT TextNavWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit TextNavWidget(QWidget* parent = nullptr);

    // Builds the tab; the constructor has, so a second call only applies the sizes again.
    void init();
    void setBtnText(const QString& text);
    // Design sizes, applied at the next DPI adjustment; only the button's height is used.
    void setBtnSize(const QSize& size) { m_buttonSize = size; }
    void setUnderlineSize(const QSize& size) { m_underlineSize = size; }
    PushButton* getBtnPtr() const { return m_button; }
    void adjustForDpi() override;

signals:
    // The tab became checked.
    void sigClicked();

public slots:
    void slotToggleChanged(bool checked);

private:
    void initUi();
    void initForDpi();
    void initConnectSignals();

    QVBoxLayout* m_layout = nullptr;
    PushButton* m_button = nullptr;
    Label* m_underline = nullptr;
    QSize m_buttonSize{28, 14};
    QSize m_underlineSize{30, 1};
};

} // namespace vorq
