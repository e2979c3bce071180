#include "BaseWidget.h"

#include "DpiTool.h"
#include "inner/DialogParts.h"

#include <QCursor>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
// The blur QGraphicsDropShadowEffect draws with (exported by QtWidgets): the panel shadow
// matches the effect's pixels.
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter* painter, QImage& blurImage, qreal radius, bool quality,
                                          bool alphaOnly, int transposed);
QT_END_NAMESPACE

namespace vorq {

namespace {

const char kPanelShadowName[] = "PanelShadow";
// A panel longer than this (logical pixels) gets the straight middle of its shadow stretched
// from a panel this long: well past the corners and the reach of the blur.
const int kPatchSide = 128;
// The blurred patches of the panels' looks, the latest first.
const std::size_t kPatchesKept = 8;

// The shadow of a panel of the patch's size, in device pixels, the panel at twice the
// radius in, and how far from its corners the panel is opaque along its edges (negative
// when it is not).
struct ShadowPatch
{
    QImage picture;
    QSize panel;
    int across = -1;
    int down = -1;
};

struct PatchKey
{
    uint shape;
    QSize size;
    qreal ratio;
    int radius;
    QRgb color;
    bool operator==(const PatchKey& other) const
    {
        return shape == other.shape && size == other.size && ratio == other.ratio && radius == other.radius
               && color == other.color;
    }
};

std::vector<std::pair<PatchKey, ShadowPatch>>& keptPatches()
{
    static std::vector<std::pair<PatchKey, ShadowPatch>> patches;
    return patches;
}

// Where the shape is opaque along its edges, from its corners in; checked over the whole
// cross it leaves (-1, -1 when any of it is not opaque).
std::pair<int, int> opaqueInsets(const QImage& shape)
{
    const int width = shape.width();
    const int height = shape.height();
    auto opaque = [&shape](int x, int y) { return qAlpha(shape.pixel(x, y)) == 255; };
    int across = 0;
    while (across < width / 2 && !opaque(across, 0))
        ++across;
    int down = 0;
    while (down < height / 2 && !opaque(0, down))
        ++down;
    for (const QRect& part : {QRect(0, down, width, height - 2 * down), QRect(across, 0, width - 2 * across, height)}) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
            for (int x = part.left(); x <= part.right(); ++x)
                if (qAlpha(line[x]) != 255)
                    return {-1, -1};
        }
    }
    return {across, down};
}

// As QPixmapDropShadowFilter draws the effect's: the panel's alpha (its style-sheet
// background and border) padded by the radius twice (once by the effect's bounding
// rectangle, once by the filter), blurred, then filled with the colour. The patch keeps the
// parity of the panel's size, so the blur's half-scaled grid falls on its edges as on the
// panel's.
ShadowPatch patchFor(QWidget* panel, qreal ratio, int radius, const QColor& color)
{
    const auto side = [](int length) { return length <= kPatchSide ? length : kPatchSide + (length & 1); };
    const QSize logical(side(panel->width()), side(panel->height()));
    const QSize size = logical * ratio;
    if (size.isEmpty())
        return ShadowPatch();
    QImage shape(size, QImage::Format_ARGB32_Premultiplied);
    shape.setDevicePixelRatio(ratio);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        QStyleOption option;
        option.initFrom(panel);
        option.rect = QRect(QPoint(0, 0), logical);
        panel->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, panel);
    }
    const PatchKey key{qHashBits(shape.constBits(), std::size_t(shape.sizeInBytes())), size, ratio, radius,
                       color.rgba()};
    auto& patches = keptPatches();
    for (auto kept = patches.begin(); kept != patches.end(); ++kept) {
        if (kept->first == key) {
            std::rotate(patches.begin(), kept, kept + 1);
            return patches.front().second;
        }
    }
    ShadowPatch patch;
    patch.panel = size;
    std::tie(patch.across, patch.down) = opaqueInsets(shape);
    const int r = radius;
    QImage padded(size + QSize(4 * r, 4 * r), QImage::Format_ARGB32_Premultiplied);
    padded.setDevicePixelRatio(ratio);
    padded.fill(Qt::transparent);
    {
        QPainter painter(&padded);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(2 * r, 2 * r) / ratio, shape);
    }
    patch.picture = QImage(padded.size(), QImage::Format_ARGB32_Premultiplied);
    patch.picture.setDevicePixelRatio(ratio);
    patch.picture.fill(Qt::transparent);
    {
        QPainter painter(&patch.picture);
        qt_blurImage(&painter, padded, r, false, true, 0);
    }
    {
        QPainter painter(&patch.picture);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(patch.picture.size()) / ratio), color);
    }
    patches.insert(patches.begin(), {key, patch});
    if (patches.size() > kPatchesKept)
        patches.pop_back();
    return patch;
}

