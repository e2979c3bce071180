/*
 * Runs the window behaviour and the button wiring shared by the program's dialogs. DialogFrame
 * passes activation, show and hide to its keyboard helper and mouse events to its drag helper.
 * DialogBase has DialogParts build the title row, content and bottom row, then routes the buttons
 * and Escape to the virtual confirmAction(), cancelAction() and functionAction(), which a dialog
 * overrides. Closing goes through closeEvent(), which together with eventFilter() obeys
 * m_closeShortcutDisabled.
 */
#include "DialogBase.h"

#include "BaseWidget.h"
#include "PushButton.h"
#include "inner/DialogParts.h"
#include "inner/KeyboardHandOver.h"
#include "inner/WindowDrag.h"
#include "platform/linux/UiUtilsBase.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace vorq {

namespace {

const int kDialogBottomHeight = 46;

} // namespace

DialogFrame::DialogFrame(QWidget* parent, bool movable)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_movable(movable)
    , m_drag(std::make_unique<inner::WindowDrag>())
    , m_keyboard(std::make_unique<inner::KeyboardHandOver>(this))
{
}

// Defined here, where the helpers' types are complete; the header only declares them, and a
// unique_ptr cannot delete an incomplete type.
DialogFrame::~DialogFrame() = default;

bool DialogFrame::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        UiUtilsBase::TakeServerPlace(this);
        m_keyboard->activated();
        break;
    case QEvent::Show:
        // The helper is told of the show in either case; the flag says whether this dialog is to
        // take the keyboard. The same condition guards the activation below.
        m_keyboard->shown(m_activateOnShow && !testAttribute(Qt::WA_ShowWithoutActivating));
        if (m_activateOnShow && !testAttribute(Qt::WA_ShowWithoutActivating))
            QTimer::singleShot(0, this, [this] {
                // Runs from the event loop, after the show has been handled. The dialog may be
                // hidden again by then, and if it is destroyed first the timer does not fire, as
                // it is bound to this.
                if (isVisible())
                    activateWindow();
            });
        break;
    case QEvent::Hide:
        m_keyboard->hidden();
        break;
    default:
        break;
    }
    // The helpers above only observe: the event still gets its normal handling.
    return QDialog::event(event);
}

void DialogFrame::mousePressEvent(QMouseEvent* event)
{
    if (m_movable)
        m_drag->press(this, event);
    QWidget::mousePressEvent(event);
}

void DialogFrame::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag->release(this, event);
    QWidget::mouseReleaseEvent(event);
}

void DialogFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (m_movable)
        m_drag->move(this, event);
    QWidget::mouseMoveEvent(event);
}

DialogBase::DialogBase(QWidget* parent, bool hideClose, bool showSmallIcon)
    : DialogFrame(parent, true)
    , d(std::make_unique<inner::DialogParts>())
{
    initUi(hideClose, true, showSmallIcon);
}

DialogBase::DialogBase(bool hideClose, bool movable, QWidget* parent)
    : DialogFrame(parent, movable)
    , d(std::make_unique<inner::DialogParts>())
{
    initUi(hideClose, true, false);
}

DialogBase::DialogBase(bool hideClose, QWidget* parent, bool shadow)
    : DialogFrame(parent, true)
    , d(std::make_unique<inner::DialogParts>())
{
    initUi(hideClose, shadow, false);
}

DialogBase::~DialogBase() = default;

void DialogBase::initUi(bool hideClose, bool shadow, bool showSmallIcon)
{
    // The dialog filters its own events, so eventFilter() sees a key before
    // QDialog::keyPressEvent() can act on it.
    installEventFilter(this);
    d->build(this, shadow, showSmallIcon, hideClose, staticMetaObject.className(), QT_TR_NOOP("Close"));
    // Follows build(), which provides the buttons. The calls are virtual, so a click runs a
    // subclass's override.
    connect(d->closeButton, &QPushButton::clicked, this, &DialogBase::cancelAction);
    connect(d->functionButton, &QPushButton::clicked, this, &DialogBase::functionAction);
}

void DialogBase::addContentWidget(QWidget* widget)
{
    d->addContentWidget(widget);
}

void DialogBase::addContentLayout(QLayout* layout)
{
    d->addContentLayout(layout);
}

void DialogBase::addBottomLayout(int height, QLayout* layout)
{
    d->addBottomLayout(this, height, layout);
}

