/*
 * Draws a coloured bubble with an arrow on one side and, inside it, a title, a step counter, a
 * text and the buttons to move between steps. The arrow's side, offset and size are fixed at
 * construction, where the layout reserves room for it; paintEvent uses the same values to shape
 * the bubble. The widget does not advance by itself: its buttons only emit signals, and whoever
 * handles them calls setData to show another step.
 */
#include "StepTipsWidget.h"

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

const char kLabelStyle[] = "color:#FFFFFF;background:transparent;";
const char kButtonStyle[] = "QPushButton{color:#3768FA;background:#FFFFFF;border-radius:4px;}";

} // namespace

// A stepCount below 1 is raised to 1, so a tip without a sequence reads "1/1" and offers "Finish".
StepTipsWidget::StepTipsWidget(int stepCount, int arrowSide, int arrowOffset, const QSize& arrowSize,
                               QWidget* parent)
    : BaseWidget(parent)
    , m_stepCount(std::max(1, stepCount))
    , m_arrowSide(arrowSide)
    , m_arrowOffset(arrowOffset)
    , m_arrowSize(arrowSize)
{
    setObjectName(QStringLiteral("StepTipsWidget"));
    BorderUtils::takeTranslucency(this);
    auto* layout = new QVBoxLayout(this);
    const int margin = DpiTool::scaleDefault(14);
    // The height of m_arrowSize is how far the arrow sticks out, on whichever side it is. Only
    // that side's margin grows: unscaled, an arrow of 16 by 8 at the top gives a top margin of 14
    // + 8 = 22 and 14 elsewhere, which keeps the labels off the arrow.
    const int depth = m_arrowSize.height();
    layout->setContentsMargins(margin + (m_arrowSide == ArrowLeft ? depth : 0),
                               margin + (m_arrowSide == ArrowTop ? depth : 0),
                               margin + (m_arrowSide == ArrowRight ? depth : 0),
                               margin + (m_arrowSide == ArrowBottom ? depth : 0));
    layout->setSpacing(DpiTool::scaleDefault(8));

    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new Label;
    m_titleLabel->setObjectName(QStringLiteral("stepTitle"));
    m_titleLabel->setFont(UiUtils::getDefaultFont(16, 63));
    m_titleLabel->setStyleSheet(QString::fromLatin1(kLabelStyle));
    head->addWidget(m_titleLabel, 1);
    m_stepLabel = new Label;
    m_stepLabel->setObjectName(QStringLiteral("stepText"));
    m_stepLabel->setFont(UiUtils::getDefaultFont(12));
    m_stepLabel->setStyleSheet(QString::fromLatin1(kLabelStyle));
    head->addWidget(m_stepLabel);
    layout->addLayout(head);

    m_contentLabel = new Label;
    m_contentLabel->setObjectName(QStringLiteral("stepContent"));
    m_contentLabel->setFont(UiUtils::getDefaultFont(14));
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setStyleSheet(QString::fromLatin1(kLabelStyle));
    layout->addWidget(m_contentLabel, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    m_prevButton = new PushButton(tr("Previous Step"), this);
    m_prevButton->setObjectName(QStringLiteral("prevStepBtn"));
    // Created without a caption, because setData picks "Next Step" or "Finish" for each step.
    m_nextButton = new PushButton(this);
    m_nextButton->setObjectName(QStringLiteral("nextStepBtn"));
    for (PushButton* button : {m_prevButton, m_nextButton}) {
        button->setFixedHeight(DpiTool::scaleDefault(28));
        button->setMinimumWidth(DpiTool::scaleDefault(74));
        button->setFont(UiUtils::getDefaultFont(12));
        button->setStyleSheet(QString::fromLatin1(kButtonStyle));
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // Forwarded as a signal directly, since going back needs no decision; the next button passes
    // through slotNextClicked, which has to tell the last step from the others.
    connect(m_prevButton, &QPushButton::clicked, this, &StepTipsWidget::sigPrevStep);
    connect(m_nextButton, &QPushButton::clicked, this, &StepTipsWidget::slotNextClicked);
    // Gives the widget a size, a counter and a button caption before its owner supplies real data.
    setData(DpiTool::scaleDefault(280), DpiTool::scaleDefault(150), 1, QString(), QString());
}

StepTipsWidget::~StepTipsWidget() = default;

void StepTipsWidget::setData(int width, int height, int step, const QString& title, const QString& content)
{
    // The size is used as given, so the caller does the DPI scaling, as the constructor does. It
    // covers the arrow as well as the body.
    setFixedSize(width, height);
    m_step = step;
    m_stepLabel->setText(QStringLiteral("%1/%2").arg(step).arg(m_stepCount));
    m_titleLabel->setText(title);
    m_contentLabel->setText(content);
    // With three steps, step 1 hides the previous button, step 2 shows "2/3" with both buttons,
    // and step 3 changes the caption to "Finish". An empty text hides its label.
    m_contentLabel->setVisible(!content.isEmpty());
    m_prevButton->setVisible(step >= 2);
    m_nextButton->setText(step < m_stepCount ? tr("Next Step") : tr("Finish"));
}

void StepTipsWidget::slotNextClicked()
{
    // Compares the step last given to setData and leaves it unchanged, so repeated clicks emit the
    // same signal until setData is called again.
    if (m_step < m_stepCount)
        emit sigNextStep();
    else
        emit sigFinish();
}

void StepTipsWidget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(55, 104, 250, 250));
    const int depth = m_arrowSize.height();
    const qreal base = m_arrowSize.width();
    QRectF body(rect());
    QPolygonF arrow;
    // The offset runs from the left edge for a top or bottom arrow and from the top edge for a
    // side arrow, to where the arrow's base begins. It is used unscaled.
    const qreal along = m_arrowOffset;
    switch (m_arrowSide) {
    case ArrowTop:
        // The body gives up the arrow's depth on that side. With offset 20 and an arrow of 16 by
        // 8, the triangle is (20, 8), (28, 0), (36, 8): its base lies on the body's edge and its
        // tip touches the widget's edge.
        body.setTop(depth);
        arrow << QPointF(along, depth) << QPointF(along + base / 2, 0) << QPointF(along + base, depth);
        break;
    case ArrowBottom:
        body.setBottom(height() - depth);
        arrow << QPointF(along, height() - depth) << QPointF(along + base / 2, height())
              << QPointF(along + base, height() - depth);
        break;
    case ArrowLeft:
        body.setLeft(depth);
        arrow << QPointF(depth, along) << QPointF(0, along + base / 2) << QPointF(depth, along + base);
        break;
    default:
        body.setRight(width() - depth);
        arrow << QPointF(width() - depth, along) << QPointF(width(), along + base / 2)
              << QPointF(width() - depth, along + base);
        break;
    }
    // Body and arrow share one path, so the slightly translucent brush covers each pixel once and
    // no darker seam appears where they meet.
    QPainterPath path;
    const qreal radius = DpiTool::scaleDefault(10);
    path.addRoundedRect(body, radius, radius);
    path.addPolygon(arrow);
    // Must be set before drawing: the default odd-even rule could leave a hole where the two
    // shapes overlap.
    path.setFillRule(Qt::WindingFill);
    painter.drawPath(path);
}

} // namespace vorq
