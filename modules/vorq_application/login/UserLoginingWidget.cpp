/*
 * Shows that a login is running and passes a click on the cancel button on as a signal. Each login
 * has to begin with startLogining() and not with a plain show(), as that call locks the button and
 * starts the timer that unlocks it. Ending the login and hiding the widget are left to the owner.
 */
#include "UserLoginingWidget.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

namespace {

constexpr int kCancelArmMs = 200;

} // namespace

UserLoginingWidget::UserLoginingWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UserLoginingWidget"));
    setWindowTitle(QStringLiteral("UserLoginingWidget"));
    resize(400, 300);
    m_loading = new LoadingWidget(this, 50, 12);
    m_loading->setFixedSize(DpiTool::scaleDefault(QSize(50, 50)));
    m_loading->showLoading(100);
    m_cancelButton = new PushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("loginCancleBtn"));
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_loading, 0, Qt::AlignCenter);
    m_layout->addWidget(m_cancelButton, 0, Qt::AlignCenter);
    connect(m_cancelButton, &QPushButton::clicked, this, &UserLoginingWidget::sigCancleLogin);
    m_armTimer = new QTimer(this);
    m_armTimer->setSingleShot(true);
    m_armTimer->setInterval(kCancelArmMs);
    // The button is the context object, so the connection ends with the button the lambda touches.
    connect(m_armTimer, &QTimer::timeout, m_cancelButton, [this] { m_cancelButton->setEnabled(true); });
    adjustForDpi();
}

UserLoginingWidget::~UserLoginingWidget() = default;

// Locks the button before the widget appears, so it cannot be clicked in between. start() restarts
// a running timer: a second login 150 ms after the first unlocks the button at 350 ms, not at 200.
void UserLoginingWidget::startLogining()
{
    m_cancelButton->setEnabled(false);
    show();
    m_armTimer->start();
}

void UserLoginingWidget::adjustForDpi()
{
    m_cancelButton->setFont(UiUtils::getDefaultFont(14, 50));
    m_cancelButton->setFixedSize(DpiTool::scaleDefault(QSize(324, 32)));
    m_layout->setSpacing(DpiTool::scaleDefault(95));
    m_layout->setContentsMargins(0, 0, 0, DpiTool::scaleDefault(41));
}

} // namespace vorq
