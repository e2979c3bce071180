#include "CapsLockWidget.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace vorq {

namespace {

constexpr int kHintMs = 3000;

} // namespace

CapsLockWidget::CapsLockWidget(QWidget* parent) : BaseWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CapsLockWidget"));
    setWindowTitle(QStringLiteral("CapsLockWidget"));
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_textLabel = new QLabel(tr("CapsLock On"), this);
    m_textLabel->setObjectName(QStringLiteral("capslock_text_label"));
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("status_close_button"));
    m_closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_layout->addWidget(m_textLabel);
    m_layout->addStretch();
    m_layout->addWidget(m_closeButton);
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        m_closedByUser = true;
        emit sigCloseEvent();
        hide();
    });
    adjustForDpi();
}

CapsLockWidget::~CapsLockWidget() = default;

void CapsLockWidget::adjustForDpi()
{
    m_layout->setSpacing(DpiTool::scaleDefault(8));
    m_layout->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(4), DpiTool::scaleDefault(12),
                                 DpiTool::scaleDefault(4));
    m_textLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_closeButton->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    setFixedSize(DpiTool::scaleDefault(QSize(328, 30)));
    BorderUtils::setDefaultShandow(this, 40, 10);
}

CapsWidgetUtils::CapsWidgetUtils(QObject* parent)
    : QObject(parent)
    , m_hideTimer(new QTimer(this))
    , m_capsHint(new CapsLockWidget())
{
    m_hideTimer->setSingleShot(true);
    m_capsHint->hide();
    connect(m_capsHint, &CapsLockWidget::sigCloseEvent, m_hideTimer, &QTimer::stop);
    connect(m_hideTimer, &QTimer::timeout, m_capsHint, &QWidget::hide);
}

CapsWidgetUtils::~CapsWidgetUtils()
{
    if (m_capsHint && !m_capsHint->parent())
        delete m_capsHint;
}

void CapsWidgetUtils::slotCapsLock(bool capsOn)
{
    auto* field = qobject_cast<QWidget*>(sender());
    if (!field || !field->parentWidget() || !m_capsHint)
        return;
    if (!capsOn || m_capsHint->closedByUser()) {
        // Also reported while the form goes: nothing moves then.
        m_capsHint->hide();
        return;
    }
    if (m_capsHint->parentWidget() != field->parentWidget())
        m_capsHint->setParent(field->parentWidget());
    m_capsHint->move(field->mapToParent(QPoint(0, field->height() + DpiTool::scaleDefault(5))));
    m_capsHint->show();
    m_capsHint->raise();
    m_hideTimer->stop();
    m_hideTimer->start(kHintMs);
}

} // namespace vorq