// One axis of the patch drawn over the panel: its start and end as they are, the line at
// the middle stretched over what the panel is longer.
struct PatchSpan
{
    int source;
    int sourceLength;
    int target;
    int targetLength;
};

std::array<PatchSpan, 3> patchSpans(int patchLength, int panelLength, int radius)
{
    const int pictureLength = patchLength + 4 * radius;
    const int middle = 2 * radius + patchLength / 2;
    const int longer = panelLength - patchLength;
    const int end = pictureLength - middle - 1;
    return {{{0, middle, 0, middle}, {middle, 1, middle, longer + 1}, {middle + 1, end, middle + 1 + longer, end}}};
}

// The drop shadow of a panel, a sibling stacked right under it and reaching the blur radius
// past it, drawn from a patch blurred once per look of panel (shared by the panels that
// look alike) with its straight middle stretched to the panel's size. A paint draws only
// what the opaque part of the panel leaves to see, so a repaint inside the panel draws
// nothing here.
class PanelShadow : public QWidget
{
public:
    PanelShadow(QWidget* panel, const QColor& color, int blurRadius)
        : QWidget(panel->parentWidget())
        , m_panel(panel)
        , m_color(color)
        , m_radius(blurRadius)
    {
        setObjectName(kPanelShadowName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        panel->installEventFilter(this);
        connect(panel, &QObject::destroyed, this, &QObject::deleteLater);
        follow();
    }

    QWidget* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_panel)
            return false;
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::StyleChange:
        case QEvent::PaletteChange:
            m_patch = ShadowPatch();
            follow();
            update();
            break;
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            follow();
            break;
        case QEvent::ParentChange:
            // Never a window of its own.
            if (m_panel->parentWidget())
                setParent(m_panel->parentWidget());
            else
                hide();
            follow();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (!m_panel)
            return;
        const qreal ratio = devicePixelRatioF();
        if (m_patch.picture.isNull() || m_patchRatio != ratio) {
            m_patch = patchFor(m_panel, ratio, m_radius, m_color);
            m_patchRatio = ratio;
            m_covered = covered(ratio);
        }
        const QRegion shown = event->region() - m_covered;
        if (shown.isEmpty() || m_patch.picture.isNull())
            return;
        QPainter painter(this);
        painter.setClipRegion(shown);
        // In device pixels, as the patch.
        painter.scale(1 / ratio, 1 / ratio);
        const QSize panel = m_panel->size() * ratio;
        const QPoint origin = QPoint(margin(), margin()) * ratio - QPoint(2 * m_radius, 2 * m_radius);
        const auto columns = patchSpans(m_patch.panel.width(), panel.width(), m_radius);
        const auto rows = patchSpans(m_patch.panel.height(), panel.height(), m_radius);
        for (const PatchSpan& row : rows) {
            for (const PatchSpan& column : columns) {
                painter.drawImage(QRect(origin + QPoint(column.target, row.target),
                                        QSize(column.targetLength, row.targetLength)),
                                  m_patch.picture, QRect(column.source, row.source, column.sourceLength, row.sourceLength));
            }
        }
    }

