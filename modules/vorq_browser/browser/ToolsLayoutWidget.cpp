#include "ToolsLayoutWidget.h"
#include "vorq_browser/browser/BrowserServices.h"

#include "GalleryWidget.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/PluginService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>

namespace vorq {

namespace {

const char defaultIcon[] = ":/svg/tools/waiter_manage.svg";

struct CommonTool
{
    const char* title;
    const char* icon;
    // Host below the home domain, and path.
    const char* host;
    const char* path;
    bool inReducedList;
};

const CommonTool commonTools[] = {
    {QT_TRANSLATE_NOOP("vorq::ToolsLayoutWidget", "waiter manage"), ":/svg/tools/waiter_manage.svg", "waiter", "/",
     true},
    {QT_TRANSLATE_NOOP("vorq::ToolsLayoutWidget", "shop manage"), ":/svg/tools/shop_manage.svg", "shop", "/", true},
    {QT_TRANSLATE_NOOP("vorq::ToolsLayoutWidget", "help center"), ":/svg/tools/help_center.svg", "help",
     "/venderportal/index.html", true},
    {QT_TRANSLATE_NOOP("vorq::ToolsLayoutWidget", "support center"), ":/svg/tools/support_center.svg", "im",
     "/static/link.html", false},
    {QT_TRANSLATE_NOOP("vorq::ToolsLayoutWidget", "Lumio"), ":/svg/tools/Lumio.svg", "bot",
     "/bot?venderId=0&entry=workbench", false},
    {QT_TRANSLATE_NOOP("vorq::ToolsLayoutWidget", "study center"), ":/svg/tools/study_center.svg", "learn", "/", true},
    {QT_TRANSLATE_NOOP("vorq::ToolsLayoutWidget", "rule center"), ":/svg/tools/rule_center.svg", "rule",
     "/rule/index.action", true},
    {QT_TRANSLATE_NOOP("vorq::ToolsLayoutWidget", "parvu station"), ":/svg/tools/parvu_station.svg", "parvu", "/",
     true},
};

// Every tile opens with the default mode until its menu says otherwise.
GalleryPhotoData tile(const QString& icon, const QString& name, const QString& pluginId, const QString& url,
                      int toolType, ToolsShowPosition position, int openWay)
{
    GalleryPhotoData data;
    data.svgIcon = icon;
    data.name = name;
    data.pluginId = pluginId;
    data.url = url;
    data.toolType = toolType;
    data.showPosition = position;
    data.openWay = openWay;
    data.openMode = 0;
    return data;
}

} // namespace

ToolsLayoutWidget::ToolsLayoutWidget(QWidget* parent, ToolsRequestInfoHandler* handler, ToolsShowPosition position)
    : QWidget(parent)
    , m_requestHandler(handler)
    , m_showPosition(position)
    , m_weakFlag(std::make_shared<WeakFlag>())
{
    initUi();
    initForDpi();
    loadPluginList();
    initWaiterRealTypeObserver();
    connect(m_refreshButton, &PushButton::clicked, this, &ToolsLayoutWidget::slotRefreshPlugin);
}

ToolsLayoutWidget::~ToolsLayoutWidget()
{
    m_weakFlag.reset();
    if (m_pluginListObserver) {
        if (std::shared_ptr<PluginService> plugins = pluginService())
            plugins->removePluginListObserver(m_pluginListObserver);
        m_pluginListObserver = nullptr;
    }
    if (m_waiterTypeObserver) {
        if (std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService())
            waiter->removeWaiterRealTypeObserver(m_waiterTypeObserver);
        m_waiterTypeObserver = nullptr;
    }
}

bool ToolsLayoutWidget::IsReducedType(int realType)
{
    return realType == 22 || realType == 2 || realType == 3;
}

QList<GalleryPhotoData> ToolsLayoutWidget::CommonTools(bool reduced, ToolsShowPosition position)
{
    const QString domain = QString::fromStdString(VORQCore::shareInstance()->getCoreConfig().homeDomain).trimmed();
    QList<GalleryPhotoData> tiles;
    for (const CommonTool& tool : commonTools) {
        if (reduced && !tool.inReducedList)
            continue;
        const QString page =
            QStringLiteral("https://%1.%2%3").arg(QLatin1String(tool.host), domain, QLatin1String(tool.path));
        tiles.append(tile(QLatin1String(tool.icon), QCoreApplication::translate("vorq::ToolsLayoutWidget", tool.title),
                          QString(), page, 0, position, 1));
    }
    return tiles;
}

void ToolsLayoutWidget::initUi()
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(DpiTool::scaleDefault(25), DpiTool::scaleDefault(25), DpiTool::scaleDefault(1),
                                     DpiTool::scaleDefault(25));

