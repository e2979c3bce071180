/*
 * Shows unread sessions as rows of a tree in a popup that takes no keyboard focus, with one
 * instance held in OpenMessageList. showMessageList makes the popup if none is held, stores the
 * icon's rectangle and hands the sessions to setSessions, which sizes, places and shows the popup
 * and starts its timer. The hover tick, a clicked row and both buttons end in closeMessageList,
 * the clicks after emitting their signal. Placing and the hover test share the icon's rectangle,
 * so it has to be set before either runs.
 */
#include "TrayMessageListDialog.h"

#include "TrayMessageDelegate.h"
#include "TrayTimings.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {
using OpenMessageList = SingleDialog<TrayMessageListDialog>;
} // namespace

TrayMessageListDialog* TrayMessageListDialog::showMessageList(const QString& title,
                                                              const std::vector<QSessionInfo*>& sessions,
                                                              QWidget* parent, const QRect& icon)
{
    if (!OpenMessageList::current())
        OpenMessageList::hold(new TrayMessageListDialog(title, parent));
    // Stored before setSessions, which goes on to place() and reads it there. A list already open
    // gets the new icon and rows but keeps the title it was made with.
    OpenMessageList::current()->m_icon = icon;
    OpenMessageList::current()->setSessions(sessions);
    return OpenMessageList::current();
}

void TrayMessageListDialog::closeMessageList()
{
    TrayMessageListDialog* list = OpenMessageList::take();
    if (!list)
        return;
    list->m_timer->stop();
    list->close();
    // Deleted later from the event loop: this call may come from the list's own timer or button
    // signal, which still needs the object when it returns.
    list->deleteLater();
}

TrayMessageListDialog::TrayMessageListDialog(const QString& title, QWidget* parent) : DialogBase(false, true, parent)
{
    // Together with the focus policy and the attribute below, these flags leave the keyboard with
    // the window in use, both when the list appears and when it is clicked.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_timer = new QTimer(this);
    initUi(title);
    connect(m_timer, &QTimer::timeout, this, &TrayMessageListDialog::slotCheckHover);
}

void TrayMessageListDialog::initUi(const QString& title)
{
    setFixedWidth(DpiTool::scaleDefault(420));
    setTitleName(title, 14);

    // The layouts are put in place first and their widgets made in the widget that holds
    // them: a widget moved there later would have its style worked out again.
    auto* content = new QVBoxLayout;
    content->setSpacing(DpiTool::scaleDefault(8));
    content->setContentsMargins(DpiTool::scaleDefault(2), DpiTool::scaleDefault(4), DpiTool::scaleDefault(2),
                                DpiTool::scaleDefault(4));
    addContentLayout(content);
    auto* delegate = new TrayMessageDelegate;
    m_tree = new TreeWidget(delegate, content->parentWidget());
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("New messages"));
    // Every row is as high: the view asks the first row only, not each row at every scroll.
    m_tree->setUniformRowHeights(true);
    connect(delegate, &TrayMessageDelegate::sigCurSession, this, &TrayMessageListDialog::slotSessionClicked);
    content->addWidget(m_tree);
    content->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(DpiTool::scaleDefault(15), 0, DpiTool::scaleDefault(15), 0);
    addBottomLayout(36, bottom);
    QWidget* bar = bottom->parentWidget();
    auto* ignore = new TextButton(tr("Ignore All"), bar);
    ignore->setObjectName(QStringLiteral("cancleBtn"));
    UiUtils::sizeTextButton(ignore, 60, 24);
    connect(ignore, &QPushButton::clicked, this, &TrayMessageListDialog::slotIgnoreAll);
    auto* view = new TextButton(tr("View All"), bar);
    view->setObjectName(QStringLiteral("confirmBtn"));
    UiUtils::sizeTextButton(view, 70, 24);
    connect(view, &QPushButton::clicked, this, &TrayMessageListDialog::slotViewAll);
    bottom->addWidget(ignore);
    bottom->addStretch();
    bottom->addWidget(view);
}

void TrayMessageListDialog::setSessions(const std::vector<QSessionInfo*>& sessions)
{
    m_hoverCount = 0;
    QVector<TreeNode*> nodes;
    for (const QSessionInfo* session : sessions) {
        // A null entry makes no row and does not count towards the height. Each row gets its own
        // copy, so the caller's sessions need not outlive this call.
        if (session)
            nodes.append(new TreeNode(TrayMessageDelegate::kSessionNode, session->sessionID, new QSessionInfo(*session),
                                      nullptr));
    }
    const int rows = nodes.size();
    // Up to five rows the tree is as high as its rows; from six on it stays at 380. The dialog
    // adds 106 around it, so six rows give 380 + 106 = 486 before scaling, and no rows give 106.
    const int listHeight = rows > kRowsWithoutScrolling ? 380 : TrayMessageDelegate::kRowHeight * rows;
    setFixedHeight(DpiTool::scaleDefault(listHeight + 106));
    m_tree->setFixedHeight(DpiTool::scaleDefault(listHeight));
    m_tree->replaceNodes(nodes, true);

    // Comes after the heights are fixed, since place() works from width() and height(), and before
    // show(), so that the list appears where it belongs.
    place();
    show();
    // Starting a running timer restarts it, so a refilled list gets a whole interval before its
    // next hover check.
    m_timer->start(TrayTimings::current().popupHoverTick);
}

void TrayMessageListDialog::place()
{
    const QScreen* screen = m_icon.isEmpty() ? nullptr : QGuiApplication::screenAt(m_icon.center());
    const QRect area = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    // QRect's right() and bottom() are the last pixels inside, hence the + 1. On an area of 1920 x
    // 1040 at the origin, a list of 420 x 486 starts at (1500, 554) and ends on pixel (1919,
    // 1039).
    QRect list(QPoint(area.right() + 1 - width(), area.bottom() + 1 - height()), size());
    if (list.intersects(m_icon)) {
        // Above the icon, else below, left or right of it, within the screen.
        const QRect beside[] = {list.translated(0, m_icon.top() - list.bottom() - 1),
                                list.translated(0, m_icon.bottom() + 1 - list.top()),
                                list.translated(m_icon.left() - list.right() - 1, 0),
                                list.translated(m_icon.right() + 1 - list.left(), 0)};
        // The first position that lies wholly within the area wins; if none does, the list stays
        // in the corner. Going above an icon whose top is 1000, a list ending at 1039 moves by -40
        // and ends at 999.
        for (const QRect& place : beside) {
            if (area.contains(place)) {
                list = place;
                break;
            }
        }
    }
    move(list.topLeft());
}

void TrayMessageListDialog::slotCheckHover()
{
    // The pointer resting on the icon that opened the list keeps it open.
    if (frameGeometry().contains(QCursor::pos()) || m_icon.contains(QCursor::pos())) {
        m_hoverCount = 0;
        m_tree->refreshData();
        return;
    }
    ++m_hoverCount;
    if (OpenMessageList::current() == this)
        closeMessageList();
}

void TrayMessageListDialog::slotSessionClicked(int sessionType, const QString& sessionID)
{
    emit sigSessionClicked(sessionType, sessionID);
    // A receiver of the signal may already have closed this list or opened another; the test keeps
    // a successor from being closed in its place.
    if (OpenMessageList::current() == this)
        closeMessageList();
}

void TrayMessageListDialog::slotIgnoreAll()
{
    emit sigConfirm(1);
    if (OpenMessageList::current() == this)
        closeMessageList();
}

void TrayMessageListDialog::slotViewAll()
{
    emit sigConfirm(2);
    if (OpenMessageList::current() == this)
        closeMessageList();
}

} // namespace vorq
