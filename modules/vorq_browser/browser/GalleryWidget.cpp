#include "GalleryWidget.h"

#include "vorq_browser/IBrowserWidget.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace vorq {

GalleryPhotoWidget::GalleryPhotoWidget(const GalleryPhotoData& data, ToolsRequestInfoHandler* handler,
                                       QWidget* parent)
    : WaterZoomButton(QString(), parent)
    , m_data(data)
    , m_handler(handler)
{
    setObjectName(QStringLiteral("GalleryPhotoWidget"));
    setNormalZaved(QColor(QStringLiteral("#FFFDFDFD")));
    setHoverZaved(QColor(QStringLiteral("#FFFDFDFD")));
    setChoking(10);
    setRadius(5, 10);
    setFixedSize(DpiTool::scaleDefault(QSize(TileWidth, TileHeight)));
    setToolTip(m_data.name);
    connect(this, &WaterZoomButton::buttonClicked, this, &GalleryPhotoWidget::slotToolsClick);
    connect(this, &GalleryPhotoWidget::signalMenuClicked, this, &GalleryPhotoWidget::slotToolsMenuOpen);
    show();
}

GalleryPhotoData GalleryPhotoWidget::ToPhotoData() const
{
    GalleryPhotoData data = m_data;
    data.openMode = m_openMode;
    data.extra.clear();
    return data;
}

QList<QPair<QString, int>> GalleryPhotoWidget::MenuEntries(int showPosition)
{
    QList<QPair<QString, int>> entries;
    if (showPosition == 0 || showPosition == 1)
        entries.append({tr("open in current window"), 0});
    if (showPosition == 0 || showPosition == 2)
        entries.append({tr("open in plugin area"), 1});
    entries.append({tr("open in out browser"), 2});
    return entries;
}

void GalleryPhotoWidget::slotToolsClick(bool isLeftButton)
{
    if (!isLeftButton) {
        ShowMenu();
        return;
    }
    m_openMode = -1;
    Request();
}

void GalleryPhotoWidget::Request()
{
    if (!m_handler)
        return;
    const GalleryPhotoData data = ToPhotoData();
    m_handler->ProcessToolsRequestFunc(&data);
}

void GalleryPhotoWidget::ShowMenu()
{
    m_openMode = -1;
    auto* menu = new Menu(14, this);
    for (const auto& entry : MenuEntries(m_data.showPosition)) {
        const int mode = entry.second;
        menu->setAction(QString(), 0, entry.first, [this, mode](bool) { m_openMode = mode; }, QKeySequence());
    }
    // The tile, and the menu with it, may go while the menu runs.
    QPointer<GalleryPhotoWidget> self(this);
    QPointer<Menu> guard(menu);
    menu->exec(QCursor::pos());
    if (guard)
        guard->deleteLater();
    if (self)
        emit signalMenuClicked();
}

void GalleryPhotoWidget::slotToolsMenuOpen()
{
    if (m_openMode == -1)
        return;
    QTimer::singleShot(OpenDelayMs, this, &GalleryPhotoWidget::Request);
}

void GalleryPhotoWidget::paintEvent(QPaintEvent* event)
{
    WaterZoomButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int tileWidth = DpiTool::scaleDefault(TileWidth);
    int inset = 1 + m_choking;
    int radius = m_radiusX;
    if (m_hoverProgress != 0) {
        const double eased = getNolinearProg(m_hoverProgress, m_hovering ? EaseOut : EaseIn);
        inset = int(std::sqrt(double(100 - m_hoverProgress)) + m_choking * (1 - eased));
        if (m_radiusZoom >= 0)
            radius += (m_radiusZoom - m_radiusX) * m_hoverProgress / 100;
    }
    QRect logo(inset, inset, tileWidth - 2 * inset, tileWidth - 2 * inset);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(logo, radius, radius);
    painter.setClipPath(clip);
    if (!m_data.svgIcon.isEmpty()) {
        // The SVG painter places rectangles relative to its target.
        CustomPainter svg(&painter, logo);
        QRect area(QPoint(0, 0), logo.size());
        svg.drawSvgImage(m_data.svgIcon, area);
    } else if (!m_data.image.isNull()) {
        painter.drawPixmap(logo, m_data.image);
    }
    painter.restore();

    const QFont font = UiUtils::getDefaultFont(12, 50);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 216));
    const QFontMetrics metrics(font);
    const int fullWidth = metrics.horizontalAdvance(m_data.name);
    const int x = fullWidth < logo.width() ? logo.left() + (logo.width() - fullWidth) / 2 : logo.left();
    // Elided within the tile too, so that the ellipsis is not cut off at its edge.
    const QString shown = UiUtils::getElidedText(m_data.name, font, Qt::ElideRight,
                                                 qMin(DpiTool::scaleDefault(NameWidth), width() - x));
    const int lineSpacing = metrics.lineSpacing() + 5;
    painter.drawText(QPoint(x, logo.bottom() + lineSpacing), shown);
    if (!m_data.subText.isEmpty()) {
        const QRect below(logo.left(), logo.bottom() + int(1.5 * lineSpacing), logo.width(),
                          height() - logo.bottom() - int(1.5 * lineSpacing));
        painter.drawText(below, Qt::TextWordWrap, m_data.subText);
    }
}

