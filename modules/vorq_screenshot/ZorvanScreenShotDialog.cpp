#include "ZorvanScreenShotDialog.h"

#include "DesktopWindows.h"
#include "GrabRectSubject.h"
#include "ParvuScreenShotAssistWidgets.h"
#include "ParvuScreenShotToolBarWidget.h"
#include "ScreenShotContext.h"
#include "ZorvanScreenShotAssistManager.h"
#include "ZorvanScreenShotGenerator.h"
#include "ZorvanScreenShotMaskItem.h"

#include "vorq_base/Logger.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QApplication>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

ZorvanScreenShotDialog::DesktopGrabber& desktopGrabber()
{
    static ZorvanScreenShotDialog::DesktopGrabber grabber;
    return grabber;
}

} // namespace

void ZorvanScreenShotDialog::setDesktopGrabber(DesktopGrabber grabber)
{
    desktopGrabber() = std::move(grabber);
}

QPixmap ZorvanScreenShotDialog::grabScreens(const QRect& geometry)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty() || geometry.isEmpty())
        return QPixmap();
    // One screen that is the whole desktop needs no composing.
    if (screens.size() == 1 && screens.first()->geometry() == geometry) {
        QPixmap whole = screens.first()->grabWindow(0, 0, 0, geometry.width(), geometry.height());
        if (whole.isNull())
            LOG_WARN("ZorvanScreenShotDialog: the screen could not be grabbed");
        return whole;
    }
    qreal ratio = 1;
    for (QScreen* screen : screens)
        ratio = std::max(ratio, screen->devicePixelRatio());
    QPixmap desktop(geometry.size() * ratio);
    desktop.setDevicePixelRatio(ratio);
    desktop.fill(Qt::black);
    QPainter painter(&desktop);
    for (QScreen* screen : screens) {
        const QRect area = screen->geometry();
        // Each screen reads the root window from its own top-left corner.
        const QPixmap part = screen->grabWindow(0, 0, 0, area.width(), area.height());
        if (part.isNull()) {
            LOG_WARN("ZorvanScreenShotDialog: the screen " << screen->name().toStdString() << " could not be grabbed");
            return QPixmap();
        }
        painter.drawPixmap(QRectF(area.topLeft() - geometry.topLeft(), QSizeF(area.size())), part,
                           QRectF(QPointF(0, 0), QSizeF(part.size())));
    }
    return desktop;
}

ZorvanScreenShotDialog::ZorvanScreenShotDialog(ScreenShotContext* context, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::X11BypassWindowManagerHint)
    , m_context(context)
    , m_assist(std::make_unique<ZorvanScreenShotAssistManager>(context->subject()))
{
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setAccessibleName(tr("Screen to capture: drag to select, arrows move the selection"));
    // The selection's keys, before the view scrolls by the arrows.
    m_view->installEventFilter(this);

    const QRect geometry = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->virtualGeometry() : QRect();
    const DesktopGrabber& grabber = desktopGrabber();
    const QPixmap desktop = grabber ? grabber(geometry) : grabScreens(geometry);
    context->generator()->setScreenPixmap(desktop);
    m_scene->addPixmap(desktop)->setPos(0, 0);

    m_mask = new ZorvanScreenShotMaskItem(context);
    m_assist->setBoundsItem(m_mask);
    m_mask->setFullRect(QRectF(0, 0, geometry.width(), geometry.height()));
    m_scene->addItem(m_mask);
    m_mask->setPos(0, 0);
    m_mask->smartItem()->setWindows(DesktopWindows::enumerate(winId()));

    m_coordinate = new ParvuScreenShotCoordinateWidget(context->subject(), this);
    m_indicator = new ParvuScreenShotIndicatorWidget(context, this);
    m_assist->setCoordinateWidget(m_coordinate);
    m_assist->setIndicatorWidget(m_indicator);
    m_toolBar = new ParvuScreenShotToolBarWidget(context, this);
    connect(this, &ZorvanScreenShotDialog::SigEnterPressed, m_toolBar, &ParvuScreenShotToolBarWidget::SlotDone);
    connect(m_mask, &ZorvanScreenShotMaskItem::SigUndoStatusChanged, m_toolBar,
            &ParvuScreenShotToolBarWidget::SlotUndoStautsChanged);
    m_assist->setToolBarWidget(m_toolBar);
    connect(context->generator(), &ZorvanScreenShotGenerator::SigSaveFailed, this,
            &ZorvanScreenShotDialog::showSaveError);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_scene->setSceneRect(0, 0, geometry.width(), geometry.height());
}

ZorvanScreenShotDialog::~ZorvanScreenShotDialog()
{
    holdKeyboard(false);
    // The items go before the widgets that observe them with the subject.
    delete m_scene;
    m_scene = nullptr;
}

bool ZorvanScreenShotDialog::hasDesktopImage() const
{
    return !m_context->generator()->screenPixmap().isNull();
}

void ZorvanScreenShotDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Q_EMIT SigEnterPressed();
    QDialog::keyPressEvent(event);
}

void ZorvanScreenShotDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    raise();
    holdKeyboard(true);
}

// The window system's grab alone: the keys still reach the dialog's focus widget (the
// view, and through it a text being typed), which a widget's grab would take them from.
void ZorvanScreenShotDialog::holdKeyboard(bool hold)
{
    if (QWindow* window = windowHandle())
        window->setKeyboardGrabEnabled(hold);
}

// A dialog of its own (the save file's, the save error) takes the keys while it is open.
bool ZorvanScreenShotDialog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked)
        holdKeyboard(false);
    else if (event->type() == QEvent::WindowUnblocked && isVisible())
        holdKeyboard(true);
    return QDialog::event(event);
}

// The view's keys for the selection (the mask's keyPressed); above every other window and
// with the keyboard focus, which no window manager gives a window it does not manage; the
// focus can only move to a window on the screen.
bool ZorvanScreenShotDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress && m_mask
        && m_mask->keyPressed(*static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()
        && QApplication::activeWindow() != this) {
        raise();
        activateWindow();
    }
    return QDialog::eventFilter(watched, event);
}

void ZorvanScreenShotDialog::hideEvent(QHideEvent* event)
{
    holdKeyboard(false);
    QDialog::hideEvent(event);
}

void ZorvanScreenShotDialog::showSaveError(const QString& message)
{
    // The selection stays as it was.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Save"), message, QMessageBox::Ok, this,
                                Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    box->setObjectName(QStringLiteral("saveErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
