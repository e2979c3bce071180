/*
 * Shows one picture as a single scene item, fitted by height, and keeps pixmap and transform in
 * step while it is zoomed. The reader answers loadFile and rotateImage through signals, which put
 * the full picture in the item and refit it; the timer then has renderPixmap swap in a pixmap
 * resampled for the shown size. m_fitTransform maps the reader's picture to its size on screen,
 * whereas m_baseTransform and m_renderScale describe the item as last drawn or fitted and the zoom
 * since. Code that swaps in a pixmap of another size has to change the view transform with it, or
 * the picture jumps.
 */
#include "vorq_media/picture/GraphicsView.h"

#include "vorq_media/picture/GraphicsControl.h"

#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsPixmapItem>
#include <QMimeData>
#include <QScrollBar>

namespace media {

namespace {

constexpr double kZoomStep = 1.25;
constexpr double kZoomMax = 10.0;
constexpr double kZoomMin = 0.1;
// From this zoom on the full pixmap is drawn with a transform.
constexpr double kFullPixmapZoom = 2.0;
constexpr int kFitMargin = 2;
constexpr int kBarBottom = 20;
constexpr int kRedrawMs = 500;

} // namespace

GraphicsView::GraphicsView(QWidget* parent)
    : QGraphicsView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setFrameShape(QFrame::NoFrame);
    // Placing is left to centerOnPoint, so Qt must not scroll by itself when the transform
    // changes.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setMouseTracking(true);
    vorq::Accessibility::nameTranslated(this, staticMetaObject.className(), QT_TR_NOOP("Picture"));
    // Far larger than a picture, so the hidden scroll bars have the range to centre it; a scene
    // smaller than the viewport would be aligned by Qt instead.
    setScene(new QGraphicsScene(QRectF(-1000000, -1000000, 2000000, 2000000), this));
    m_redraw.setSingleShot(true);
    m_redraw.setInterval(kRedrawMs);
    connect(&m_redraw, &QTimer::timeout, this, &GraphicsView::renderPixmap);
    m_item = new QGraphicsPixmapItem;
    m_item->setTransformationMode(Qt::SmoothTransformation);
    scene()->addItem(m_item);
    connect(&m_reader, &ImageReader::animatedFrameChanged, this, &GraphicsView::slotAnimatedFrameChanged);
    connect(&m_reader, &ImageReader::fileChanged, this, &GraphicsView::slotFileChanged);
    connect(&m_reader, &ImageReader::updateLoadedPixmapItem, this, &GraphicsView::slotUpdateLoadedPixmapItem);
    connect(&m_reader, &ImageReader::sigReadError, this, &GraphicsView::slotError);
    setBackgroundBrush(QBrush(Qt::black));
    m_control = new GraphicsControl(this, this);
    m_control->raise();
    m_control->hide();
}

GraphicsView::~GraphicsView()
{
    m_control->deleteLater();
}

void GraphicsView::loadFile(const QString& path)
{
    clearImage();
    m_reader.setFile(path);
}

void GraphicsView::clearImage()
{
    placeControlBar(false);
    m_reader.clear();
    m_item->setPixmap(m_reader.currentPixmap());
}

void GraphicsView::showFullPixmap()
{
    m_item->setPixmap(m_reader.currentPixmap());
    setTransform(m_fitTransform);
    m_baseTransform = transform();
    m_renderScale = 1.0;
}

void GraphicsView::placeControlBar(bool visible)
{
    m_control->move((width() - m_control->width()) / 2, height() - m_control->height() - kBarBottom);
    m_control->setVisible(visible);
}

// Holds for the full pixmap and the resampled one alike: a picture 1000 high shown at a quarter on
// a ratio of 2 has a 500 high item under a transform of 0.5, and 0.5 * 500 / 1000 is 0.25.
double GraphicsView::shownScale() const
{
    if (!m_reader.isLoaded() || m_item->pixmap().isNull())
        return 0;
    const double itemHeight = m_item->pixmap().height() / m_item->pixmap().devicePixelRatio();
    return transform().m22() * itemHeight / m_reader.pixmapSize().height();
}

void GraphicsView::slotFileChanged()
{
    placeControlBar(true);
    slotUpdateLoadedPixmapItem();
}

void GraphicsView::slotUpdateLoadedPixmapItem()
{
    m_item->setPixmap(m_reader.currentPixmap());
    refit();
}