void DialogBase::addBottomBar(DialogButtons buttons, bool enterDisabled)
{
    QLayout* row = d->bottomButtons(this, buttons, enterDisabled, tr("confirm"), tr("cancel"));
    // The requested set of buttons may lack this one, leaving the pointer null. The unique
    // connection keeps a second call that meets the same button from running the slot twice per
    // click.
    if (d->confirmButton)
        connect(d->confirmButton, &QPushButton::clicked, this, &DialogBase::slotConfirm, Qt::UniqueConnection);
    if (d->cancelButton)
        connect(d->cancelButton, &QPushButton::clicked, this, &DialogBase::slotCancel, Qt::UniqueConnection);
    addBottomLayout(kDialogBottomHeight, row);
}

void DialogBase::setTitleName(const QString& title, int fontSize)
{
    d->setTitleName(this, title, fontSize, 50);
}

void DialogBase::setTitleBarVisible(const bool& visible)
{
    d->titleBar->setVisible(visible);
}

void DialogBase::setCloseBtnShow(bool show)
{
    d->closeButton->setVisible(show);
}

void DialogBase::setFunctionBtnShow(bool show, const QString& objectName)
{
    d->setFunctionBtnShow(show, objectName);
}

void DialogBase::setBottomBtnTxt(const QString& cancelText, const QString& confirmText)
{
    d->setBottomBtnTxt(cancelText, confirmText);
}

void DialogBase::setBottomBtnVisible(const bool& cancel, const bool& confirm)
{
    d->setBottomBtnVisible(cancel, confirm);
}

void DialogBase::setBottomBtnWidth(int cancelWidth, int confirmWidth)
{
    d->setBottomBtnWidth(cancelWidth, confirmWidth);
}

void DialogBase::disableCloseShortcut(bool disabled)
{
    // Read by eventFilter() and closeEvent(). The close and cancel buttons go on working, since
    // cancelAction() closes from code.
    m_closeShortcutDisabled = disabled;
}

void DialogBase::confirmAction() {}

void DialogBase::cancelAction()
{
    // This close() is not spontaneous, so closeEvent() accepts it even while the shortcut is
    // disabled. An override that does not call close() keeps the dialog open.
    close();
}

void DialogBase::functionAction() {}

QVBoxLayout* DialogBase::mainLayout() const
{
    return d->mainLayout;
}

QWidget* DialogBase::innerPanel() const
{
    return d->panel;
}

bool DialogBase::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog's own keys and those a focused child left: QDialog's Escape (reject) never
    // runs.
    if (watched == this && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (!m_closeShortcutDisabled)
            cancelAction();
        // Consumed even when disabled; passed on, the key would reach QDialog and reject the
        // dialog.
        return true;
    }
    return DialogFrame::eventFilter(watched, event);
}

void DialogBase::closeEvent(QCloseEvent* event)
{
    // Only the application's own close() gets through while the shortcut is disabled; the
    // window system's (Alt+F4, the taskbar) is spontaneous. Closing never rejects.
    if (m_closeShortcutDisabled && event->spontaneous())
        event->ignore();
    else
        event->accept();
}

void DialogBase::slotCancel()
{
    // The cancel button, the close button and Escape all end in cancelAction(), so one override
    // covers the three.
    cancelAction();
}

void DialogBase::setConfirmEnabled(bool enabled)
{
    // Does nothing in a dialog without a confirm button, so it should follow addBottomBar(), which
    // makes the button.
    if (d->confirmButton)
        d->confirmButton->setEnabled(enabled);
}

void DialogBase::setKeyboardOnCancel()
{
    // Before it shows: the dialog's own control to give the keyboard to as it activates.
    if (d->cancelButton)
        d->cancelButton->setFocus(Qt::OtherFocusReason);
}

void DialogBase::slotConfirm()
{
    confirmAction();
}

void DialogBase::slotFunction()
{
    functionAction();
}

OpaqueDialog::OpaqueDialog(bool hideClose, QWidget* parent, bool hideRefresh)
    : DialogBase(hideClose, parent, false)
{
    // The button runs functionAction(), which is empty in DialogBase, so a subclass has to
    // override it for the refresh to do something.
    if (!hideRefresh)
        setFunctionBtnShow(true, "RefreshBtn");
}

} // namespace vorq
