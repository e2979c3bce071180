/*
 * Fills a combo box with contact labels and tracks the choice by label id rather than by row, so
 * that it survives a refill. Labels arrive in two ways, from the roster observer and from the
 * query in setGroupName(), and both go through fillLabels(), which rebuilds the rows and settles
 * the choice. User picks go through choose(), and a label typed into the add field goes through
 * addLabel(). Each of these paths ends in updateConfirm(), so the confirm button follows
 * getCurGroupId().
 */
#include "MoveContactseDialog.h"

#include "ContactsDelegate.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/UserHeadWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace vorq {

namespace {

// Frees a whole report. The dialog keeps none of the records, only copies of the ids and names.
void freeContacts(const QVector<QTeamInfo*>& labels, const QMap<QString, QVector<QUserInfo*>>& contacts)
{
    qDeleteAll(labels);
    for (const QVector<QUserInfo*>& list : contacts)
        qDeleteAll(list);
}

} // namespace

MoveContactseDialog::MoveContactseDialog(const QString& title, QWidget* parent)
    : DialogBase(parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_title(title)
{
    // initForDpi() uses the widgets without null checks, so initUi() has to create them first.
    initUi();
    initForDpi();
}

MoveContactseDialog::~MoveContactseDialog()
{
    // Released before the observer is removed, so a report that still arrives finds the flag gone
    // and only frees its records.
    m_alive.reset();
    if (m_rosterObserver) {
        if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>())
            users->removeRosterObserver(m_rosterObserver);
        m_rosterObserver = nullptr;
    }
}

void MoveContactseDialog::initUi()
{
    setTitleName(m_title, 14);
    m_content = new BaseWidget(this);
    m_grid = new QGridLayout(m_content);
    m_head = new UserHeadWidget(m_content);
    m_head->setHeadSize(QSize(48, 48));
    m_head->showStatus(false);
    // The head spans both rows in columns 0 and 1; captions sit in column 2 and the name and
    // chooser span columns 3 and 4.
    m_grid->addWidget(m_head, 0, 0, 2, 2);
    m_nameCaption = new Label(m_content);
    m_nameCaption->setText(tr("user name"));
    m_nameCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(m_nameCaption, 0, 2, 1, 1);
    m_name = new Label(m_content);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->addWidget(m_name, 0, 3, 1, 2);
    m_labelCaption = new Label(m_content);
    m_labelCaption->setText(tr("group"));
    m_labelCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(m_labelCaption, 1, 2, 1, 1);
    m_chooser = new ComboBoxWidget(m_content);
    m_grid->addWidget(m_chooser, 1, 3, 1, 2);
    m_addField = new InputAddLineEdit(m_content, false);
    m_addField->setBtnText(tr("add"));
    m_addField->setTip(tr("input add group"));
    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(0);
    addRow->setContentsMargins(1, 1, 1, 1);
    addRow->addWidget(m_addField);
    m_chooser->popAddLayout(addRow);
    addContentWidget(m_content);
    addBottomBar(ConfirmCancelButtons);
    connect(m_chooser, &ComboBoxWidget::currentIndexChanged, this, &MoveContactseDialog::choose);
    connect(m_addField, &InputAddLineEdit::sigAddText, this, &MoveContactseDialog::addLabel);
    // No labels are listed yet, so this starts the confirm button disabled. It comes after the
    // bottom bar because the button is looked up by object name.
    updateConfirm();

    const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
    if (!users)
        return;
    m_rosterObserver = new QRosterListObserver;
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_rosterObserver->contactsChanged = [alive, this](const QVector<QTeamInfo*>& labels,
                                                      const QMap<QString, QVector<QUserInfo*>>& contacts) {
        // Only the filling depends on the dialog being alive. The records are freed either way,
        // and after fillLabels() has read them.
        if (alive.lock())
            fillLabels(labels);
        freeContacts(labels, contacts);
    };
    users->addRosterObserver(m_rosterObserver);
}

void MoveContactseDialog::initForDpi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(340, 220)));
    m_grid->setContentsMargins(DpiTool::scaleDefault(15), DpiTool::scaleDefault(17), DpiTool::scaleDefault(35),
                               DpiTool::scaleDefault(13));
    for (Label* caption : {m_nameCaption, m_labelCaption}) {
        caption->setFont(UiUtils::getDefaultFont(12, 50));
        caption->setFixedSize(DpiTool::scaleDefault(QSize(48, 14)));
    }
    m_name->setFont(UiUtils::getDefaultFont(12, 50));
    m_chooser->setFixedSize(DpiTool::scaleDefault(QSize(174, 32)));
    m_addField->setFixedHeight(DpiTool::scaleDefault(32));
}

