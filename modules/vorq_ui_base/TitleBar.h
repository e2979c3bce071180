#pragma once

#include "BaseWidget.h"
#include "vorq_ui_base_export.h"

#include <QPoint>
#include <QSize>
#include <QTimer>

class QLabel;
class QPushButton;

namespace vorq {

// The window buttons a title bar offers.
enum ButtonType : int
{
    MinCloseButtons = 0,
    MinMaxCloseButtons = 1, // maximise or restore by the window state
    CloseButtonOnly = 2
};

// The title bar of a frameless window: icon, title ("TitleContent") and the buttons
// "MinBtn", "RestoreBtn", "MaxBtn", "CloseBtn". The buttons act on the parent window;
// close only asks the owner through sigCloseWindow. Presses on the icon and the title pass
// through to the window, which does the dragging.
class VORQ_UI_BASE_EXPORT BaseTitleBar : public BaseWidget
{
    Q_OBJECT
public:
    explicit BaseTitleBar(QWidget* parent);

    void setButtonType(ButtonType type);
    // The owner calls it on every change of its window state.
    void windowStateChanged(Qt::WindowStates state);
    void setTitleContent(const QString& title);
    // Shown at 25 by 25 device pixels.
    void setTitleIcon(const QString& path);
    // Scrolls the title by one character every step, from this bar's own position.
    void setTitleRoll();
    // Device pixels.
    void setTitleWidth(int width);
    void saveRestoreInfo(const QPoint& position, const QSize& size);
    void getRestoreInfo(QPoint& position, QSize& size) const;

signals:
    void sigCloseWindow();

private slots:
    void onRollTitle();

private:
    QWidget* m_window;
    QLabel* m_iconLabel;
    QLabel* m_titleLabel;
    QPushButton* m_minButton;
    QPushButton* m_restoreButton;
    QPushButton* m_maxButton;
    QPushButton* m_closeButton;
    QPoint m_restorePosition;
    QSize m_restoreSize;
    QTimer m_rollTimer;
    QString m_titleText;
    ButtonType m_buttonType = MinMaxCloseButtons;
    int m_rollPosition = 0;
};

// The bar of the user interface's ordinary windows.
class VORQ_UI_BASE_EXPORT WindowTitleBar : public BaseTitleBar
{
    Q_OBJECT
public:
    explicit WindowTitleBar(QWidget* parent);
};

// The bar of the image and video viewer.
class VORQ_UI_BASE_EXPORT MediaViewerTitle : public BaseTitleBar
{
    Q_OBJECT
public:
    explicit MediaViewerTitle(QWidget* parent);
};

} // namespace vorq
