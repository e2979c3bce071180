/*
 * Builds a small confirmation dialog around an icon and a question that names one account.
 * setUserName() has to be called before the dialog is confirmed, since confirming emits the name
 * set last, or an empty one if none was set. The removal itself is left to the receiver of that
 * signal.
 */
#include "UserDelDlg.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vorq {

UserDeleteWidget::UserDeleteWidget(QWidget* parent) : BaseWidget(parent)
{
    setObjectName(QStringLiteral("UserDeleteWidget"));
    setWindowTitle(QStringLiteral("UserDeleteWidget"));
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setObjectName(QStringLiteral("mainLayout"));
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("iconLabel"));
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    // Puts a widget between two stretches in a row of its own. Rows are appended to the main
    // layout, so the order of the calls is the order from top to bottom.
    auto centred = [this](QWidget* widget, const char* name) {
        auto* row = new QHBoxLayout();
        row->setObjectName(QLatin1String(name));
        row->setSpacing(0);
        row->addStretch();
        row->addWidget(widget);
        row->addStretch();
        m_mainLayout->addLayout(row);
    };
    centred(m_iconLabel, "horizontalLayout");
    centred(m_textLabel, "horizontalLayout_2");
    adjustForDpi();
}

UserDeleteWidget::~UserDeleteWidget() = default;

void UserDeleteWidget::setUserName(const QString& name)
{
    m_userName = name;
    // A name that itself contains %1 stays as it is, because a single arg() call does not look
    // into the text it inserts.
    UiUtils::setPlainText(m_textLabel, tr("sure you want to %1 remove from list?").arg(name));
}

void UserDeleteWidget::adjustForDpi()
{
    m_mainLayout->setSpacing(DpiTool::scaleDefault(20));
    const int margin = DpiTool::scaleDefault(20);
    m_mainLayout->setContentsMargins(margin, margin, margin, margin);
    m_iconLabel->setFixedSize(DpiTool::scaleDefault(QSize(48, 48)));
    m_textLabel->setFixedHeight(DpiTool::scaleDefault(24));
    m_textLabel->setFont(UiUtils::getDefaultFont(14, 50));
    setFixedHeight(DpiTool::scaleDefault(128));
}

UserDelDlg::UserDelDlg(QWidget* parent) : DialogBase(false, parent, true)
{
    setObjectName(QStringLiteral("UserDelDlg"));
    setWindowTitle(QStringLiteral("UserDelDlg"));
    setTitleName(tr("delete user"), 14);
    m_content = new UserDeleteWidget(this);
    addContentWidget(m_content);
    addBottomBar(ConfirmCancelButtons);
    setFixedSize(DpiTool::scaleDefault(QSize(420, 220)));
}

UserDelDlg::~UserDelDlg() = default;

// Sets the name to report and the name in the question together, so the agent confirms the account
// that is then emitted.
void UserDelDlg::setUserName(const QString& name)
{
    m_userName = name;
    m_content->setUserName(name);
}

// Reports the name first and closes afterwards, so the receiver runs while the dialog is still
// open.
void UserDelDlg::confirmAction()
{
    emit sigConfirmAction(m_userName);
    close();
}

} // namespace vorq
