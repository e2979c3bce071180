/*
 * Shows a group of tools as clickable tiles in a scrolling grid and passes the chosen entry to a
 * handler. A left click goes straight to the handler, while a right click runs a menu first,
 * stores the chosen open mode in the tile and sends the same request after a short delay. The grid
 * turns its width into a column count, computes places and height from that, and slides the tiles
 * there with one shared animation. Tiles take the handler when they are built, so it has to be set
 * before the photos are.
 */
#include "GalleryWidget.h"

#include "vorq_browser/IBrowserWidget.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/CustomPainter.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ImageUtils.h"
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
    // The logo file is read only when no image came with the data. The closing show() is needed
    // because a child created under an already visible parent stays hidden until it is shown.
    setObjectName(QStringLiteral("GalleryPhotoWidget"));
    setNormalZaved(QColor(QStringLiteral("#FFFDFDFD")));
    setHoverZaved(QColor(QStringLiteral("#FFFDFDFD")));
    setChoking(10);
    setRadius(5, 10);
    setFixedSize(DpiTool::scaleDefault(QSize(TileWidth, TileHeight)));
    setToolTip(UiUtils::plainToolTip(m_data.name));
    connect(this, &WaterZoomButton::buttonClicked, this, &GalleryPhotoWidget::slotToolsClick);
    connect(this, &GalleryPhotoWidget::signalMenuClicked, this, &GalleryPhotoWidget::slotToolsMenuOpen);
    if (m_data.image.isNull() && !m_data.logoPath.isEmpty())
        ReadLogo();
    show();
}

// Handles the picture the cache returns and also gives the cache the same function as a callback.
// A null picture changes nothing, so the tile shows just its name until a real one arrives.
void GalleryPhotoWidget::ReadLogo()
{
    const int side = DpiTool::scaleDefault(LogoSize);
    auto take = [this, side](const ScaledPicture& picture) {
        if (picture.pixmap.isNull())
            return;
        // Corner radii of half the side make the logo a circle: at scale 1 the side is 50 and the
        // radii are 25.
        m_data.image = ImageUtils::pixmapToRound(picture.pixmap, side, side, side / 2, side / 2, 0);
        update();
    };
    take(AvatarImageCache::shareCache()->scaledPicture(m_data.logoPath, QSize(side, side), 1.0, this, take));
}

// Hands out a copy that carries the open mode chosen last; extra is emptied on the copy, and the
// tile's own data stays as it was.
GalleryPhotoData GalleryPhotoWidget::ToPhotoData() const
{
    GalleryPhotoData data = m_data;
    data.openMode = m_openMode;
    data.extra.clear();
    return data;
}

// Position 0 offers modes 0, 1 and 2, position 1 offers 0 and 2, position 2 offers 1 and 2, and
// other values leave just the outside browser.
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
    // A left click means the default way of opening, so a mode left over from an earlier menu must
    // not carry over.
    m_openMode = -1;
    Request();
}

void GalleryPhotoWidget::Request()
{
    if (!m_handler)
        return;
    // The handler receives the address of a local copy, which is gone once this method returns;
    // whatever it needs later it has to copy during the call.
    const GalleryPhotoData data = ToPhotoData();
    m_handler->ProcessToolsRequestFunc(&data);
}

void GalleryPhotoWidget::ShowMenu()
{
    // Reset first, so that a menu dismissed without a choice leaves -1, which slotToolsMenuOpen
    // takes as nothing to do.
    m_openMode = -1;
    auto* menu = new Menu(14, this);
    for (const auto& entry : MenuEntries(m_data.showPosition)) {
        // The action just records the mode; the request starts from signalMenuClicked, after the
        // menu has returned.
        const int mode = entry.second;
        menu->setAction(QString(), 0, entry.first, [this, mode](bool) { m_openMode = mode; }, QKeySequence());
    }
    // The tile, and the menu with it, may go while the menu runs.
    QPointer<GalleryPhotoWidget> self(this);
    QPointer<Menu> guard(menu);
    menu->exec(Menu::openingPoint(this));
    if (guard)
        guard->deleteLater();
    if (self)
        emit signalMenuClicked();
}

