#pragma once

#include "vorq_ui_base_export.h"

#include <QIcon>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include <functional>

class QTimer;

namespace vorq {

// A push button that paints and animates itself: hover and press tints, water ripples from
// the press point, a foreground that drifts towards the mouse and springs back, a click
// pulse, appear and hide animations and an optional double-click mode. One 10 ms timer per
// button runs while anything moves. Progress values run from 0 to 100.
class VORQ_UI_BASE_EXPORT InteractiveButtonBase : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int font_size READ getFontSizeT WRITE setFontSizeT)
public:
    enum ForeKind
    {
        ForeNone = 0,
        ForeText = 1,
        ForeIcon = 2,
        ForeTintedPixmap = 3,
        ForeIconText = 4,
        ForePixmapText = 5
    };
    enum NolinearType
    {
        EaseLinear = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        EaseOvershoot = 4,
        EaseOvershootAlt = 5
    };
    struct Water
    {
        QPoint point;
        int progress = 0;
        qint64 pressTime = 0;
        // 0 while the button is held.
        qint64 releaseTime = 0;
        qint64 finishTime = 0;
        bool finished = false;
    };
    // Milliseconds of a monotonic clock, so that a change of the system time neither
    // freezes nor jumps an animation.
    using Clock = std::function<qint64()>;

    explicit InteractiveButtonBase(QWidget* parent = nullptr);
    InteractiveButtonBase(const QIcon& icon, QWidget* parent = nullptr);
    InteractiveButtonBase(const QPixmap& pixmap, QWidget* parent = nullptr);
    InteractiveButtonBase(const QString& text, QWidget* parent = nullptr);

    // The monotonic time since boot unless set; tests freeze or step it.
    void setClock(Clock clock);

    // The first of text, icon or pixmap fixes what the foreground is.
    virtual void setText(const QString& text);
    virtual void setIconPath(const QString& path);
    virtual void setIcon(const QIcon& icon);
    virtual void setPixmapPath(const QString& path);
    // Stored tinted in the icon colour.
    virtual void setPixmap(const QPixmap& pixmap);
    virtual void setPaintAddin(const QPixmap& pixmap, Qt::Alignment align = Qt::AlignRight,
                               QSize size = QSize(0, 0));

    void setIconZaved(const QColor& colour);
    void setTextZaved(const QColor& colour);
    void setBgZaved(const QColor& normal);
    // Opaque black leaves that colour as it is.
    void setBgZaved(const QColor& hover, const QColor& press);
    void setNormalZaved(const QColor& colour) { m_normalBg = colour; }
    void setHoverZaved(const QColor& colour) { m_hoverBg = colour; }
    void setPressZaved(const QColor& colour) { m_pressBg = colour; }
    void setBorderZaved(const QColor& colour) { m_borderColour = colour; }
    void setBorderWidth(int width) { m_borderWidth = width; }
    void setRadius(int radius) { m_radiusX = m_radiusY = radius; }
    void setRadius(int x, int y);
    void setAlign(Qt::Alignment align);
    void setPaddings(int padding);
    void setPaddings(int horizontal, int vertical);
    void setPaddings(int left, int right, int top, int bottom);
    void setIconPaddingProper(double proportion);
    void setFixedForeSize(bool fixed = true, int addin = 0);
    void setFixedForePos(bool fixed = true) { m_fixedForePos = fixed; }
    void setFixedTextPos(bool fixed = true) { m_fixedForePos = fixed; }
    void setTextDynamicSize(bool dynamic = true) { m_textDynamicSize = dynamic; }
    // Animated from the size set before, if any; sizes below 1 are ignored.
    void setFontSize(int size);
    void setSquareSize();
    void setSelfEnabled(bool enabled = true) { m_selfEnabled = enabled; }
    // QPushButton paints first and gets text and icon.
    void setParentEnabled(bool enabled = true);
    void setForeEnabled(bool enabled = true) { m_foreEnabled = enabled; }
    void setJitterAni(bool on = true) { m_jitterAni = on; }
    void setWaterRipple(bool on = true) { m_waterAni = on; }
    // A short click waits 200 ms for a second one, which makes the pair doubleClicked.
    void setDoubleClicked(bool on = true);
    void setLeaveAfterClick(bool leave = true) { m_leaveAfterClicked = leave; }
    void setHoverAniDuration(int duration) { m_hoverBgDuration = duration; }
    void setPressAniDuration(int duration) { m_pressBgDuration = duration; }
    // Durations divide in the tick: each is at least 1 ms.
    void setClickAniDuration(int duration);
    void setWaterAniDuration(int press, int release, int finish);
    void setUnifyGeomerey(bool unified);
    void setShowAni(bool on);
    void setDisabled(bool disabled);
    void setMenu(QMenu* menu);
    void setState(bool state);
    bool getState() const { return m_state; }
    // Starts hovering when the cursor is inside.
    void setHover();
    void showForeground();
    // From the direction, or from the cursor when it is (0, 0).
    void showForeground2(QPoint direction = QPoint(0, 0));
    void hideForeground();
    void delayShowed(int msecs, QPoint direction = QPoint(0, 0));
    virtual void simulateStatePress(bool state = true);
    // Edges included.
    virtual bool inArea(QPoint point) const;

signals:
    void showAniFinished();
    void hideAniFinished();
    void pressAppearAniFinished();
    void pressDisappearAniFinished();
    void jitterAniFinished();
    void doubleClicked();
    void buttonClicked(bool isLeftButton);