void MoveContactseDialog::setCurInfo(const QString& app, const QString& avatar, const QString& name,
                                     const QString& labelId)
{
    setUserHead(app, avatar);
    setUserName(name);
    setGroupName(labelId);
}

void MoveContactseDialog::setGroupName(const QString& labelId)
{
    // Stored before the query, since fillLabels() looks for this id when the answer comes. Until a
    // listed label has it, getCurGroupId() returns an empty string.
    m_chosenId = labelId;
    const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
    if (!users)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    users->queryContacts(
        [alive, this](const QVector<QTeamInfo*>& labels, const QMap<QString, QVector<QUserInfo*>>& contacts) {
            if (alive.lock())
                fillLabels(labels);
            freeContacts(labels, contacts);
        });
}

void MoveContactseDialog::setUserHead(const QString& app, const QString& avatar)
{
    m_head->updateLogo(avatar, app);
}

void MoveContactseDialog::setUserName(const QString& name)
{
    m_name->setText(name);
}

QString MoveContactseDialog::getCurGroupId() const
{
    // The stored id counts only while a listed label has it.
    for (const QPair<QString, QString>& label : m_labels) {
        if (label.first == m_chosenId)
            return m_chosenId;
    }
    return QString();
}

void MoveContactseDialog::confirmAction()
{
    const QString labelId = getCurGroupId();
    // Without a valid choice the dialog stays open and emits nothing.
    if (labelId.isEmpty())
        return;
    emit sigGroupId(labelId);
    close();
}

void MoveContactseDialog::fillLabels(const QVector<QTeamInfo*>& labels)
{
    // The chooser's items and m_labels must stay in step, because choose() uses the row number as
    // an index into m_labels. A null record or one with an empty id is therefore skipped for both.
    m_chooser->clearItems();
    m_labels.clear();
    int chosen = -1;
    for (const QTeamInfo* label : labels) {
        if (!label || label->teamID.isEmpty())
            continue;
        if (label->teamID == m_chosenId)
            chosen = m_labels.size();
        m_labels.append({label->teamID, label->teamName});
        m_chooser->addItem(label->teamName);
    }
    // With labels A, B, C and B chosen, chosen is 1. If B is missing from the new list it falls
    // back to 0, so A becomes the choice. With no labels it stays -1 and the chosen id is cleared.
    if (chosen < 0 && !m_labels.isEmpty())
        chosen = 0;
    // Settled before the index is set, so that a currentIndexChanged signal raised by the next
    // call meets the new labels and id.
    m_chosenId = chosen < 0 ? QString() : m_labels[chosen].first;
    m_chooser->setCurrentIndex(chosen);
    updateConfirm();
}

void MoveContactseDialog::choose(int index)
{
    // An index outside the list, such as -1 for no row, leaves the chosen id as it was.
    if (index >= 0 && index < m_labels.size())
        m_chosenId = m_labels[index].first;
    updateConfirm();
}

void MoveContactseDialog::addLabel(const QString& name)
{
    const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
    if (!users)
        return;
    // The ids listed before the request. They tell the new label from an older one with the same
    // name once the answer comes.
    QVector<QString> known;
    for (const QPair<QString, QString>& label : m_labels)
        known.append(label.first);
    std::weak_ptr<WeakFlag> alive = m_alive;
    users->addLabel(name, [alive, this, name, known](int code, const QString& message) {
        // Nothing of a dialog that is gone shows, its failure tip included.
        if (!alive.lock() || ContactsDelegate::showFailure(code, message, tr("Add group error!")))
            return;
        // The report of the new label came first: choose the label of that name that
        // was not listed before.
        for (int i = m_labels.size() - 1; i >= 0; --i) {
            // If "VIP" was listed as id 7 and a second "VIP" arrives as id 9, known holds 7, so
            // only the row with id 9 matches.
            if (m_labels[i].second == name && !known.contains(m_labels[i].first)) {
                m_chooser->setCurrentIndex(i);
                // Called directly, so the choice does not depend on setCurrentIndex() emitting a
                // signal.
                choose(i);
                break;
            }
        }
        m_addField->hideErrorLabel();
    });
}

void MoveContactseDialog::updateConfirm()
{
    // findChild() returns null when no button has this name, and then nothing is updated.
    if (auto* confirm = findChild<QPushButton*>(QStringLiteral("confirmBtn")))
        confirm->setEnabled(!getCurGroupId().isEmpty());
}

} // namespace vorq
