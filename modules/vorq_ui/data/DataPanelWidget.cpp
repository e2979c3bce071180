#include "DataPanelWidget.h"

#include "vorq_base/Logger.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/webPage/LeftbarCommonPanel.h"
#include "vorq_ui_base/DpiTool.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace vorq {

namespace {

QString& merchantToolsOrigin()
{
    static QString origin = QStringLiteral("https://sz.zorvan.com");
    return origin;
}

} // namespace

const char DataPanelWidget::kViewName[] = "data_frame_browser";

DataPanelWidget::DataPanelWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

DataPanelWidget::~DataPanelWidget()
{
    LeftbarCommonPanel::releaseViewName(m_browser, QString::fromLatin1(kViewName));
}

QString DataPanelWidget::pageUrl(const CoreConfig& config)
{
    if (!config.dataCenterUrl.empty())
        return QString::fromStdString(config.dataCenterUrl);
    QUrl page(merchantToolsOrigin());
    page.setPath(QStringLiteral("/shoptags/groupChatManage/index.html"));
    page.setQuery(QStringLiteral("menu=workbench_data"));
    return page.toString(QUrl::FullyEncoded);
}

void DataPanelWidget::setMerchantToolsUrl(const QString& origin)
{
    merchantToolsOrigin() = origin;
}

void DataPanelWidget::init(bool passportLogin)
{
    LOG_INFO("vorq::DataPanelWidget::init enter");
    initUi(passportLogin);
}

void DataPanelWidget::initUi(bool passportLogin)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    const int margin = DpiTool::scaleDefault(1);
    m_mainLayout->setContentsMargins(margin, margin, margin, margin);
    m_pageLayout = new QHBoxLayout;
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_browser = LeftbarCommonPanel::createBarePage(this);
    if (!m_browser)
        return;
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    const QString url = pageUrl(core ? core->getCoreConfig() : CoreConfig());
    LeftbarCommonPanel::openBarePage(m_browser, url, QString::fromLatin1(kViewName), passportLogin, m_alive);
    m_pageLayout->addWidget(m_browser);
    m_mainLayout->addLayout(m_pageLayout);
}

void DataPanelWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        return;
    BaseWidget::changeEvent(event);
}

} // namespace vorq
