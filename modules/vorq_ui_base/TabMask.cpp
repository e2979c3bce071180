/*
 * Dims a page with an overlay that takes its mouse and key input while a hosted widget or dialog
 * shows above it, and separately keeps a browser tab from closing. Showing or hiding the overlay
 * does the same to the hosted widget. ExecMaskDialog waits in a nested event loop, ended by the
 * dialog's answer or the overlay's destructor. Close guards register in a table per container,
 * whose newest entry supplies the reason shown.
 */
#include "TabMask.h"

#include "BrowserMain.h"
#include "NestedLoop.h"
#include "TabContainer.h"

#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TabMask::TabMask(QWidget* parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
}

TabMask::~TabMask()
{
    if (m_loop)
        m_loop->quit();
    m_loop = nullptr;
    if (m_hosted) {
        // Removed before close(), so that the closing widget's events don't reach a half-destroyed
        // overlay.
        m_hosted->removeEventFilter(this);
        m_hosted->close();
    }
}

void TabMask::SetMaskWidget(QWidget* widget, bool closeOnClick, bool reparent, Qt::Alignment alignment)
{
    if (!widget)
        return;
    // A replaced widget left watched would fall into eventFilter's resize branch and pull the
    // overlay to its own size.
    if (m_hosted && m_hosted != widget)
        m_hosted->removeEventFilter(this);
    m_alignment = alignment;
    m_hosted = widget;
    m_closeOnClick = closeOnClick;
    if (reparent) {
        widget->setParent(this);
        placeHosted();
    }
    widget->installEventFilter(this);
    widget->show();
    widget->raise();
}

int TabMask::ExecMaskDialog(QDialog* dialog)
{
    if (!dialog)
        return 0;
    m_hosted = dialog;
    // The overlay is the context: a dialog answering after the overlay went reaches
    // nothing.
    const QMetaObject::Connection accepted = connect(dialog, &QDialog::accepted, this, [this] {
        m_dialogResult = 1;
        if (m_loop)
            m_loop->quit();
    });
    const QMetaObject::Connection rejected = connect(dialog, &QDialog::rejected, this, [this] {
        m_dialogResult = 0;
        if (m_loop)
            m_loop->quit();
    });
    dialog->installEventFilter(this);
    dialog->show();

    QEventLoop loop;
    m_loop = &loop;
    // The loop may run code that deletes the overlay, and then no member can be touched, not even
    // m_loop; hence this local check.
    const QPointer<TabMask> alive(this);
    vorq::NestedLoop held(this);
    loop.exec();
    if (!alive)
        return -1;
    m_loop = nullptr;
    // The same dialog may be run again: connections left behind would pile up, and a late answer
    // would overwrite the result.
    disconnect(accepted);
    disconnect(rejected);
    return held.openerGone() ? -1 : m_dialogResult;
}

void TabMask::placeHosted()
{
    if (!m_hosted || m_hosted->parentWidget() != this)
        return;
    // With an overlay 800 wide and a widget 300 wide, freeX is 500: right alignment gives x 500,
    // centring 250, anything else 0. A wider widget makes freeX negative and, right aligned,
    // starts left of the overlay's edge.
    const int freeX = width() - m_hosted->width();
    const int freeY = height() - m_hosted->height();
    const int x = m_alignment & Qt::AlignRight ? freeX : m_alignment & Qt::AlignHCenter ? freeX / 2 : 0;
    const int y = m_alignment & Qt::AlignBottom ? freeY : m_alignment & Qt::AlignVCenter ? freeY / 2 : 0;
    m_hosted->move(x, y);
}

void TabMask::releaseHosted()
{
    if (m_hosted)
        m_hosted->removeEventFilter(this);
    m_hosted = nullptr;
}

bool TabMask::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hosted) {
        if (event->type() == QEvent::Destroy) {
            close();
            releaseHosted();
        }
    } else if (watched->isWidgetType() && event->type() == QEvent::Resize) {
        // rect() starts at 0,0 in the watched widget's own coordinates, so this covers a widget
        // that is the overlay's parent.
        setGeometry(static_cast<QWidget*>(watched)->rect());
    }
    return false;
}

void TabMask::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TabMask::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A release the hosted widget let through is no click outside it.
    const bool onHosted = m_hosted && m_hosted->parentWidget() == this && m_hosted->geometry().contains(event->pos());
    if (event->button() == Qt::LeftButton && m_closeOnClick && m_hosted && !onHosted)
        m_hosted->close();
}

void TabMask::keyPressEvent(QKeyEvent* event)
{
    // An ignored key would go on to the parent widget; accepting it ends it here.
    event->accept();
}

void TabMask::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

void TabMask::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::transparent);
    painter.setBrush(QColor(0, 0, 0, 100));
    painter.drawRect(rect());
}

void TabMask::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeHosted();
}

void TabMask::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    raise();
    if (m_hosted) {
        m_hosted->show();
        m_hosted->raise();
    }
}

void TabMask::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_hosted)
        m_hosted->hide();
}

namespace vorq {

namespace {

// The live guards of each container, oldest first.
QHash<TabContainer*, QList<TabCloseDisable*>>& guardsByContainer()
{
    static QHash<TabContainer*, QList<TabCloseDisable*>> guards;
    return guards;
}

} // namespace

TabCloseDisable::TabCloseDisable(const QString& description)
    : m_description(description)
{
    TabContainer* const container = IBrowserMain::GetBrowser()->GetCurrentContainer();
    QWidget* const widget = container ? container->GetWidget() : nullptr;
    if (!widget)
        return;
    m_container = container;
    guardsByContainer()[container].append(this);
    container->SetCloseable(false);
    container->SetCloseDisableDesc(description);
    connect(widget, &QObject::destroyed, this, &TabCloseDisable::forgetContainer);
}

TabCloseDisable::~TabCloseDisable()
{
    if (!m_container)
        return;
    auto& guards = guardsByContainer();
    QList<TabCloseDisable*>& mine = guards[m_container];
    mine.removeOne(this);
    // With guards A then B, dropping A leaves B's reason showing, and dropping B first brings back
    // A's; only an empty list makes the tab closeable.
    if (mine.isEmpty()) {
        // The reference mine points into the table and is not valid after this removal.
        guards.remove(m_container);
        m_container->SetCloseable(true);
        m_container->SetCloseDisableDesc(QString());
    } else {
        m_container->SetCloseDisableDesc(mine.last()->m_description);
    }
}

void TabCloseDisable::forgetContainer()
{
    // Each guard of the container gets this call, and removing a key already gone does nothing.
    // The null pointer then keeps the destructor off the container.
    guardsByContainer().remove(m_container);
    m_container = nullptr;
}

} // namespace vorq
