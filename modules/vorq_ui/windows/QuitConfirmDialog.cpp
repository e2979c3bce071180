/*
 * Builds a fixed-size prompt from two exclusive radio buttons, a check box and two bottom buttons,
 * all children of the dialog. The constructor wires Cancel straight to close() and the other
 * button to confirm(), which turns the widgets' states into 0/1 values, passes them to the
 * settings service and then to sigConfirm.
 */
#include "QuitConfirmDialog.h"

#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vorq {

namespace {

// Ids inside the button group only. They are not the values handed out: confirm() stores and
// signals 0 for minimising and 1 for exiting, so the two numberings must not be mixed.
enum Choice : int
{
    MinimizeChoice = 1,
    ExitChoice = 2
};

// The class name becomes the selector, so "QCheckBox" yields a rule for QCheckBox::indicator: the
// box is sized with the DPI scale while the text follows the widget's font.
QString indicatorStyle(const char* widget)
{
    return QStringLiteral("%1::indicator{width: %2px; height: %3px;}")
        .arg(QLatin1String(widget))
        .arg(DpiTool::scaleDefault(14))
        .arg(DpiTool::scaleDefault(14));
}

// The parent owns the button. The object name is what style sheet selectors and findChild match,
// so its spelling is part of the interface.
PushButton* bottomButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new PushButton(text, parent);
    button->setObjectName(objectName);
    button->setFixedSize(DpiTool::scaleDefault(60), DpiTool::scaleDefault(28));
    button->setFont(UiUtils::getDefaultFont(12, 50));
    return button;
}

} // namespace

QuitConfirmDialog::QuitConfirmDialog(int closeAction, QWidget* parent)
    : DialogBase(false, parent, true)
{
    setFixedSize(DpiTool::scaleDefault(QSize(400, 230)));
    setTitleName(tr("Close prompt"), 14);

    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(5));
    content->setContentsMargins(
        DpiTool::scaleDefault(22), DpiTool::scaleDefault(22), DpiTool::scaleDefault(2), DpiTool::scaleDefault(2));
    auto* question = new QLabel(tr("You are closing the main window. What would you like to do?"), this);
    question->setFixedHeight(DpiTool::scaleDefault(24));
    question->setFont(UiUtils::getDefaultFont(12, 50));
    content->addWidget(question);
    // The question is what the prompt asks: a reader hears it with the prompt.
    setAccessibleDescription(question->text());
    auto* minimizeRadio = new QRadioButton(tr("Minimize to the tray and keep running"), this);
    minimizeRadio->setFont(UiUtils::getDefaultFont(12, 50));
    minimizeRadio->setStyleSheet(indicatorStyle("QRadioButton"));
    content->addWidget(minimizeRadio);
    m_exitRadio = new QRadioButton(tr("Exit program"), this);
    m_exitRadio->setFixedHeight(DpiTool::scaleDefault(24));
    m_exitRadio->setFont(UiUtils::getDefaultFont(12, 50));
    m_exitRadio->setStyleSheet(indicatorStyle("QRadioButton"));
    content->addWidget(m_exitRadio);
    // Exclusive, and one button is checked below before the prompt shows, so exactly one is
    // checked at any time. confirm() relies on this: it reads the exit button alone and takes
    // unchecked to mean minimise.
    auto* choices = new QButtonGroup(this);
    choices->setExclusive(true);
    choices->addButton(minimizeRadio, MinimizeChoice);
    choices->addButton(m_exitRadio, ExitChoice);
    (closeAction != 0 ? m_exitRadio : minimizeRadio)->setChecked(true);
    content->addStretch();
    addContentLayout(content);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(DpiTool::scaleDefault(17), 0, DpiTool::scaleDefault(17), DpiTool::scaleDefault(16));
    m_noRemindCheck = new QCheckBox(tr("No more reminders"), this);
    m_noRemindCheck->setStyleSheet(indicatorStyle("QCheckBox"));
    m_noRemindCheck->setFont(UiUtils::getDefaultFont(12, 50));
    bottom->addWidget(m_noRemindCheck);
    bottom->addStretch();
    PushButton* cancel = bottomButton(QStringLiteral("cancleBtn"), tr("Cancel"), this);
    bottom->addWidget(cancel);
    PushButton* confirmButton = bottomButton(QStringLiteral("confirmBtn"), tr("confirm"), this);
    bottom->addWidget(confirmButton);
    addBottomLayout(46, bottom);

    connect(cancel, &PushButton::clicked, this, &QuitConfirmDialog::close);
    connect(confirmButton, &PushButton::clicked, this, &QuitConfirmDialog::confirm);
}

QuitConfirmDialog::~QuitConfirmDialog() = default;

void QuitConfirmDialog::confirm()
{
    const bool exit = m_exitRadio->isChecked();
    const bool noRemind = m_noRemindCheck->isChecked();
    // Without a core or settings service the choice is not stored, but it is still signalled for
    // this close. Exit with the box unticked stores (0, 1); minimise with it ticked stores (1, 0).
    if (const std::shared_ptr<VORQCore> core = VORQCore::shareInstance()) {
        if (const std::shared_ptr<SettingService> settings = core->settingService())
            settings->setMainClose(noRemind ? 1 : 0, exit ? 1 : 0);
    }
    // Stored before it is signalled, so a directly connected receiver that starts the exit finds
    // the setting already passed on.
    emit sigConfirm(exit ? 1 : 0);
    close();
}

} // namespace vorq