void GalleryPhotoWidget::slotToolsMenuOpen()
{
    if (m_openMode == -1)
        return;
    // With the tile as context object, the pending request is dropped if the tile is destroyed
    // during the delay.
    QTimer::singleShot(OpenDelayMs, this, &GalleryPhotoWidget::Request);
}

void GalleryPhotoWidget::paintEvent(QPaintEvent* event)
{
    WaterZoomButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int tileWidth = DpiTool::scaleDefault(TileWidth);
    // The inset is the margin around the logo square, so a smaller one means a larger logo. At
    // rest it is 1 plus the choking: with a choking of 10 and a 70 pixel tile, the logo is 48
    // pixels wide.
    int inset = 1 + m_choking;
    int radius = m_radiusX;
    if (m_hoverProgress != 0) {
        const double eased = getNolinearProg(m_hoverProgress, m_hovering ? EaseOut : EaseIn);
        // The square root falls to 0 as the hover progress nears 100, and the choking share
        // shrinks as the eased value nears 1, so the logo grows towards the full tile width.
        inset = int(std::sqrt(double(100 - m_hoverProgress)) + m_choking * (1 - eased));
        // A negative zoom radius leaves the corners alone. Going from 5 to 10 at progress 50 gives
        // 5 + 250 / 100 = 7 in whole numbers.
        if (m_radiusZoom >= 0)
            radius += (m_radiusZoom - m_radiusX) * m_hoverProgress / 100;
    }
    QRect logo(inset, inset, tileWidth - 2 * inset, tileWidth - 2 * inset);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(logo, radius, radius);
    painter.setClipPath(clip);
    // An SVG icon takes precedence over the image; with neither, the logo area stays empty.
    if (!m_data.svgIcon.isEmpty()) {
        // The SVG painter places rectangles relative to its target.
        CustomPainter svg(&painter, logo);
        QRect area(QPoint(0, 0), logo.size());
        svg.drawSvgImage(m_data.svgIcon, area);
    } else if (!m_data.image.isNull()) {
        painter.drawPixmap(logo, m_data.image);
    }
    // Drops the rounded clip, which would otherwise cut away the text, as that lies below the
    // logo.
    painter.restore();

    const QFont font = UiUtils::getDefaultFont(12, 50);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 216));
    const QFontMetrics metrics(font);
    const int fullWidth = metrics.horizontalAdvance(m_data.name);
    // A name narrower than the logo is centred under it; a longer one starts at the logo's left
    // edge and is elided. With the logo at 11 in a 70 pixel tile, 59 pixels remain, less than
    // NameWidth.
    const int x = fullWidth < logo.width() ? logo.left() + (logo.width() - fullWidth) / 2 : logo.left();
    // Elided within the tile too, so that the ellipsis is not cut off at its edge.
    const QString shown = UiUtils::getElidedText(m_data.name, font, Qt::ElideRight,
                                                 qMin(DpiTool::scaleDefault(NameWidth), width() - x));
    const int lineSpacing = metrics.lineSpacing() + 5;
    // The point is the text's baseline, not its top, hence a whole line spacing below the logo;
    // the sub text starts half a spacing further down.
    painter.drawText(QPoint(x, logo.bottom() + lineSpacing), shown);
    if (!m_data.subText.isEmpty()) {
        const QRect below(logo.left(), logo.bottom() + int(1.5 * lineSpacing), logo.width(),
                          height() - logo.bottom() - int(1.5 * lineSpacing));
        painter.drawText(below, Qt::TextWordWrap, m_data.subText);
    }
}

// Each column counts with its spacing, the last one too. At scale 1 a width of 500 with a 10 pixel
// bar gives 490 / 90 = 5 columns. The result is at least 1, even when no tile fits, and otherwise
// no more than the number of tiles.
int GalleryWidget::Columns(int contentWidth, int scrollBarWidth, int tiles)
{
    const int column = DpiTool::scaleDefault(GalleryPhotoWidget::TileWidth) + DpiTool::scaleDefault(ColumnSpacing);
    return qBound(1, (contentWidth - scrollBarWidth) / column, qMax(1, tiles));
}