    m_pluginTitleRow = new QHBoxLayout;
    m_pluginTitleLabel = new Label(this);
    m_pluginTitleRow->addWidget(m_pluginTitleLabel);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(DpiTool::scaleDefault(20), 0, 0, 0);
    m_refreshButton = new PushButton(this);
    m_refreshButton->setObjectName(QStringLiteral("toolsPluginRefresh"));
    m_refreshButton->setIcon(QIcon(QStringLiteral(":/svg/tools/refresh.svg")));
    m_refreshButton->setFlat(true);
    Accessibility::nameAndTipTranslated(m_refreshButton, staticMetaObject.className(), QT_TR_NOOP("Refresh the plug-ins"));
    buttonRow->addWidget(m_refreshButton);
    m_pluginTitleRow->addLayout(buttonRow);
    m_pluginTitleRow->addStretch();

    m_commonTitleRow = new QHBoxLayout;
    m_commonTitleRow->setContentsMargins(0, 0, 0, 0);
    m_commonTitleLabel = new Label(this);
    m_commonTitleRow->addWidget(m_commonTitleLabel);
    m_commonTitleRow->addStretch();

    m_pluginGalleryRow = new QHBoxLayout;
    m_pluginGalleryRow->setContentsMargins(0, 0, 0, 0);
    m_commonGalleryRow = new QHBoxLayout;
    loadCommonTools(IsReducedType(VORQCore::shareInstance()->getRealType()));
    m_commonGalleryRow->setContentsMargins(0, 0, 0, 0);

    m_mainLayout->addLayout(m_pluginTitleRow);
    m_mainLayout->addLayout(m_pluginGalleryRow);
    m_mainLayout->addLayout(m_commonTitleRow);
    m_mainLayout->addLayout(m_commonGalleryRow);
    m_mainLayout->addStretch();
    adjustForLanguage();
}

void ToolsLayoutWidget::initForDpi()
{
    const QFont font = UiUtils::getDefaultFont(14, 50);
    for (Label* title : {m_pluginTitleLabel, m_commonTitleLabel}) {
        title->setFont(font);
        title->setFixedHeight(DpiTool::scaleDefault(20));
    }
    m_refreshButton->setFixedSize(DpiTool::scaleDefault(QSize(18, 18)));
    m_refreshButton->setIconSize(DpiTool::scaleDefault(QSize(18, 18)));
}

void ToolsLayoutWidget::adjustForDpi()
{
    initForDpi();
}

void ToolsLayoutWidget::adjustForLanguage()
{
    m_pluginTitleLabel->setText(tr("plugin tools"));
    m_commonTitleLabel->setText(tr("common tools"));
    // The common tools were named in the language of their making: a switch names them
    // anew (Qt tells a change for each translator swapped; only the first renames).
    if (m_commonGallery && !m_commonGallery->Tiles().isEmpty()) {
        const QList<GalleryPhotoData> tools = CommonTools(m_reducedTools, m_showPosition);
        if (tools.value(0).name != m_commonGallery->Tiles().first()->ToPhotoData().name)
            m_commonGallery->SetPhotos(tools);
    }
}

void ToolsLayoutWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        adjustForLanguage();
        return;
    }
    QWidget::changeEvent(event);
}

GalleryWidget* ToolsLayoutWidget::makeGallery(const QString& name, const char* title)
{
    auto* gallery = new GalleryWidget(this, name);
    // A reader hears the row by the title drawn above it.
    Accessibility::nameTranslated(gallery, staticMetaObject.className(), title);
    gallery->SetToolsHandler(m_requestHandler);
    connect(gallery, &GalleryWidget::sigToolsResize, this, &ToolsLayoutWidget::slotResizeGalleryTools);
    return gallery;
}

