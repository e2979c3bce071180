#pragma once

#include "vorq_media_export.h"

#include "vorq_media/picture/ImageReader.h"

#include <QGraphicsView>
#include <QTimer>
#include <QTransform>

class QGraphicsPixmapItem;

namespace media {

class GraphicsControl;

// The viewer's picture: fitted to the view by its height, zoomed in steps of 1.25
// between a tenth and ten times the fit, turned in quarter steps, dragged with the mouse.
// Zooming only changes the transform; the sharp redraw comes 500 ms after the last step.
class VORQ_MEDIA_EXPORT GraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit GraphicsView(QWidget* parent = nullptr);
    ~GraphicsView() override;

    void loadFile(const QString& path);
    // Shows nothing, as loadFile does until its picture is read.
    void clearImage();
    // The reader's picture at full size under the fit transform.
    void showFullPixmap();
    // Back to the fitted size, keeping the rotation.
    void refit();
    void zoomIn(const QPoint& anchor = QPoint(-1, -1));
    void zoomOut(const QPoint& anchor = QPoint(-1, -1));
    void zoomBy(double factor, const QPoint& anchor);
    void resetView();
    void rotateImage(int degrees);
    void fitToView(const QRectF& sceneRect);
    void centerOnPoint(const QPointF& point);
    void renderPixmap();
    void placeControlBar(bool visible);

    // Zoom relative to the last fit.
    double zoomFactor() const { return m_zoomFactor; }
    // The scale of the whole picture on screen, in device-independent pixels.
    double shownScale() const;
    const ImageReader& reader() const { return m_reader; }
    GraphicsControl* controlBar() const { return m_control; }
    // The sharp redraw is still to come.
    bool redrawPending() const { return m_redraw.isActive(); }

signals:
    void sigReadError();
    void sigSaveAs();
    void sigMouseMoveEvent(QPoint pt);
    void sigInsertEmoji(QString imagePath);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void enterEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void slotFileChanged();
    void slotAnimatedFrameChanged(QRect rect);
    void slotUpdateLoadedPixmapItem();
    void slotError();
    void slotCopyImage();
    void slotInsertEmoji();
    void slotSaveAs();

private:
    GraphicsControl* m_control = nullptr;
    QGraphicsPixmapItem* m_item = nullptr;
    ImageReader m_reader;
    double m_zoomFactor = 1.0;
    double m_renderScale = 1.0;
    QTransform m_fitTransform;
    QTransform m_baseTransform;
    QTimer m_redraw;
};

} // namespace media
