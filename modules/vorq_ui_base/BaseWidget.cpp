#include "BaseWidget.h"

#include "DpiTool.h"

#include <QCursor>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QVBoxLayout>

#include <cmath>

QT_BEGIN_NAMESPACE
// The blur QGraphicsDropShadowEffect draws with (exported by QtWidgets): the panel shadow
// matches the effect's pixels.
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter* painter, QImage& blurImage, qreal radius, bool quality,
                                          bool alphaOnly, int transposed);
QT_END_NAMESPACE

namespace vorq {

namespace {

const char kPanelShadowName[] = "PanelShadow";

// The drop shadow of a panel, a sibling stacked right under it and reaching the blur radius
// past it. The blurred picture is made at the first paint after the panel's size, style or
// the screen's pixel ratio changed; a paint draws only what the opaque part of the panel
// leaves to see, so a repaint inside the panel draws nothing here.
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
            m_picture = QImage();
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
        if (m_picture.isNull() || m_pictureRatio != ratio)
            makePicture(ratio);
        const QRegion shown = event->region() - m_covered;
        if (shown.isEmpty() || m_picture.isNull())
            return;
        QPainter painter(this);
        painter.setClipRegion(shown);
        const qreal picturePlace = margin() - m_radius / ratio;
        painter.drawImage(QPointF(picturePlace, picturePlace), m_picture);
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

    // As QPixmapDropShadowFilter draws the effect's: the panel's alpha, padded by the
    // radius twice (once by the effect's bounding rectangle, once by the filter), blurred,
    // then filled with the colour. Kept: the part within the radius of the panel.
    void makePicture(qreal ratio)
    {
        m_pictureRatio = ratio;
        m_covered = QRegion();
        const QSize size = m_panel->size() * ratio;
        if (size.isEmpty()) {
            m_picture = QImage();
            return;
        }
        QImage shape(size, QImage::Format_ARGB32_Premultiplied);
        shape.setDevicePixelRatio(ratio);
        shape.fill(Qt::transparent);
        {
            QPainter painter(&shape);
            QStyleOption option;
            option.initFrom(m_panel);
            m_panel->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, m_panel);
        }
        const int r = m_radius;
        QImage padded(size + QSize(4 * r, 4 * r), QImage::Format_ARGB32_Premultiplied);
        padded.setDevicePixelRatio(ratio);
        padded.fill(Qt::transparent);
        {
            QPainter painter(&padded);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPointF(2 * r, 2 * r) / ratio, shape);
        }
        QImage blurred(padded.size(), QImage::Format_ARGB32_Premultiplied);
        blurred.setDevicePixelRatio(ratio);
        blurred.fill(Qt::transparent);
        {
            QPainter painter(&blurred);
            qt_blurImage(&painter, padded, r, false, true, 0);
        }
        {
            QPainter painter(&blurred);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(QRectF(QPointF(0, 0), QSizeF(blurred.size()) / ratio), m_color);
        }
        m_picture = blurred.copy(r, r, size.width() + 2 * r, size.height() + 2 * r);
        m_picture.setDevicePixelRatio(ratio);
        m_covered = opaquePart(shape, ratio).translated(margin(), margin());
    }

    // Where the panel paints opaque pixels over the shadow, in logical pixels: the cross of
    // its corners' insets, each checked pixel by pixel (empty when any is not opaque).
    static QRegion opaquePart(const QImage& shape, qreal ratio)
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
        const QRect wide(0, down, width, height - 2 * down);
        const QRect tall(across, 0, width - 2 * across, height);
        for (const QRect& part : {wide, tall}) {
            for (int y = part.top(); y <= part.bottom(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
                for (int x = part.left(); x <= part.right(); ++x)
                    if (qAlpha(line[x]) != 255)
                        return QRegion();
            }
        }
        // Shrunk to whole logical pixels.
        auto logical = [ratio](const QRect& part) {
            const int left = int(std::ceil(part.left() / ratio));
            const int top = int(std::ceil(part.top() / ratio));
            const int right = int(std::floor((part.right() + 1) / ratio));
            const int bottom = int(std::floor((part.bottom() + 1) / ratio));
            return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        };
        QRegion covered;
        for (const QRect& part : {wide, tall})
            if (!part.isEmpty())
                covered += logical(part);
        return covered;
    }

    QPointer<QWidget> m_panel;
    QColor m_color;
    int m_radius;
    QImage m_picture;
    qreal m_pictureRatio = 0;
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
        widget->setAttribute(Qt::WA_TranslucentBackground);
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

BaseWidget* BorderUtils::addShadowedPanel(QWidget* window, const QString& objectName)
{
    auto* layout = new QVBoxLayout(window);
    layout->setSpacing(0);
    const int margin = DpiTool::scaleDefault(4);
    layout->setContentsMargins(margin, margin, margin, margin);
    auto* panel = new BaseWidget(window);
    panel->setObjectName(objectName);
    layout->addWidget(panel);
    setPanelShadow(panel, 40, 10);
    return panel;
}

} // namespace vorq
