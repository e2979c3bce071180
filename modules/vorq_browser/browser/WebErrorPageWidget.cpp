#include "WebErrorPageWidget.h"

#include "vorq_cef_common/CefCommon.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int gap = 8;

// The help pages live on the documentation host of the home domain.
QString helpPageUrl()
{
    const QString domain = CefCommon::Instance()->GetCefSetting().GetHomeDomain();
    return domain.isEmpty() ? QString() : QStringLiteral("https://help.%1/").arg(domain);
}

} // namespace

WebErrorPageWidget::WebErrorPageWidget(QWidget* parent)
    : BaseWidget(parent)
{
    setCursor(Qt::ArrowCursor);
    const QFont font = UiUtils::getDefaultFont(14, 50);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);

    m_iconLabel = new Label(this);
    m_iconLabel->setObjectName(QStringLiteral("webErrorIcon"));
    m_iconLabel->setAlignment(Qt::AlignCenter);
    auto* iconRow = new QHBoxLayout;
    iconRow->setContentsMargins(0, 0, 0, 0);
    iconRow->addStretch();
    iconRow->addWidget(m_iconLabel);
    iconRow->addStretch();

    m_errorTextLabel = new Label(this);
    m_errorTextLabel->setObjectName(QStringLiteral("webErrorTips"));
    m_errorTextLabel->setAlignment(Qt::AlignCenter);
    m_errorTextLabel->setFont(font);

    m_addressLabel = new Label(this);
    m_addressLabel->setObjectName(QStringLiteral("webErrorTips"));
    m_addressLabel->setWordWrap(false);
    m_addressLabel->setAlignment(Qt::AlignCenter);
    m_addressLabel->setFont(font);

    m_helpLinkLabel = new Label(this);
    m_helpLinkLabel->setObjectName(QStringLiteral("webErrorWebUrl"));
    m_helpLinkLabel->setTextFormat(Qt::RichText);
    m_helpLinkLabel->setOpenExternalLinks(true);
    // Tab reaches the link and Return opens it, as its click does.
    m_helpLinkLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_helpLinkLabel->setAlignment(Qt::AlignCenter);
    m_helpLinkLabel->setFont(font);
    m_helpLinkLabel->setText(QStringLiteral("<a style='text-decoration: none' href = %1>%2")
                                 .arg(helpPageUrl(), tr("How to fix it")));

    m_refreshButton = new PushButton(tr("refresh"), this);
    m_refreshButton->setObjectName(QStringLiteral("WebErrorRefreshZaved"));
    m_refreshButton->setFont(UiUtils::getDefaultFont(12, 50));
    connect(m_refreshButton, &PushButton::clicked, this, &WebErrorPageWidget::SlotRefresh);

    for (int i = 0; i < 4; ++i)
        m_gaps.append(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_mainLayout->addStretch();
    m_mainLayout->addLayout(iconRow);
    m_mainLayout->addItem(m_gaps[0]);
    m_mainLayout->addWidget(m_errorTextLabel);
    m_mainLayout->addItem(m_gaps[1]);
    m_mainLayout->addWidget(m_addressLabel, 0, Qt::AlignHCenter);
    m_mainLayout->addItem(m_gaps[2]);
    m_mainLayout->addWidget(m_helpLinkLabel);
    m_mainLayout->addItem(m_gaps[3]);
    m_mainLayout->addWidget(m_refreshButton, 0, Qt::AlignHCenter);
    m_mainLayout->addStretch();
    adjustForDpi();
}

void WebErrorPageWidget::SetErrorInfo(CefLoadError, const QString& errorText, const QString& failedUrl)
{
    m_errorTextLabel->setText(errorText);
    const QString address = QStringLiteral("URL: ") + failedUrl;
    m_addressLabel->setText(UiUtils::getElidedText(address, UiUtils::getDefaultFont(14, 50), Qt::ElideRight,
                                                   DpiTool::scaleDefault(AddressWidth)));
    m_addressLabel->setToolTip(UiUtils::plainToolTip(address));
}

void WebErrorPageWidget::adjustForDpi()
{
    m_mainLayout->setSpacing(0);
    m_iconLabel->setFixedSize(DpiTool::scaleDefault(QSize(87, 66)));
    m_refreshButton->setFixedSize(DpiTool::scaleDefault(QSize(54, 26)));
    for (QSpacerItem* spacer : m_gaps)
        spacer->changeSize(0, DpiTool::scaleDefault(gap), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_mainLayout->invalidate();
}

void WebErrorPageWidget::SlotRefresh()
{
    emit SigRefresh();
}

} // namespace vorq
