#pragma once

#include "vorq_ui_base_export.h"

#include <QFrame>
#include <QPointer>

class QDialog;
class QEventLoop;

// A translucent overlay over one tab's page that hosts a widget above it and swallows
// the input meant for the page, so the tab acts modally without blocking the window.
class VORQ_UI_BASE_EXPORT TabMask : public QFrame
{
    Q_OBJECT
public:
    explicit TabMask(QWidget* parent = nullptr);
    ~TabMask() override;

    // Hosts the widget (a child of the overlay when reparent is set, then placed by the
    // alignment and placed again on every resize). A left click on the overlay outside
    // the widget closes it when closeOnClick is set; the widget's destruction closes the
    // overlay.
    void SetMaskWidget(QWidget* widget, bool closeOnClick, bool reparent,
                       Qt::Alignment alignment = Qt::AlignCenter);
    // Shows the dialog above the overlay until it is accepted (1) or rejected (0); 0 for
    // null, -1 when the overlay goes while it waits.
    int ExecMaskDialog(QDialog* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeHosted();
    void releaseHosted();

    bool m_closeOnClick = false;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QPointer<QWidget> m_hosted;
    int m_dialogResult = 0;
    QEventLoop* m_loop = nullptr;
};

namespace vorq {

class TabContainer;

// While it lives, the current tab of the browser window cannot be closed, for the
// reason given. Guards nest: the tab is closeable again once the last one goes, and
// shows the reason of the newest guard still alive.
class VORQ_UI_BASE_EXPORT TabCloseDisable : public QObject
{
    Q_OBJECT
public:
    explicit TabCloseDisable(const QString& description);
    ~TabCloseDisable() override;

private:
    void forgetContainer();

    TabContainer* m_container = nullptr;
    QString m_description;
};

} // namespace vorq