void GraphicsView::slotAnimatedFrameChanged(QRect)
{
    renderPixmap();
}

void GraphicsView::slotError()
{
    m_control->hide();
    m_reader.clear();
    m_item->setPixmap(QPixmap());
    emit sigReadError();
}

void GraphicsView::slotCopyImage()
{
    QApplication::clipboard()->setPixmap(m_reader.currentPixmap());
}

void GraphicsView::slotInsertEmoji()
{
    emit sigInsertEmoji(m_reader.filePath());
}

void GraphicsView::slotSaveAs()
{
    vorq::UiUtils::saveAs(m_reader.filePath(), this);
}

// By the height: a wide picture keeps the scale its height gives and overflows sideways.
void GraphicsView::fitToView(const QRectF& sceneRect)
{
    // One pixel wide, as narrow is below, so that the width does not limit the fit.
    const QSizeF pixmapSize(1, m_reader.pixmapSize().height());
    QRectF narrow(sceneRect);
    const QPointF centre = narrow.center();
    narrow.setWidth(1);
    narrow.moveCenter(centre);
    if (!scene() || narrow.isNull())
        return;
    // Where the present transform sends a unit square shows its scale, which is divided out so
    // that the fit starts from 1.
    const QRectF unit = transform().mapRect(QRectF(0, 0, 1, 1));
    if (unit.isEmpty())
        return;
    scale(1 / unit.width(), 1 / unit.height());
    QRectF target;
    // Taller than the view, the picture gets a target 2 beyond the viewport on each side: 1208
    // high in a viewport of 600 gives 604 / 1208, a fit of 0.5. A lower picture keeps its own size
    // instead of being enlarged.
    if (pixmapSize.width() >= width() + kFitMargin || pixmapSize.height() >= height() + kFitMargin) {
        target = viewport()->rect().adjusted(-kFitMargin, -kFitMargin, kFitMargin, kFitMargin);
    } else {
        target = QRectF(QPointF(0, 0), pixmapSize);
        target.moveCenter(QRectF(rect()).center());
    }
    if (target.isEmpty())
        return;
    const QRectF mapped = transform().mapRect(narrow);
    if (mapped.isEmpty())
        return;
    // factor scales the item, which may hold a resampled pixmap, while fit scales the reader's
    // picture. Both are measured before scale() changes the transform.
    const double factor = std::min(target.width() / mapped.width(), target.height() / mapped.height());
    const QRectF m = transform().mapRect(QRectF(QPointF(0, 0), pixmapSize));
    const double fit = std::min(target.width() / m.width(), target.height() / m.height());
    m_fitTransform = QTransform::fromScale(fit, fit);
    scale(factor, factor);
    centerOnPoint(narrow.center());
    m_baseTransform = transform();
    m_zoomFactor = 1.0;
}

void GraphicsView::zoomIn(const QPoint& anchor)
{
    zoomBy(kZoomStep, anchor);
}

void GraphicsView::zoomOut(const QPoint& anchor)
{
    zoomBy(1 / kZoomStep, anchor);
}

// The picture stays centred whatever the anchor.
void GraphicsView::zoomBy(double factor, const QPoint&)
{
    // Tried first and taken back when it reaches a limit, so the limits themselves are not
    // reached: ten steps in give about 9.31, and the eleventh, 11.64, is refused.
    m_zoomFactor *= factor;
    if ((factor > 1 && m_zoomFactor >= kZoomMax) || (factor < 1 && m_zoomFactor <= kZoomMin)) {
        m_zoomFactor *= 1 / factor;
        return;
    }
    m_renderScale *= factor;
    // Built from m_baseTransform, not the current transform: the steps since the last redraw add
    // up in m_renderScale, and a shift by the wheel is dropped.
    setTransform(QTransform(m_baseTransform).scale(m_renderScale, m_renderScale));
    // Kept up to date here because renderPixmap takes the new size from it.
    m_fitTransform.scale(factor, factor);
    centerOnPoint(m_item->sceneBoundingRect().center());
    m_redraw.start();
}

