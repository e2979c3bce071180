/*
 * Shows the agent's contacts as a tree and replaces its rows at each report from the user service.
 * The service calls the roster observer with raw records; contactsTreeInit sorts them into label
 * rows with contact rows beneath, and the delegate later frees them with their nodes. A weak flag
 * tells the observer whether the page still exists. The tree is built by init, not by the
 * constructor.
 */
#include "ContactsWidget.h"

#include "ContactsDelegate.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/utils/RecordNode.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace vorq {

ContactsWidget::ContactsWidget(QWidget* parent)
    : QWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
}

ContactsWidget::~ContactsWidget()
{
    // From here on a report finds the flag expired and frees its records instead of building rows.
    m_alive.reset();
    if (m_rosterObserver) {
        if (const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>())
            users->removeRosterObserver(m_rosterObserver);
        m_rosterObserver = nullptr;
    }
}

void ContactsWidget::init()
{
    initUi();
    initForDpi();
}

void ContactsWidget::initUi()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    // Kept as a member besides going to the tree, because contactsTreeInit needs it to make nodes.
    m_delegate = new ContactsDelegate;
    m_tree = new TreeWidget(m_delegate, this);
    Accessibility::nameTranslated(m_tree, "vorq::ContactsWidget", QT_TRANSLATE_NOOP("vorq::ContactsWidget", "Contacts"));
    m_tree->init();
    m_tree->setIndentation(0);
    m_layout->addWidget(m_tree);
    initForDpi();

    const std::shared_ptr<UserService> users = fromCore<&VORQCore::userService>();
    if (!users)
        return;
    // Registered only after the tree is ready, so that a report sent at once already has rows to
    // fill.
    m_rosterObserver = new QRosterListObserver;
    std::weak_ptr<WeakFlag> alive = m_alive;
    m_rosterObserver->contactsChanged = [alive, this](const QVector<QTeamInfo*>& labels,
                                                      const QMap<QString, QVector<QUserInfo*>>& contacts) {
        if (alive.lock()) {
            contactsTreeInit(labels, contacts);
            return;
        }
        // The receiver owns the records, so with the page gone they must be freed here or they
        // would leak.
        qDeleteAll(labels);
        for (const QVector<QUserInfo*>& list : contacts)
            qDeleteAll(list);
    };
    users->addRosterObserver(m_rosterObserver);
}

void ContactsWidget::initForDpi()
{
    // There is no layout before initUi, and a DPI change may come earlier.
    if (m_layout)
        m_layout->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
}

void ContactsWidget::adjustForDpi()
{
    initForDpi();
}

void ContactsWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        return;
    QWidget::changeEvent(event);
}

void ContactsWidget::contactsTreeInit(const QVector<QTeamInfo*>& labels,
                                      const QMap<QString, QVector<QUserInfo*>>& contacts)
{
    // A working copy: lists taken from it become rows, and what is left is freed at the end. With
    // contacts under "1" and "7" but only label "1" listed, those of "7" are freed.
    QMap<QString, QVector<QUserInfo*>> left = contacts;
    QVector<TreeNode*> nodes;
    for (QTeamInfo* label : labels) {
        if (!label)
            continue;
        // A label with no entry in the map gets no row, while one with an empty list does. As take
        // removes the entry, a second label with the same ID ends here too.
        if (!left.contains(label->teamID) || !m_tree) {
            delete label;
            continue;
        }
        TreeNode* row = RecordNode::make(m_delegate, ContactsDelegate::kLabelNode, label->teamID, label);
        for (QUserInfo* contact : left.take(label->teamID)) {
            if (contact)
                row->appendChild(
                    RecordNode::make(m_delegate, ContactsDelegate::kContactNode, contact->appPin, contact));
        }
        nodes.append(row);
    }
    // Contacts of labels that were not listed have no row.
    for (const QVector<QUserInfo*>& list : left)
        qDeleteAll(list);
    // Without a tree no node was made above, so nothing is lost by skipping this. With one, an
    // empty report clears the list.
    if (m_tree)
        m_tree->replaceNodes(nodes, true);
}

} // namespace vorq
