/*
 * Two mouse-transparent overlays show live feedback during a capture. Both attach themselves to a
 * GrabRectSubject as observers once their labels exist, and detach in their destructors, so the
 * subject has to outlive them. Notifications then drive everything: a changed rectangle rewrites
 * the size text, while a started grab or a moved point goes through updateIndicator, which redraws
 * the magnifier and both of its texts from the generator's desktop pixmap. The subject may be null
 * for the size label, but the magnifier needs a valid context.
 */
#include "ParvuScreenShotAssistWidgets.h"

#include "ScreenShotContext.h"
#include "ScreenShotStyle.h"
#include "ZorvanScreenShotGenerator.h"

#include "vorq_ui_base/DpiTool.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using vorq::DpiTool;

namespace {

// An empty sheet is skipped, so a missing resource leaves the widget with the style it already
// has.
void applyStyle(QWidget* widget, const QString& path)
{
    const QString sheet = loadScreenShotStyleSheet(path);
    if (!sheet.isEmpty())
        widget->setStyleSheet(sheet);
}

QLabel* centredLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ParvuScreenShotCoordinateWidget::ParvuScreenShotCoordinateWidget(GrabRectSubject* subject, QWidget* parent)
    : QWidget(parent)
    , m_subject(subject)
{
    setObjectName(QStringLiteral("ParvuScreenShotCoordinateWidget"));
    setWindowTitle(QStringLiteral("ParvuScreenShotCoordinateWidget"));
    resize(92, 32);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = centredLabel(QStringLiteral("label"), QStringLiteral("0 * 0"), this);
    layout->addWidget(m_label);
    // Mouse events pass to whatever lies beneath, so the label cannot interrupt a drag that runs
    // under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applyStyle(this, QStringLiteral(":/Resources/coordinate.css"));
    // Attached last, because a notification writes to m_label.
    if (m_subject)
        m_subject->attach(this);
}

ParvuScreenShotCoordinateWidget::~ParvuScreenShotCoordinateWidget()
{
    if (m_subject)
        m_subject->detach(this);
}

QString ParvuScreenShotCoordinateWidget::text() const
{
    return m_label->text();
}

void ParvuScreenShotCoordinateWidget::onGrabRectChanged(const QRectF& rect, const QMarginsF&)
{
    // The cast drops fractions instead of rounding: 120.9 by 80.2 reads "120 * 80".
    m_label->setText(QStringLiteral("%1 * %2").arg(int(rect.width())).arg(int(rect.height())));
}

ParvuScreenShotIndicatorWidget::ParvuScreenShotIndicatorWidget(ScreenShotContext* context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("ParvuScreenShotIndicatorWidget"));
    setWindowTitle(QStringLiteral("ParvuScreenShotIndicatorWidget"));
    resize(120, 126);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    m_zoomLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_zoomLabel->setMinimumSize(0, DpiTool::scaleDefault(90));
    // The label stretches its pixmap to its own size, so a magnifier image made before a resize
    // still fills it.
    m_zoomLabel->setScaledContents(true);
    outer->addWidget(m_zoomLabel);
    auto* texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("verticalLayout"));
    texts->setSpacing(0);
    m_coordinateLabel = centredLabel(QStringLiteral("coordinateLabel"), tr("x %1, y %2").arg(0).arg(0), this);
    m_zavedLabel = centredLabel(QStringLiteral("zavedLabel"), QStringLiteral("RGB:#ffffff"), this);
    texts->addWidget(m_coordinateLabel);
    texts->addWidget(m_zavedLabel);
    outer->addLayout(texts);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applyStyle(this, QStringLiteral(":/Resources/indicator.css"));
    m_context->subject()->attach(this);
}

ParvuScreenShotIndicatorWidget::~ParvuScreenShotIndicatorWidget()
{
    // Reaches the subject through the context, so the context must still be alive when this widget
    // is destroyed.
    m_context->subject()->detach(this);
}

