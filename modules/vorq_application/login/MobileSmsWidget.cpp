/*
 * Runs the request cycle for an SMS code. A click on the button locks it, starts a repeating timer
 * and emits the trimmed phone number; each tick then rewrites the button text until the count
 * passes zero and the button returns to its first state. The sending itself is left to whoever
 * receives the signal. Errors appear in a label that floats over the widget, outside its layouts,
 * and an edit of either field hides it again.
 */
#include "MobileSmsWidget.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace vorq {

namespace {

constexpr int kCountdownSeconds = 60;

} // namespace

MobileSmsWidget::MobileSmsWidget(QWidget* parent) : QWidget(parent), m_timer(new QTimer())
{
    setObjectName(QStringLiteral("MobileSmsWidget"));
    setWindowTitle(QStringLiteral("MobileSmsWidget"));
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setObjectName(QStringLiteral("mainLayout"));
    m_mobileEdit = new LineEdit(this);
    m_mobileEdit->setObjectName(QStringLiteral("mobileEdit"));
    m_mobileEdit->setEnabled(false);
    m_mobileEdit->setPlaceholderText(tr("Please enter mobile number"));
    m_codeEdit = new LineEdit(this);
    m_codeEdit->setObjectName(QStringLiteral("codeEdit"));
    m_codeButton = new QPushButton(tr("Get verification code"), this);
    m_codeButton->setObjectName(QStringLiteral("codeButton"));
    m_codeButton->setProperty("verifyStatus", false);
    auto* codeRow = new QHBoxLayout();
    codeRow->setObjectName(QStringLiteral("horizontalLayout"));
    codeRow->setSpacing(0);
    codeRow->addWidget(m_codeEdit);
    codeRow->addWidget(m_codeButton);
    m_mainLayout->addWidget(m_mobileEdit);
    m_mainLayout->addLayout(codeRow);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("loginErrorLabel"));
    m_errorLabel->hide();

    connect(m_timer, &QTimer::timeout, this, &MobileSmsWidget::tick);
    connect(m_codeButton, &QPushButton::clicked, this, &MobileSmsWidget::requestCode);
    connect(m_mobileEdit, &QLineEdit::textChanged, this, &MobileSmsWidget::edited);
    connect(m_codeEdit, &QLineEdit::textChanged, this, &MobileSmsWidget::edited);
    adjustForDpi();
}

MobileSmsWidget::~MobileSmsWidget()
{
    // The timer was created without a parent, so the widget has to delete it itself.
    m_timer->stop();
    delete m_timer;
}

// setText() fires textChanged even on the disabled field, so a different number also runs through
// edited() and hides an error left from before; setting the same number again emits nothing.
void MobileSmsWidget::setPhone(const QString& phone)
{
    m_mobileEdit->setText(phone);
    m_mobileEdit->setEnabled(false);
}

QString MobileSmsWidget::phone() const
{
    return m_mobileEdit->text().trimmed();
}

QString MobileSmsWidget::code() const
{
    return m_codeEdit->text().trimmed();
}

void MobileSmsWidget::reset()
{
    resetButton();
    m_mobileEdit->clear();
    m_codeEdit->clear();
}

// Shared by reset() and by the end of the count. A changed dynamic property does not restyle a
// widget by itself, hence updateStyle() after it.
void MobileSmsWidget::resetButton()
{
    m_codeButton->setEnabled(true);
    m_codeButton->setText(tr("Get verification code"));
    m_codeButton->setProperty("verifyStatus", false);
    UiUtils::updateStyle(m_codeButton);
    if (m_timer->isActive())
        m_timer->stop();
    m_secondsLeft = kCountdownSeconds;
}

// The button is locked and the timer runs before the signal goes out, so a receiver that fails at
// once can call resetButton() and is not overruled afterwards.
void MobileSmsWidget::requestCode()
{
    m_secondsLeft = kCountdownSeconds;
    m_codeButton->setText(tr("Get after %1s").arg(m_secondsLeft));
    m_codeButton->setEnabled(false);
    m_codeButton->setProperty("verifyStatus", true);
    UiUtils::updateStyle(m_codeButton);
    m_timer->start(m_tickMs);
    m_codeEdit->setFocus();
    emit sigGetSMSCode(m_mobileEdit->text().trimmed());
}

// The first tick turns 60 into 59. Zero is still shown for one tick, and the next one brings -1
// and gives the button back.
void MobileSmsWidget::tick()
{
    --m_secondsLeft;
    if (m_secondsLeft < 0)
        resetButton();
    else
        m_codeButton->setText(tr("Get after %1s").arg(m_secondsLeft));
}

void MobileSmsWidget::edited()
{
    m_codeButton->setEnabled(true);
    m_errorLabel->hide();
    m_codeEdit->setProperty("errorStatus", false);
    UiUtils::updateStyle(m_codeEdit);
}

void MobileSmsWidget::showError(const QString& text)
{
    // The position is worked out on each call because the layout may have moved the code field:
    // just under its lower edge, in this widget's coordinates.
    m_errorLabel->move(m_codeEdit->mapTo(this, QPoint(4, m_codeEdit->height())));
    m_errorLabel->show();
    m_errorLabel->raise();
    UiUtils::setPlainText(m_errorLabel, text);
    m_codeEdit->setProperty("errorStatus", true);
    UiUtils::updateStyle(m_codeEdit);
}

// Leaves the button and a running count as they are.
void MobileSmsWidget::clearError()
{
    m_errorLabel->hide();
    m_codeEdit->setProperty("errorStatus", false);
    UiUtils::updateStyle(m_codeEdit);
}

void MobileSmsWidget::focusCode()
{
    m_codeEdit->setFocus();
}

void MobileSmsWidget::adjustForDpi()
{
    m_mainLayout->setSpacing(DpiTool::scaleDefault(8));
    // The bottom margin of 24 keeps room for the error label, which is 16 high and has no place in
    // the layout.
    m_mainLayout->setContentsMargins(0, 0, 0, DpiTool::scaleDefault(24));
    const QFont font = UiUtils::getDefaultFont(14, 50);
    m_mobileEdit->setFont(font);
    m_codeEdit->setFont(font);
    m_codeButton->setFont(font);
    m_mobileEdit->setFixedHeight(DpiTool::scaleDefault(32));
    m_codeEdit->setFixedSize(DpiTool::scaleDefault(QSize(96, 32)));
    m_codeButton->setFixedSize(DpiTool::scaleDefault(QSize(64, 32)));
    m_errorLabel->setFont(UiUtils::getDefaultFont(11, 50));
    m_errorLabel->setFixedSize(DpiTool::scaleDefault(QSize(124, 16)));
}

} // namespace vorq
