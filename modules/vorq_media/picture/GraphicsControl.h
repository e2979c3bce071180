#pragma once

#include "vorq_media_export.h"

#include "vorq_ui_base/BaseWidget.h"

namespace media {

class GraphicsView;

// The bar at the bottom of the picture: zoom in, zoom out, reset, rotate and save as.
// It never takes the focus, so the viewer keeps its keys.
class VORQ_MEDIA_EXPORT GraphicsControl : public vorq::BaseWidget
{
    Q_OBJECT
public:
    GraphicsControl(GraphicsView* view, QWidget* parent);

private slots:
    void onZoomPlus();
    void onZoomMinus();
    void onRotate();
    void onReset();
    void onSaveAs();

private:
    GraphicsView* m_view;
};

} // namespace media
