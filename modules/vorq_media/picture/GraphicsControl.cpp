/*
 * Builds a small bar of buttons and passes each click on to the GraphicsView it was given. It
 * keeps no zoom or rotation state of its own. Saving takes a longer way: the bar emits the view's
 * signal, and MediaViewer, which is connected to it, does the work.
 */
#include "vorq_media/picture/GraphicsControl.h"

#include "vorq_media/picture/GraphicsView.h"

#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace media {

GraphicsControl::GraphicsControl(GraphicsView* view, QWidget* parent)
    : vorq::BaseWidget(parent)
    , m_view(view)
{
    setFixedSize(vorq::DpiTool::scaleDefault(QSize(232, 32)));
    setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(3, 1, 3, 0);
    row->setAlignment(Qt::AlignHCenter);
    column->addLayout(row);
    // Buttons join the row in the order of these calls, from left to right by default. The text
    // arrives as a QT_TR_NOOP source string, and the class name goes along as its translation
    // context.
    const auto button = [this, row](const char* name, const char* says, void (GraphicsControl::*slot)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        vorq::Accessibility::nameAndTipTranslated(b, staticMetaObject.className(), says);
        // A Tab stop, not a click stop: a click leaves the keyboard on the picture.
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    button("ZoomPlus", QT_TR_NOOP("Zoom in"), &GraphicsControl::onZoomPlus);
    button("ZoomMinus", QT_TR_NOOP("Zoom out"), &GraphicsControl::onZoomMinus);
    button("Reset", QT_TR_NOOP("Actual size"), &GraphicsControl::onReset);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setStyleSheet(QStringLiteral("color:#CCCCCC;"));
    separator->setFixedHeight(vorq::DpiTool::scaleDefault(10));
    separator->setFixedWidth(1);
    row->addWidget(separator);
    button("Rotation", QT_TR_NOOP("Rotate"), &GraphicsControl::onRotate);
    button("SaveAs", QT_TR_NOOP("Save as"), &GraphicsControl::onSaveAs);
}

void GraphicsControl::onZoomPlus()
{
    // Both zoom buttons pass this fixed point, not the position of the click. The pointer is not
    // owned and never reset, so the view must outlive the bar.
    if (m_view)
        m_view->zoomIn(QPoint(-1, -1));
}

void GraphicsControl::onZoomMinus()
{
    if (m_view)
        m_view->zoomOut(QPoint(-1, -1));
}

void GraphicsControl::onRotate()
{
    if (m_view)
        m_view->rotateImage(90);
}

void GraphicsControl::onReset()
{
    if (m_view)
        m_view->resetView();
}

void GraphicsControl::onSaveAs()
{
    // Emitted on the view's behalf, so the bar needs no knowledge of the viewer or of the file
    // shown.
    if (m_view)
        emit m_view->sigSaveAs();
}

} // namespace media