GalleryWidget::Grid GalleryWidget::LayOut(int contentWidth, int scrollBarWidth, int tiles, bool commonTools)
{
    Grid grid;
    if (tiles <= 0)
        return grid;
    const int tileWidth = DpiTool::scaleDefault(GalleryPhotoWidget::TileWidth);
    const int tileHeight = DpiTool::scaleDefault(GalleryPhotoWidget::TileHeight);
    const int spacing = DpiTool::scaleDefault(ColumnSpacing);
    const int gap = DpiTool::scaleDefault(RowGap);
    grid.columns = qBound(1, (contentWidth - scrollBarWidth) / (tileWidth + spacing), tiles);
    grid.rows = qMax(1, (tiles + grid.columns - 1) / grid.columns);
    grid.height = grid.rows * (tileHeight + gap) + DpiTool::scaleDefault(20);
    if (commonTools && grid.rows < 3)
        grid.height += DpiTool::scaleDefault(50);
    grid.positions.reserve(tiles);
    for (int k = 0; k < tiles; ++k) {
        const int column = k % grid.columns;
        const int row = k / grid.columns;
        grid.positions.append(QPoint(1 + column * (tileWidth + spacing), row * (tileHeight + gap) + gap));
    }
    return grid;
}

GalleryWidget::GalleryWidget(QWidget* parent, const QString& name)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_name(name)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background-color: rgb(253,253,253)"));
    setAttribute(Qt::WA_StyledBackground);
    setWidget(m_content);
}

void GalleryWidget::SlideTiles(const QVector<QPoint>& targets)
{
    // Most relayouts keep every place: nothing starts then.
    const bool sliding = m_slide && m_slide->state() == QAbstractAnimation::Running;
    bool moved = false;
    for (int k = 0; k < m_tiles.size() && !moved; ++k)
        moved = (sliding ? m_slideEnds.value(k) : m_tiles[k]->pos()) != targets[k];
    if (!moved)
        return;
    if (!m_slide) {
        // One animation moves every tile, instead of one per tile.
        m_slide = new QVariantAnimation(this);
        m_slide->setDuration(GalleryPhotoWidget::SlideMs);
        m_slide->setEasingCurve(QEasingCurve::OutQuad);
        m_slide->setStartValue(0.0);
        m_slide->setEndValue(1.0);
        connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            const double progress = value.toDouble();
            for (int k = 0; k < m_tiles.size() && k < m_slideEnds.size(); ++k) {
                const QPoint from = m_slideStarts[k];
                m_tiles[k]->move(from + (m_slideEnds[k] - from) * progress);
            }
        });
    }
    m_slide->stop();
    m_slideStarts.clear();
    m_slideStarts.reserve(m_tiles.size());
    for (GalleryPhotoWidget* tile : m_tiles)
        m_slideStarts.append(tile->pos());
    m_slideEnds = targets;
    m_slide->start();
}

void GalleryWidget::SetPhotos(QList<GalleryPhotoData> photos)
{
    for (GalleryPhotoWidget* tile : m_tiles)
        tile->deleteLater();
    m_tiles.clear();
    for (const GalleryPhotoData& photo : photos)
        m_tiles.append(new GalleryPhotoWidget(photo, m_handler, m_content));
    Relayout();
}

int GalleryWidget::GetContentHeight() const
{
    return m_content->height();
}

void GalleryWidget::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    m_content->setFixedWidth(width() + 20);
    Relayout();
}

void GalleryWidget::Relayout()
{
    if (m_tiles.isEmpty())
        return;
    // The bar's own width, also while it is hidden (a hidden widget's width is arbitrary).
    const Grid grid = LayOut(m_content->width(), verticalScrollBar()->sizeHint().width(), m_tiles.size(),
                             m_name == QLatin1String("CommonTools"));
    m_content->setMinimumHeight(grid.height);
    m_content->resize(m_content->width(), grid.height);
    SlideTiles(grid.positions);
    emit sigToolsResize(m_name, grid.height);
}

} // namespace vorq
