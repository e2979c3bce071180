#pragma once

#include <QDialog>
#include <QPixmap>

#include <functional>
#include <memory>

class QGraphicsScene;
class QGraphicsView;
class ParvuScreenShotCoordinateWidget;
class ParvuScreenShotIndicatorWidget;
class ParvuScreenShotToolBarWidget;
class ScreenShotContext;
class ZorvanScreenShotAssistManager;
class ZorvanScreenShotMaskItem;

// The modal, frameless, top-most dialog over the whole virtual desktop that shows its
// frozen image and holds the screenshot's items and widgets.
class ZorvanScreenShotDialog : public QDialog
{
    Q_OBJECT

public:
    // Takes the picture of the virtual desktop (the union of the screens, in screen
    // coordinates); a null pixmap when it cannot.
    using DesktopGrabber = std::function<QPixmap(const QRect& geometry)>;
    // Empty restores the grab of the screens.
    static void setDesktopGrabber(DesktopGrabber grabber);
    // Every screen's picture composed into one of the whole virtual desktop.
    static QPixmap grabScreens(const QRect& geometry);

    ZorvanScreenShotDialog(ScreenShotContext* context, QWidget* parent);
    ~ZorvanScreenShotDialog() override;

    bool hasDesktopImage() const;
    ScreenShotContext* context() const { return m_context; }
    QGraphicsView* view() const { return m_view; }
    ZorvanScreenShotMaskItem* maskItem() const { return m_mask; }
    ParvuScreenShotToolBarWidget* toolBar() const { return m_toolBar; }
    ParvuScreenShotCoordinateWidget* coordinateWidget() const { return m_coordinate; }
    ParvuScreenShotIndicatorWidget* indicatorWidget() const { return m_indicator; }

Q_SIGNALS:
    void SigEnterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showSaveError(const QString& message);
    void holdKeyboard(bool hold);

    ScreenShotContext* m_context;
    std::unique_ptr<ZorvanScreenShotAssistManager> m_assist;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    ZorvanScreenShotMaskItem* m_mask = nullptr;
    ParvuScreenShotCoordinateWidget* m_coordinate = nullptr;
    ParvuScreenShotIndicatorWidget* m_indicator = nullptr;
    ParvuScreenShotToolBarWidget* m_toolBar = nullptr;
};
