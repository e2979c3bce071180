#pragma once

#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser_export.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QList>
#include <QVector>
#include <QWidget>

#include <memory>

class CoreConfig;
class GalleryPhotoData;
class QHBoxLayout;
class QPluginInfo;
class QPluginListObserver;
class QVBoxLayout;
class WaiterTypeObserver;
class WeakFlag;

namespace vorq {

class GalleryWidget;
class Label;
class PushButton;

// The panel a web widget shows for "DefaultToolsWidget": the merchant's plug-ins from
// the plug-in service (with a refresh button) over the fixed common tools, each a tile
// whose click reaches the tools handler.
class VORQ_BROWSER_EXPORT ToolsLayoutWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // The handler is not owned.
    ToolsLayoutWidget(QWidget* parent, ToolsRequestInfoHandler* handler, ToolsShowPosition position);
    ~ToolsLayoutWidget() override;

    // The common tools in gallery order; the reduced list for agents of types 22, 2 and 3.
    static QList<GalleryPhotoData> CommonTools(bool reduced, ToolsShowPosition position);
    static bool IsReducedType(int realType);
    // The plug-ins' tiles, then the debug plug-in's when the configuration turns it on.
    static QList<GalleryPhotoData> PluginTiles(const QVector<QPluginInfo*>& plugins, ToolsShowPosition position,
                                               const CoreConfig& config);

    GalleryWidget* PluginGallery() const { return m_pluginGallery; }
    GalleryWidget* CommonGallery() const { return m_commonGallery; }

public slots:
    void slotResizeGalleryTools(const QString& toolsName, int height);
    void slotRefreshPlugin();

protected:
    void adjustForDpi() override;
    void changeEvent(QEvent* event) override;

private:
    void initUi();
    void initForDpi();
    void adjustForLanguage();
    void loadPluginList();
    void addPluginListObserver();
    void initWaiterRealTypeObserver();
    void loadCommonTools(bool reduced);
    void loadPluginTools(const QVector<QPluginInfo*>& plugins);
    GalleryWidget* makeGallery(const QString& name, const char* title);

    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_pluginTitleRow = nullptr;
    QHBoxLayout* m_pluginGalleryRow = nullptr;
    QHBoxLayout* m_commonTitleRow = nullptr;
    QHBoxLayout* m_commonGalleryRow = nullptr;
    Label* m_pluginTitleLabel = nullptr;
    Label* m_commonTitleLabel = nullptr;
    PushButton* m_refreshButton = nullptr;
    GalleryWidget* m_pluginGallery = nullptr;
    GalleryWidget* m_commonGallery = nullptr;
    // Whether the common tools shown are the reduced list.
    bool m_reducedTools = false;
    ToolsRequestInfoHandler* m_requestHandler;
    ToolsShowPosition m_showPosition;
    std::shared_ptr<WeakFlag> m_weakFlag;
    QPluginListObserver* m_pluginListObserver = nullptr;
    // Owned by the waiter service once registered.
    WaiterTypeObserver* m_waiterTypeObserver = nullptr;
};

} // namespace vorq