public slots:
    // One step of every animation; stops the timer once nothing moves.
    virtual void anchorTimeOut();
    virtual void slotClicked();
    void slotCloseState();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    virtual QPainterPath getBgPainterPath();
    virtual QPainterPath getWaterPainterPath(Water water);

    double getNolinearProg(int progress, NolinearType type) const;
    static int getSpringBackProgress(int x, int max);
    static int quick_sqrt(long x);
    static bool isLightZaved(const QColor& colour);
    static QColor getOpacityZaved(const QColor& colour, double factor = 0.5);
    static QPixmap getMaskPixmap(const QPixmap& pixmap, const QColor& colour);
    qint64 getTimestamp() const;
    static int max(int a, int b) { return a > b ? a : b; }
    static int min(int a, int b) { return a < b ? a : b; }
    QRect getUnifiedGeometry() const;
    void updateUnifiedGeometry();
    void setJitter();
    void paintWaterRipple(QPainter& painter);
    int getFontSizeT() const { return m_fontSize; }
    void setFontSizeT(int size);

    ForeKind m_kind = ForeNone;
    QIcon m_icon;
    QString m_text;
    QPixmap m_pixmap;
    bool m_addinEnabled = false;
    QPixmap m_addinPixmap;
    Qt::Alignment m_addinAlign;
    QSize m_addinSize;
    int m_paddingLeft = 4;
    int m_paddingTop = 4;
    int m_paddingRight = 4;
    int m_paddingBottom = 4;
    bool m_selfEnabled = true;
    bool m_parentEnabled = false;
    bool m_foreEnabled = true;
    bool m_showAni = false;
    bool m_foreShowed = true;
    bool m_appearing = false;
    bool m_disappearing = false;
    int m_showDuration = 300;
    qint64 m_showTimestamp = 0;
    qint64 m_hideTimestamp = 0;
    int m_showProgress = 0;
    QPoint m_showDirection;
    QPoint m_pressPos{-1, -1};
    QPoint m_releasePos{-1, -1};
    QPoint m_mousePos{-1, -1};
    QPoint m_anchorPos{-1, -1};
    QPoint m_offsetPos;
    QPoint m_effectPos{-1, -1};
    bool m_hovering = false;
    bool m_pressing = false;
    qint64 m_pressTimestamp = 0;
    qint64 m_releaseTimestamp = 0;
    int m_hoverBgDuration = 100;
    int m_pressBgDuration = 100;
    int m_clickAniDuration = 100;
    QTimer* m_anchorTimer;
    QColor m_iconColour{0, 0, 0, 255};
    QColor m_textColour{0, 0, 0, 255};
    QColor m_normalBg{242, 242, 242, 0};
    QColor m_hoverBg{128, 128, 128, 32};
    QColor m_pressBg{128, 128, 128, 64};
    QColor m_borderColour{0, 0, 0, 0};
    int m_hoverSpeed = 5;
    int m_pressStartValue = 40;
    int m_pressSpeed = 5;
    int m_hoverProgress = 0;
    int m_pressProgress = 0;
    double m_iconPaddingProper = 0.25;
    int m_borderWidth = 1;
    int m_radiusX = 0;
    int m_radiusY = 0;
    int m_fontSize = 0;
    bool m_fixedForePos = false;
    bool m_fixedForeSize = false;
    bool m_textDynamicSize = false;
    bool m_clickAniAppearing = false;
    bool m_clickAniDisappearing = false;
    int m_clickAniProgress = 0;
    bool m_unifiedGeometry = false;
    QRect m_unifiedRect{0, 0, 32, 32};
    bool m_jitterAni = true;
    double m_elasticCoefficient = 1.2;
    int m_jitterDuration = 300;
    bool m_waterAni = true;
    QList<Water> m_waters;
    int m_waterPressDuration = 200;
    int m_waterReleaseDuration = 400;
    int m_waterFinishDuration = 300;
    int m_waterRadius = 0;
    Qt::Alignment m_align = Qt::AlignCenter;
    bool m_state = false;
    bool m_leaveAfterClicked = false;
    bool m_doubleClicked = false;
    QTimer* m_doubleTimer = nullptr;
    bool m_doubleProhibit = false;
    // 0 none yet, 1 left, 2 right.
    int m_lastButton = 0;

private:
    struct Jitter
    {
        QPoint point;
        qint64 time;
    };

    void init();
    // Hovering starts; the anchor timer runs.
    void enterHandling(const QPoint* position);
    void retint();
    QFont measuringFont() const;
    QRect foregroundRect() const;
    void paintAddin(QPainter& painter);

    // The sources of the tinted pictures, so that a tint never reads a tinted copy.
    QPixmap m_pixmapSource;
    QPixmap m_addinSource;
    QList<Jitter> m_jitters;
    Clock m_clock;
};

// Its background sits a choking margin inside the edges and grows to them while hovered,
// optionally zooming its corner radius.
class VORQ_UI_BASE_EXPORT WaterZoomButton : public InteractiveButtonBase
{
    Q_OBJECT
public:
    explicit WaterZoomButton(const QString& text, QWidget* parent = nullptr);

    void setChoking(int choking) { m_choking = choking; }
    // The choking as a proportion of the shorter side, again at every resize.
    void setChokingProp(double proportion);
    using InteractiveButtonBase::setRadius;
    // Both corner radii, and the radius at full hover.
    void setRadius(int radius, int zoom);
    void setRadiusZoom(int zoom) { m_radiusZoom = zoom; }

signals:
    void buttonClicked(bool isLeftButton);

protected:
    QPainterPath getBgPainterPath() override;
    void resizeEvent(QResizeEvent* event) override;

    int m_choking = 10;
    double m_chokingProp = 0.0;
    // -1: no zoom.
    int m_radiusZoom = -1;
};

} // namespace vorq