private:
    // The blur radius is in device pixels, as the effect's: the reach in logical pixels is
    // at most the radius, whatever screen the window moves to.
    int margin() const { return m_radius; }

    void follow()
    {
        if (!m_panel || parentWidget() != m_panel->parentWidget())
            return;
        const int m = margin();
        setGeometry(m_panel->geometry().adjusted(-m, -m, m, m));
        stackUnder(m_panel);
        // As explicitly shown or hidden as the panel; a window showing or hiding both
        // leaves it alone.
        if (isHidden() != m_panel->isHidden())
            setVisible(!m_panel->isHidden());
    }

    // Where the panel paints opaque pixels over its shadow, in whole logical pixels of this
    // widget.
    QRegion covered(qreal ratio) const
    {
        if (m_patch.across < 0)
            return QRegion();
        const QSize panel = m_panel->size() * ratio;
        const int across = m_patch.across;
        const int down = m_patch.down;
        auto logical = [ratio](const QRect& part) {
            const QPoint first(int(std::ceil(part.left() / ratio)), int(std::ceil(part.top() / ratio)));
            const QPoint past(int(std::floor((part.right() + 1) / ratio)), int(std::floor((part.bottom() + 1) / ratio)));
            return QRect(first, past - QPoint(1, 1));
        };
        QRegion region;
        for (const QRect& part : {QRect(0, down, panel.width(), panel.height() - 2 * down),
                                  QRect(across, 0, panel.width() - 2 * across, panel.height())})
            if (!part.isEmpty())
                region += logical(part);
        return region.translated(margin(), margin());
    }

    QPointer<QWidget> m_panel;
    QColor m_color;
    int m_radius;
    ShadowPatch m_patch;
    qreal m_patchRatio = 0;
    QRegion m_covered;
};

} // namespace

BaseWidget::BaseWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

bool BaseWidget::cursorInside() const
{
    return geometry().contains(QCursor::pos());
}

void BaseWidget::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    {
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
    QWidget::paintEvent(event);
}

void BorderUtils::setDefaultShandow(QWidget* widget, int alpha, int blurRadius, bool translucent)
{
    if (!widget)
        return;
    auto* effect = new QGraphicsDropShadowEffect(widget);
    effect->setColor(QColor(0, 0, 0, alpha));
    effect->setOffset(0.0, 0.0);
    effect->setBlurRadius(blurRadius);
    if (translucent)
        takeTranslucency(widget);
    widget->setGraphicsEffect(effect);
}

void BorderUtils::setPanelShadow(QWidget* panel, int alpha, int blurRadius)
{
    if (!panel || !panel->parentWidget())
        return;
    panel->setGraphicsEffect(nullptr);
    for (QWidget* sibling : panel->parentWidget()->findChildren<QWidget*>(kPanelShadowName, Qt::FindDirectChildrenOnly)) {
        auto* shadow = dynamic_cast<PanelShadow*>(sibling);
        if (shadow && shadow->panel() == panel)
            delete shadow;
    }
    new PanelShadow(panel, QColor(0, 0, 0, alpha), blurRadius);
}

bool BorderUtils::takeTranslucency(QWidget* window)
{
    if (!inner::translucencyShown())
        return false;
    window->setAttribute(Qt::WA_TranslucentBackground);
    return true;
}

BaseWidget* BorderUtils::addShadowedPanel(QWidget* window, const QString& objectName)
{
    const bool translucent = takeTranslucency(window);
    auto* layout = new QVBoxLayout(window);
    layout->setSpacing(0);
    const int margin = translucent ? DpiTool::scaleDefault(4) : 0;
    layout->setContentsMargins(margin, margin, margin, margin);
    auto* panel = new BaseWidget(window);
    panel->setObjectName(objectName);
    layout->addWidget(panel);
    if (translucent)
        setPanelShadow(panel, 40, 10);
    return panel;
}

} // namespace vorq