void GraphicsView::renderPixmap()
{
    // 1.25 to the third is about 1.95 and to the fourth 2.44, so the fourth step in changes over
    // to the full pixmap.
    if (m_zoomFactor >= kFullPixmapZoom) {
        showFullPixmap();
    } else {
        // Resampled in device pixels and shrunk back by the transform: 1600 x 1000 at a fit of 0.5
        // and a ratio of 1.5 gives 1200 x 750 pixels, shown as 800 x 500.
        const qreal ratio = devicePixelRatioF();
        const QSizeF size = m_fitTransform.mapRect(QRectF(QPointF(0, 0), m_reader.pixmapSize())).size() * ratio;
        QPixmap pixmap = m_reader.scaledPixmap(size);
        m_item->setPixmap(pixmap);
        setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    }
    centerOnPoint(m_item->sceneBoundingRect().center());
    // The zoom is now in the pixmap or in the transform itself, so counting starts afresh from
    // here.
    m_baseTransform = transform();
    m_renderScale = 1.0;
}

void GraphicsView::resetView()
{
    m_reader.resetRotation();
    refit();
}

void GraphicsView::refit()
{
    if (m_reader.isLoaded()) {
        fitToView(m_item->sceneBoundingRect());
        m_redraw.start();
    }
}

// The reader's signal leads back to slotUpdateLoadedPixmapItem, so turning also drops the zoom.
void GraphicsView::rotateImage(int degrees)
{
    m_reader.rotate(degrees);
}

void GraphicsView::centerOnPoint(const QPointF& point)
{
    const int w = viewport()->width();
    const int h = viewport()->height();
    // The bars' values are the top left corner of the viewport: a point mapped to x 400 in a
    // viewport 300 wide needs 250.
    const QPointF q = transform().map(point);
    int value = static_cast<int>(q.x() - w * 0.5);
    if (isRightToLeft())
        value = horizontalScrollBar()->minimum() + horizontalScrollBar()->maximum() - value;
    // One repaint of the viewport afterwards instead of a scroll of its pixels per bar.
    const bool updates = viewport()->updatesEnabled();
    viewport()->setUpdatesEnabled(false);
    horizontalScrollBar()->setValue(value);
    verticalScrollBar()->setValue(static_cast<int>(q.y() - h * 0.5));
    viewport()->setUpdatesEnabled(updates);
}

void GraphicsView::wheelEvent(QWheelEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool scroll = modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    const QPoint delta = event->angleDelta();
    if (!scroll) {
        const int step = delta.y() != 0 ? delta.y() : delta.x();
        zoomBy(step > 0 ? kZoomStep : 1 / kZoomStep, event->position().toPoint());
        return;
    }
    const QPoint d = (modifiers & Qt::ShiftModifier) ? QPoint(delta.y(), delta.x()) : delta;
    translate(d.x() * 0.5, d.y() * 0.5);
}

void GraphicsView::resizeEvent(QResizeEvent* event)
{
    placeControlBar(m_control->isVisible());
    QGraphicsView::resizeEvent(event);
    refit();
}

void GraphicsView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_reader.isLoaded())
        return;
    vorq::Menu menu(14);
    menu.setAction(QString(), 0, tr("Copy"), [this](bool) { slotCopyImage(); }, QKeySequence());
    menu.setAction(QString(), 0, tr("InsertEmoji"), [this](bool) { slotInsertEmoji(); }, QKeySequence());
    menu.setAction(QString(), 0, tr("Save As"), [this](bool) { slotSaveAs(); }, QKeySequence());
    vorq::NestedLoop loop(this);
    menu.exec(event->globalPos());
}

void GraphicsView::keyPressEvent(QKeyEvent* event)
{
    // The viewer's keys.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // Ignored, the event goes on to the parent widget; the base class would use the arrows to
        // scroll.
        event->ignore();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void GraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    QGraphicsView::mouseMoveEvent(event);
    emit sigMouseMoveEvent(event->pos());
}

void GraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    // The base class puts the open hand of ScrollHandDrag back after a drag.
    viewport()->setCursor(Qt::ArrowCursor);
}

void GraphicsView::enterEvent(QEvent* event)
{
    QGraphicsView::enterEvent(event);
    viewport()->setCursor(Qt::ArrowCursor);
}

void GraphicsView::dragEnterEvent(QDragEnterEvent* event)
{
    QGraphicsView::dragEnterEvent(event);
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void GraphicsView::dragMoveEvent(QDragMoveEvent* event)
{
    QGraphicsView::dragMoveEvent(event);
    // After the base class, which lets the scene's items decide and so refuses a move none of them
    // takes.
    event->acceptProposedAction();
}

void GraphicsView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QGraphicsView::dragLeaveEvent(event);
    event->accept();
}

} // namespace media
