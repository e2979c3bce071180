/*
 * Lets the user pick another group for one phrase and asks the waiter service to move it there.
 * initUi() builds the combo box with its add field and then has queryTeams() fill the list;
 * addGroup() runs that query again once the service has accepted a new name. confirmAction() sends
 * the chosen id and closes the dialog when the move succeeded. Service replies may come after the
 * dialog is gone, so each callback carries a weak pointer to m_alive and returns before touching a
 * member when it has expired.
 */
#include "MovePhraseDialog.h"

#include "QuickReplyImporter.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vorq {

MovePhraseDialog* MovePhraseDialog::openDialog(int qrType, unsigned long long groupID, unsigned long long phraseID,
                                               QWidget* parent)
{
    auto* dialog = new MovePhraseDialog(qrType, groupID, phraseID, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Returns at once, without an event loop of its own. Since the dialog deletes itself on close,
    // a caller that keeps the returned pointer must not use it after that.
    dialog->open();
    return dialog;
}

MovePhraseDialog::MovePhraseDialog(int qrType, unsigned long long groupID, unsigned long long phraseID,
                                   QWidget* parent)
    : DialogBase(false, parent, true)
    , m_alive(std::make_shared<WeakFlag>())
    , m_qrType(qrType)
    , m_groupID(groupID)
    , m_phraseID(phraseID)
{
    initUi();
    setFixedSize(DpiTool::scaleDefault(QSize(340, 220)));
}

MovePhraseDialog::~MovePhraseDialog()
{
    // Expires the callbacks' weak pointers before the members and the base class are torn down.
    m_alive.reset();
}

void MovePhraseDialog::initUi()
{
    setTitleName(tr("Modify Shortcut Phrase"), 14);
    auto* content = new QWidget(this);
    auto* row = new QHBoxLayout(content);
    auto* label = new QLabel(tr("group"), content);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(UiUtils::getDefaultFont(12, 50));
    label->setFixedSize(DpiTool::scaleDefault(QSize(48, 32)));
    m_groups = new ComboBoxWidget(content);
    m_groups->setFixedSize(DpiTool::scaleDefault(QSize(220, 32)));
    row->addWidget(label);
    row->addWidget(m_groups);
    row->addStretch();

    m_addField = new InputAddLineEdit(this);
    m_addField->setBtnText(tr("add"));
    m_addField->setTip(tr("input add group"));
    m_addField->setTextMaxLength(20);
    m_addField->setFixedHeight(DpiTool::scaleDefault(32));
    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(0);
    addRow->setContentsMargins(1, 1, 1, 1);
    addRow->addWidget(m_addField);
    m_groups->popAddLayout(addRow);

    addContentWidget(content);
    addBottomBar(ConfirmCancelButtons);
    // Asked only once m_groups exists, since the reply writes into it.
    queryTeams();
    connect(m_addField, &InputAddLineEdit::sigAddText, this, &MovePhraseDialog::addGroup);
}

void MovePhraseDialog::queryTeams()
{
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->queryQRTeams(m_qrType, [this, alive](const QVector<QTeamInfo>& groups) {
        if (alive.expired())
            return;
        m_groups->clearItems();
        // Row n of the combo box and m_groupIds[n] must stay the same group, so both are emptied
        // and refilled together on each query.
        m_groupIds.clear();
        int current = -1;
        for (const QTeamInfo& group : groups) {
            m_groups->addItem(group.teamName);
            // Taken before the append, so size() is the row just added: with ids 7, 9, 12 and
            // m_groupID 9 it is 1 when 9 comes up. Without a match current stays -1.
            if (group.numericID == m_groupID)
                current = m_groupIds.size();
            m_groupIds.append(group.numericID);
        }
        m_groups->setCurrentIndex(current);
    });
}

unsigned long long MovePhraseDialog::currentGroupId() const
{
    // No ids yet, or an empty list, gives the phrase's own group; a row outside the ids gives 0.
    // confirmAction() moves nothing for either.
    if (m_groupIds.isEmpty())
        return m_groupID;
    const int index = m_groups->currentIndex();
    return index >= 0 && index < m_groupIds.size() ? m_groupIds.at(index) : 0;
}

void MovePhraseDialog::addGroup(const QString& name)
{
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return;
    QTeamInfo group;
    group.teamType = m_qrType;
    group.teamName = name;
    // Held while the server answers: a second click would add the group twice.
    m_addField->setEnabled(false);
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->editQRGroup(group, true, [this, alive](int code, QString message, const QTeamInfo&) {
        if (alive.expired())
            return;
        // Given back before the code is looked at, so a refused name can be corrected and sent
        // again.
        m_addField->setEnabled(true);
        if (code == 1) {
            // Refills the whole list, which selects the phrase's own group again and not the one
            // just added.
            queryTeams();
            m_addField->hideErrorLabel();
            return;
        }
        Toast::show(2, UiUtils::refusalText(QuickReplyImporter::errorText(code), message), this, false, 2000);
    });
}

void MovePhraseDialog::confirmAction()
{
    const unsigned long long target = currentGroupId();
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    // No group chosen (none listed) moves nothing either.
    if (target == m_groupID || target == 0 || !service) {
        close();
        return;
    }
    // Held while the server answers: a second click would move the phrase again.
    setConfirmEnabled(false);
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->moveQRPhrase(m_qrType, m_groupID, m_phraseID, target, 0, [this, alive](int code, QString message) {
        if (alive.expired())
            return;
        setConfirmEnabled(true);
        if (code == 1) {
            close();
            return;
        }
        Toast::show(2, UiUtils::refusalText(QuickReplyImporter::errorText(code), message),
                    message.isEmpty() ? this : nullptr, false, 2000);
    });
}

} // namespace vorq
