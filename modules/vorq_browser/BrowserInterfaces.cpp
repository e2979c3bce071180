#include "ICefWebWidget.h"
#include "IBrowserWidget.h"

namespace vorq {

ICefWebWidget::~ICefWebWidget() = default;

IBrowserEngine::~IBrowserEngine() = default;

IBrowserWidget::IBrowserWidget(QWidget* parent, Qt::WindowFlags flags)
    : BaseWidget(parent, flags)
{
}

IBrowserWidget::~IBrowserWidget() = default;

ToolsRequestInfoHandler::ToolsRequestInfoHandler(IToolsRequest* toolsRequest)
    : request(toolsRequest)
{
}

void ToolsRequestInfoHandler::ProcessToolsRequestFunc(const GalleryPhotoData* data)
{
    if (request)
        request->ToolsRequestFunc(data);
}

void ToolsRequestInfoHandler::RefreshPluginUrl(const QString& pluginId, bool renew, int index)
{
    if (request)
        request->RefreshPluginUrl(pluginId, renew, index);
}

} // namespace vorq