void ToolsLayoutWidget::loadCommonTools(bool reduced)
{
    if (!m_commonGallery)
        m_commonGallery = makeGallery(QStringLiteral("CommonTools"), QT_TR_NOOP("common tools"));
    m_reducedTools = reduced;
    m_commonGallery->SetPhotos(CommonTools(reduced, m_showPosition));
    m_commonGalleryRow->addWidget(m_commonGallery);
}

QList<GalleryPhotoData> ToolsLayoutWidget::PluginTiles(const QVector<QPluginInfo*>& plugins,
                                                       ToolsShowPosition position, const CoreConfig& config)
{
    QList<GalleryPhotoData> tiles;
    for (const QPluginInfo* plugin : plugins) {
        // The logo folder itself names no logo.
        const bool noLogo = plugin->logo.isEmpty() || plugin->logo.endsWith(QLatin1String("plugin/logos"));
        GalleryPhotoData entry = tile(noLogo ? QLatin1String(defaultIcon) : QString(), plugin->name, plugin->pluginID,
                                      plugin->url, plugin->pluginType, position, plugin->position);
        if (!noLogo)
            entry.logoPath = plugin->logo;
        tiles.append(entry);
    }
    if (config.debugPluginSwitch == "true") {
        tiles.append(tile(QLatin1String(defaultIcon), QStringLiteral("测试插件"), QString::fromStdString(config.debugPluginId),
                          QString::fromStdString(config.debugPluginUrl), 9, position, 2));
    }
    return tiles;
}

void ToolsLayoutWidget::loadPluginTools(const QVector<QPluginInfo*>& plugins)
{
    if (!m_pluginGallery)
        m_pluginGallery = makeGallery(QStringLiteral("PluginTools"), QT_TR_NOOP("plugin tools"));
    m_pluginGallery->SetPhotos(PluginTiles(plugins, m_showPosition, VORQCore::shareInstance()->getCoreConfig()));
    m_pluginGalleryRow->addWidget(m_pluginGallery);
    qDeleteAll(plugins);
}

void ToolsLayoutWidget::loadPluginList()
{
    if (std::shared_ptr<PluginService> plugins = pluginService()) {
        std::weak_ptr<WeakFlag> alive = m_weakFlag;
        plugins->loadAllPlugins([this, alive](const QVector<QPluginInfo*>& received) {
            if (alive.expired())
                qDeleteAll(received);
            else
                loadPluginTools(received);
        });
    }
    addPluginListObserver();
}

void ToolsLayoutWidget::addPluginListObserver()
{
    std::shared_ptr<PluginService> plugins = pluginService();
    if (!plugins)
        return;
    if (m_pluginListObserver)
        plugins->removePluginListObserver(m_pluginListObserver);
    std::weak_ptr<WeakFlag> alive = m_weakFlag;
    m_pluginListObserver = new QPluginListObserver;
    m_pluginListObserver->pluginListChanged = [this, alive](const QVector<QPluginInfo*>& received) {
        if (alive.expired())
            qDeleteAll(received);
        else
            loadPluginTools(received);
    };
    plugins->addPluginListObserver(m_pluginListObserver);
}

void ToolsLayoutWidget::initWaiterRealTypeObserver()
{
    std::shared_ptr<WaiterService> waiter = VORQCore::shareInstance()->waiterService();
    if (!waiter)
        return;
    if (m_waiterTypeObserver)
        waiter->removeWaiterRealTypeObserver(m_waiterTypeObserver);
    std::weak_ptr<WeakFlag> alive = m_weakFlag;
    m_waiterTypeObserver = new WaiterTypeObserver;
    // The core's answer decides, not the value told; a full type keeps the tiles shown.
    m_waiterTypeObserver->onRealTypeChanged = [this, alive](int) {
        if (!alive.expired() && IsReducedType(VORQCore::shareInstance()->getRealType()))
            loadCommonTools(true);
    };
    waiter->addWaiterRealTypeObserver(m_waiterTypeObserver);
}

void ToolsLayoutWidget::slotRefreshPlugin()
{
    if (std::shared_ptr<PluginService> plugins = pluginService())
        plugins->refreshPlugins();
}

void ToolsLayoutWidget::slotResizeGalleryTools(const QString&, int)
{
    if (!m_pluginGallery || !m_commonGallery)
        return;
    const int commonHeight = m_commonGallery->GetContentHeight();
    if (height() > 2 * commonHeight)
        m_pluginGallery->setFixedHeight(height() - commonHeight);
}

} // namespace vorq
