/*
 * Builds the scroll area and the still empty content widget of a popup page; the caller fills the
 * content and then sets it on the area itself.
 */
#include "SearchPageScroll.h"

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"

#include <QScrollArea>

namespace vorq {

QScrollArea* SearchPageScroll::make(QWidget* parent, int contentHeight, BaseWidget*& content)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName("scrollArea");
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet("QScrollArea{border:none;background:transparent;}");
    scroll->viewport()->setAutoFillBackground(false);
    content = new BaseWidget(scroll);
    content->setObjectName("ScrollAreaWidgetContents");
    // A starting size only: once set, the content is resized with the viewport.
    content->setGeometry(0, 0, DpiTool::scaleDefault(400), DpiTool::scaleDefault(contentHeight));
    return scroll;
}

} // namespace vorq
