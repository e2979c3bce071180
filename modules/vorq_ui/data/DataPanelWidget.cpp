/*
 * Chooses the address of the data page and has the inherited panel load it, swallowing
 * language-change events on the way.
 */
#include "DataPanelWidget.h"

#include "vorq_base/Logger.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"

#include <QEvent>
#include <QUrl>

namespace vorq {

namespace {

// A function-local static returned by reference, so the setter writes the same string that pageUrl
// reads.
QString& merchantToolsOrigin()
{
    static QString origin = QStringLiteral("https://sz.zorvan.com");
    return origin;
}

} // namespace

const char DataPanelWidget::kViewName[] = "data_frame_browser";

DataPanelWidget::DataPanelWidget(QWidget* parent)
    : LeftbarCommonPanel(QString::fromLatin1(kViewName), parent)
{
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
    // Takes effect at the next pageUrl call; a page already opened by init keeps its address.
    merchantToolsOrigin() = origin;
}

void DataPanelWidget::init(bool passportLogin)
{
    LOG_INFO("vorq::DataPanelWidget::init enter");
    LeftbarCommonPanel::init(passportLogin, pageUrl(fromCore<&VORQCore::getCoreConfig>()));
}

void DataPanelWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        return;
    BaseWidget::changeEvent(event);
}

} // namespace vorq
