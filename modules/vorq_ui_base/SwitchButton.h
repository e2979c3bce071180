#pragma once

#include "BaseWidget.h"
#include "ClickableCard.h"
#include "DpiAdapterManager.h"
#include "vorq_ui_base_export.h"

#include <QColor>
#include <QSize>
#include <QTimer>

class QHBoxLayout;
class QVBoxLayout;

namespace vorq {

class InfoAlertDot;
class Label;
class PushButton;

// A painted on/off switch: a pill-shaped track with a round slider that slides across one
// step (a tenth of the width, at least a pixel) every UiTimings::switchSlideStep, and
// optional on and off texts. A press of any pointer button toggles it and reports
// statusChanged at once; so does Space, as for a check box (Return stays its dialog's).
// A reader hears a check box and its state.
class VORQ_UI_BASE_EXPORT SwitchButton : public ClickableCard
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget* parent = nullptr);

    int space() const { return m_space; }
    bool checked() const { return isChecked(); }
    bool isCheckSate() const { return isChecked(); }
    bool showText() const { return m_showText; }
    bool animation() const { return m_animation; }
    QColor bgZavedOn() const { return m_bgColourOn; }
    QColor bgZavedOff() const { return m_bgColourOff; }
    QColor sliderZavedOn() const { return m_sliderColourOn; }
    QColor sliderZavedOff() const { return m_sliderColourOff; }
    QColor textZaved() const { return m_textColour; }
    QString textOn() const { return m_textOn; }
    QString textOff() const { return m_textOff; }
    int step() const { return m_step; }
    int startX() const { return m_startX; }
    int endX() const { return m_endX; }

signals:
    void statusChanged(bool checked);

public slots:
    void setSpace(int space);
    // Jumps to the state without sliding and without statusChanged.
    void setChecked(bool checked);
    // Kept for callers; set texts are always drawn.
    void setShowText(bool show);
    void setAnimation(bool on);
    void setBgZavedOn(const QColor& colour);
    void setBgZavedOff(const QColor& colour);
    void setSliderZavedOn(const QColor& colour);
    void setSliderZavedOff(const QColor& colour);
    void setTextZaved(const QColor& colour);
    void setTextOn(const QString& text);
    void setTextOff(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void updateValue();

private:
    // The agent flipped it: the slider sets off and the change is told.
    void flipped(bool checked);

    int m_space = 2;
    bool m_showText = false;
    bool m_animation = true;
    QColor m_bgColourOn{"#3186F5"};
    QColor m_bgColourOff{"#C6C8D2"};
    QColor m_sliderColourOn{255, 255, 255};
    QColor m_sliderColourOff{255, 255, 255};
    QColor m_textColour{255, 255, 255};
    QString m_textOn;
    QString m_textOff;
    QTimer* m_timer;
    int m_step = 0;
    int m_startX = 0;
    int m_endX = 0;
};

// The agent's presence (1 online, 3 suspended, 6 offline) as a coloured pill with a text
// and an arrow, or in the new style as a status icon with a text. A card (ClickableCard)
// named "Status: <state>": a release, Space or Return reports clicked() while clickable;
// not clickable, it is no Tab stop.
class VORQ_UI_BASE_EXPORT StateSwitchWidget : public ClickableCard, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit StateSwitchWidget(bool newStyle = false, QWidget* parent = nullptr);

    // Stores the state; 1, 3 and 6 also show it.
    void changeState(int state);
    // Shows the state of that name ("online", "suspend", "offline") without storing it.
    void changState(const QString& name);
    int getState() const { return m_state; }
    void setClickEnable(bool clickable);
    // Builds the control (once) and shows "online" again.
    void init();
    void adjustForDpi() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The state's name follows the interface language.
    void changeEvent(QEvent* event) override;

private:
    void initUi();
    void initForDpi();
    void fitStateText();

    QHBoxLayout* m_layout = nullptr;
    bool m_newStyle;
    QColor m_pillColour{"#D8D8DF"};
    Label* m_statusIcon = nullptr;
    Label* m_stateText = nullptr;
    PushButton* m_arrow = nullptr;
    QString m_stateName;
    bool m_clickable = true;
    int m_state = 1;
    // The shown state's untranslated name, translated again at a language change.
    QString m_stateKey;
};

// A checkable icon button centred in a fixed cell, with an optional alert dot at the
// button's top-right corner; switching it on reports sigSwitchChecked.
class VORQ_UI_BASE_EXPORT SwitchWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit SwitchWidget(QWidget* parent = nullptr);

    // For the owner to set icons, style and checked state.
    PushButton* getIconBtnPtr() const { return m_iconButton; }
    void setBtnText(const QString& text);
    void setSwitchToolTip(const QString& text);
    // Design sizes, applied at the next DPI adjustment.
    void setWidgetSize(const QSize& size) { m_widgetSize = size; }
    void setBtnSize(const QSize& size) { m_buttonSize = size; }
    void setUnderlineSize(const QSize& size) { m_underlineSize = size; }
    void drawInfoAlertDot(bool show);
    // Builds the cell; the constructor has, so a second call only applies the sizes again.
    void init();
    void adjustForDpi() override;

signals:
    void sigSwitchChecked();

private:
    void initForDpi();
    void placeAlertDot();

    QVBoxLayout* m_layout = nullptr;
    PushButton* m_iconButton = nullptr;
    Label* m_underline = nullptr;
    InfoAlertDot* m_alertDot = nullptr;
    QSize m_widgetSize{36, 40};
    QSize m_buttonSize{20, 20};
    QSize m_underlineSize{36, 2};
};

} // namespace vorq