// Places tiles row by row without touching a widget; no tiles give an empty grid of height 0.
// Seven tiles in 5 columns at scale 1 make 2 rows and a height of 2 * 120 + 20 = 260, or 310 for
// the common tools. The seventh tile goes to (91, 125).
GalleryWidget::Grid GalleryWidget::LayOut(int contentWidth, int scrollBarWidth, int tiles, bool commonTools)
{
    Grid grid;
    if (tiles <= 0)
        return grid;
    const int tileWidth = DpiTool::scaleDefault(GalleryPhotoWidget::TileWidth);
    const int tileHeight = DpiTool::scaleDefault(GalleryPhotoWidget::TileHeight);
    const int spacing = DpiTool::scaleDefault(ColumnSpacing);
    const int gap = DpiTool::scaleDefault(RowGap);
    grid.columns = Columns(contentWidth, scrollBarWidth, tiles);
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
    // The content is made wider than the widget on resize, which would otherwise bring up a
    // horizontal bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    // The background by palette, not by a style sheet of its own: under one every layout
    // of the scroll area asks the style sheet for its bars' sizes again.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, QColor(253, 253, 253));
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    m_content->setPalette(palette);
    setWidget(m_content);
}

// Expects a target for each tile, in tile order. During a slide the targets are compared with its
// end points, because the tiles' current positions are only in passing.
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
            // Bounded by both lists, since SetPhotos can replace the tiles while a slide is
            // running.
            for (int k = 0; k < m_tiles.size() && k < m_slideEnds.size(); ++k) {
                const QPoint from = m_slideStarts[k];
                m_tiles[k]->move(from + (m_slideEnds[k] - from) * progress);
            }
        });
    }
    // start() has no effect on a running animation, so it is stopped first; the new slide then
    // begins from wherever the tiles have got to.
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
    // Deferred deletion keeps a tile alive until control is back in the event loop, which matters
    // when its own click led here.
    for (GalleryPhotoWidget* tile : m_tiles)
        tile->deleteLater();
    m_tiles.clear();
    // The stored layout does not include the number of tiles. Zero columns match no real layout,
    // so the new tiles are placed even if columns and scale are unchanged.
    m_laidOutAs = {};
    for (const GalleryPhotoData& photo : photos)
        m_tiles.append(new GalleryPhotoWidget(photo, m_handler, m_content));
    Relayout(m_content->width());
}

int GalleryWidget::GetContentHeight() const
{
    return m_content->height();
}

void GalleryWidget::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    Relayout(width() + 20);
}

void GalleryWidget::Relayout(int contentWidth)
{
    // Without tiles the old height stays and no signal goes out.
    if (m_tiles.isEmpty()) {
        m_content->resize(contentWidth, m_content->height());
        return;
    }
    // The bar's own width, also while it is hidden (a hidden widget's width is arbitrary).
    const int barWidth = verticalScrollBar()->sizeHint().width();
    // Most resizes keep the columns, and so every place and the height, at this scale.
    const QPair<int, int> layout(Columns(contentWidth, barWidth, m_tiles.size()), DpiTool::scaleDefault(100));
    if (layout == m_laidOutAs) {
        m_content->resize(contentWidth, m_content->height());
        // The places are still right, but the resize is reported all the same.
        emit sigToolsResize(m_name, m_content->height());
        return;
    }
    m_laidOutAs = layout;
    const Grid grid = LayOut(contentWidth, barWidth, m_tiles.size(), m_name == QLatin1String("CommonTools"));
    // One resize, and no size limits, which the scroll area does not read (it never
    // resizes its content): each change of the content makes it lay out its bars again.
    m_content->resize(contentWidth, grid.height);
    SlideTiles(grid.positions);
    // Reports the final height at once, while the tiles may still be sliding.
    emit sigToolsResize(m_name, grid.height);
}

} // namespace vorq
