#include "PhoneSmsGuideDialog.h"

#include "vorq_browser/VORQBrowser.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace vorq {

namespace {

PhoneSmsGuideDialog*& openGuide()
{
    static PhoneSmsGuideDialog* guide = nullptr;
    return guide;
}

int& lastGuideType()
{
    static int type = 1;
    return type;
}

} // namespace

bool isServiceGuideCode(int code)
{
    switch (code) {
    case 226006:
    case 226012:
    case 226013:
    case 226015:
    case 226021:
    case 226022:
    case 226023:
    case 226024:
        return true;
    default:
        return false;
    }
}

void PhoneSmsGuideDialog::showDialog(int type, QWidget* parent)
{
    closeDialog();
    lastGuideType() = type;
    auto* guide = new PhoneSmsGuideDialog(parent);
    openGuide() = guide;
    guide->setAttribute(Qt::WA_DeleteOnClose);
    guide->show();
}

void PhoneSmsGuideDialog::closeDialog()
{
    PhoneSmsGuideDialog* guide = openGuide();
    openGuide() = nullptr;
    if (guide)
        guide->close();
}

PhoneSmsGuideDialog* PhoneSmsGuideDialog::instance()
{
    return openGuide();
}

int PhoneSmsGuideDialog::guideType()
{
    return lastGuideType();
}

QString PhoneSmsGuideDialog::pageUrl(int type)
{
    const char* path = type == 1 ? "/mall/mallTelephoneUserIndex" : type == 2 ? "/mall/mallSmsUserIndex" : nullptr;
    auto core = VORQCore::shareInstance();
    if (!path || !core)
        return QString();
    return QString::fromStdString(core->getCoreConfig().serviceMallUrl) + QLatin1String(path);
}

PhoneSmsGuideDialog::PhoneSmsGuideDialog(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PhoneSmsGuideDialog"));
    if (BorderUtils::takeTranslucency(this))
        BorderUtils::setDefaultShandow(this, 40, 10, false);
    initUi();
}

PhoneSmsGuideDialog::~PhoneSmsGuideDialog()
{
    if (openGuide() == this)
        openGuide() = nullptr;
}

void PhoneSmsGuideDialog::initUi()
{
    const QSize size = DpiTool::scaleDefault(QSize(504, 320));
    setFixedSize(size);
    auto* background = new Label(this);
    background->setFixedSize(size);
    background->setMargin(2);
    background->setPixmap(QPixmap(QStringLiteral(":/png/phone/openGuide.png")).scaled(size));
    // The words lie over the picture, so that they speak the program's language.
    auto* words = new QVBoxLayout(background);
    words->setSpacing(DpiTool::scaleDefault(16));
    words->setContentsMargins(DpiTool::scaleDefault(24), DpiTool::scaleDefault(72), DpiTool::scaleDefault(24), 0);
    auto* title = new QLabel(tr("Phone and SMS services"), background);
    title->setObjectName(QStringLiteral("GuideTitle"));
    title->setFont(UiUtils::getDefaultFont(22, 50));
    title->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(tr("Open the service to call and text your customers"), background);
    text->setObjectName(QStringLiteral("GuideText"));
    text->setFont(UiUtils::getDefaultFont(14, 50));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    words->addWidget(title);
    words->addWidget(text);
    words->addStretch();
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addSpacing(DpiTool::scaleDefault(10));
    auto* top = new QHBoxLayout;
    top->addStretch();
    auto* close = new PushButton(this);
    close->setObjectName(QStringLiteral("closeGuideBtn"));
    close->setToolTip(tr("Close"));
    close->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    top->addWidget(close);
    top->addSpacing(DpiTool::scaleDefault(14));
    m_layout->addLayout(top);
    m_layout->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* activate = new PushButton(tr("activate now"), this);
    activate->setObjectName(QStringLiteral("PhoneOpenGuideZaved"));
    activate->setFixedSize(DpiTool::scaleDefault(QSize(324, 32)));
    activate->setFont(UiUtils::getDefaultFont(14, 50));
    bottom->addWidget(activate);
    bottom->addStretch();
    m_layout->addLayout(bottom);
    m_layout->addSpacing(DpiTool::scaleDefault(26));
    connect(close, &QPushButton::clicked, this, [] { closeDialog(); });
    connect(activate, &QPushButton::clicked, this, &PhoneSmsGuideDialog::slotPhoneOpenGuide);
}

void PhoneSmsGuideDialog::slotPhoneOpenGuide()
{
    const QString url = pageUrl(lastGuideType());
    if (!url.isEmpty()) {
        if (VORQBrowser* browser = VORQBrowser::Instance())
            browser->OpenOutSideUrl(url, true);
    }
    closeDialog();
}

void PhoneSmsGuideDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        m_dragging = true;
    }
    QDialog::mousePressEvent(event);
}

void PhoneSmsGuideDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPos() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

} // namespace vorq