QString ParvuScreenShotIndicatorWidget::coordinateText() const
{
    return m_coordinateLabel->text();
}

QString ParvuScreenShotIndicatorWidget::colourText() const
{
    return m_zavedLabel->text();
}

QPixmap ParvuScreenShotIndicatorWidget::zoomPixmap() const
{
    return m_zoomLabel->pixmap(Qt::ReturnByValue);
}

void ParvuScreenShotIndicatorWidget::onGrabPointChanged(const QPointF& point)
{
    updateIndicator(point);
}

void ParvuScreenShotIndicatorWidget::onGrabStarted(const QPointF& point, const QRectF&, const QMarginsF&)
{
    updateIndicator(point);
}

void ParvuScreenShotIndicatorWidget::updateIndicator(const QPointF& point)
{
    const QPixmap& desktop = m_context->generator()->screenPixmap();
    // Without a desktop image the previous picture and texts stay as they are.
    if (desktop.isNull())
        return;
    const QPoint q = point.toPoint();
    // a and b are the width and height of the magnified area in scene pixels, centred on the
    // cursor.
    const int a = DpiTool::scaleDefault(28);
    const int b = DpiTool::scaleDefault(20);
    const int W = m_zoomLabel->width();
    const int H = m_zoomLabel->height();
    // The image in scene pixels, whatever its device pixel ratio.
    const qreal ratio = desktop.devicePixelRatio();
    // Cursor positions are in scene pixels, so the bounds check needs the size without the ratio:
    // 3840 device pixels at ratio 2 count as 1920.
    const QSize logical = (QSizeF(desktop.size()) / ratio).toSize();
    // At least 1 by 1, since a painter cannot draw on the null pixmap that a zero size would give.
    QPixmap zoom(std::max(1, W), std::max(1, H));
    zoom.fill(Qt::transparent);
    // The whole area must lie strictly inside the desktop. With a = 28 and a width of 1920, x may
    // run from 15 to 1905; nearer the edge the magnifier stays transparent and shows just the
    // cross-hair and frame.
    if (q.x() + a / 2 < logical.width() && q.x() - a / 2 > 0 && q.y() + b / 2 < logical.height() && q.y() - b / 2 > 0) {
        // Scene pixels become device pixels here: at ratio 2, a 28 by 20 area around (100, 100) is
        // read from (172, 180) with size 56 by 40.
        const QRect source(QPointF(QPointF(q.x() - a / 2, q.y() - b / 2) * ratio).toPoint(), QSize(a, b) * ratio);
        zoom = desktop.copy(source).scaled(zoom.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The copy inherits the desktop's ratio; left at 2, the painter below would draw the
        // cross-hair and frame at twice the intended coordinates.
        zoom.setDevicePixelRatio(1);
    }
    {
        // The enclosing block ends the painter before the pixmap is handed to the label.
        QPainter painter(&zoom);
        const int one = DpiTool::scaleDefault(1);
        painter.setPen(QPen(QBrush(QColor(QStringLiteral("#7ed321"))), one, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(one, H / 2, W - one, H / 2);
        painter.drawLine(W / 2, one, W / 2, H - one);
        painter.setPen(QPen(QBrush(Qt::black), one, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(0, 0, W - 1, H - 1);
    }
    m_zoomLabel->setPixmap(zoom);
    m_coordinateLabel->setText(tr("x %1, y %2").arg(q.x()).arg(q.y()));
    // Reads the single device pixel under the cursor; if no image comes back, the colour falls
    // back to white and the text to RGB:#ffffff.
    const QImage pixel = desktop.copy(QRect((QPointF(q) * ratio).toPoint(), QSize(1, 1))).toImage();
    const QColor colour = pixel.isNull() ? QColor(Qt::white) : pixel.pixelColor(0, 0);
    m_zavedLabel->setText(QStringLiteral("RGB:%1").arg(colour.name()));
}
