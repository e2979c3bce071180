/*
 * Implements two popup shells. PopupWidget is a stay-on-top tool window whose event() steers
 * m_arming: showing starts it, hiding or closing disarms it, and a deactivation asks it whether to
 * hide. PopupWindow is a frameless window that hands its title bar, content and bottom buttons to
 * DialogParts and its mouse events to WindowDrag. Its close and cancel buttons both end in
 * cancelAction, the confirm button in confirmAction.
 */
#include "PopupWidget.h"

#include "DpiTool.h"
#include "PushButton.h"
#include "inner/ActivationArming.h"
#include "inner/DialogParts.h"
#include "inner/WindowDrag.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kPopupBottomHeight = 46;

} // namespace

PopupWidget::PopupWidget(QWidget* parent, bool hideOnDeactivate, bool movable, bool shadow)
    : DialogFrame(parent, true)
    , m_hideOnDeactivate(hideOnDeactivate)
    , m_movable(movable)
    , m_arming(new inner::ActivationArming(this))
{
    // Added to the flags already set, which a plain assignment would drop.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    setActivatedOnShow(false);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    m_innerWidget = new BaseWidget(this);
    m_innerWidget->setObjectName("PopupInnerWidget");
    outer->addWidget(m_innerWidget);
    m_innerLayout = new QVBoxLayout(m_innerWidget);
    m_innerLayout->setSpacing(0);
    if (shadow) {
        // Without a compositor the margin the shadow falls in would come out black: the
        // panel fills the window then.
        const bool translucent = BorderUtils::takeTranslucency(this);
        const int margin = translucent ? DpiTool::scaleDefault(4) : 0;
        outer->setContentsMargins(margin, margin, margin, margin);
        if (translucent)
            BorderUtils::setDefaultShandow(this, 40, 10, false);
    }
}

PopupWidget::~PopupWidget() = default;

void PopupWidget::showWidget()
{
    show();
}

bool PopupWidget::event(QEvent* event)
{
    // Escape that no control of the popup took closes it, as a deactivation would.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // Works with m_hideOnDeactivate off as well, and without asking m_arming. hide() sends a
        // Hide event back through this function, so m_arming is disarmed before sigHide goes out.
        hide();
        emit sigHide();
        return true;
    }
    const bool result = DialogFrame::event(event);
    switch (event->type()) {
    case QEvent::Show:
        m_arming->start();
        break;
    case QEvent::Hide:
    case QEvent::Close:
        m_arming->disarm();
        break;
    case QEvent::WindowDeactivate:
        slotDeactivate();
        break;
    default:
        break;
    }
    return result;
}

// A popup that is not movable goes past DialogFrame straight to QWidget, so DialogFrame's own move
// handling does not run for it.
void PopupWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_movable)
        DialogFrame::mouseMoveEvent(event);
    else
        QWidget::mouseMoveEvent(event);
}

void PopupWidget::slotActivate()
{
    m_arming->activate();
}

void PopupWidget::slotDeactivate()
{
    // With m_hideOnDeactivate off, takeDeactivation is not even called. When it declines, the
    // popup stays up and sigHide is not sent.
    if (m_hideOnDeactivate && m_arming->takeDeactivation()) {
        hide();
        emit sigHide();
    }
}

PopupWindow::PopupWindow(QWidget* parent, bool hideClose, bool showSmallIcon)
    : BaseWidget(parent, Qt::FramelessWindowHint)
    , d(std::make_unique<inner::DialogParts>())
    , m_drag(std::make_unique<inner::WindowDrag>())
{
    // Comes before the connects, which need the buttons. QT_TR_NOOP only marks the text for
    // translation and passes it on unchanged.
    d->build(this, true, showSmallIcon, hideClose, staticMetaObject.className(), QT_TR_NOOP("Close"));
    connect(d->closeButton, &QPushButton::clicked, this, &PopupWindow::cancelAction);
    connect(d->functionButton, &QPushButton::clicked, this, &PopupWindow::functionAction);
}

// Defaulted here, where DialogParts and WindowDrag are complete types, as deleting them through
// unique_ptr requires.
PopupWindow::~PopupWindow() = default;

void PopupWindow::addContentWidget(QWidget* widget)
{
    d->addContentWidget(widget);
}

void PopupWindow::addContentLayout(QLayout* layout)
{
    d->addContentLayout(layout);
}

void PopupWindow::addBottomLayout(int height, QLayout* layout)
{
    d->addBottomLayout(this, height, layout);
}

void PopupWindow::addBottomBar(PW_Buttons buttons, bool enterDisabled)
{
    QLayout* row = d->bottomButtons(this, buttons, enterDisabled, tr("confirm"), tr("cancel"));
    // A button may be absent, so each is checked. UniqueConnection keeps a second call that finds
    // the same button from making one click run the slot twice.
    if (d->confirmButton)
        connect(d->confirmButton, &QPushButton::clicked, this, &PopupWindow::slotConfirm, Qt::UniqueConnection);
    if (d->cancelButton)
        connect(d->cancelButton, &QPushButton::clicked, this, &PopupWindow::slotCancel, Qt::UniqueConnection);
    addBottomLayout(kPopupBottomHeight, row);
}

void PopupWindow::setTitleName(const QString& title, int fontSize)
{
    d->setTitleName(this, title, fontSize, 57);
}

void PopupWindow::setTitleBarVisible(const bool& visible)
{
    d->titleBar->setVisible(visible);
}

void PopupWindow::setCloseBtnShow(bool show)
{
    d->closeButton->setVisible(show);
}

void PopupWindow::setFunctionBtnShow(bool show, const QString& objectName)
{
    d->setFunctionBtnShow(show, objectName);
}

void PopupWindow::setBottomBtnTxt(const QString& cancelText, const QString& confirmText)
{
    d->setBottomBtnTxt(cancelText, confirmText);
}

void PopupWindow::setBottomBtnVisible(const bool& cancel, const bool& confirm)
{
    d->setBottomBtnVisible(cancel, confirm);
}

void PopupWindow::setBottomBtnWidth(int cancelWidth, int confirmWidth)
{
    d->setBottomBtnWidth(cancelWidth, confirmWidth);
}

// Empty here, so a click on confirm does not close the window by itself.
void PopupWindow::confirmAction() {}

void PopupWindow::cancelAction()
{
    close();
}

void PopupWindow::functionAction() {}

QVBoxLayout* PopupWindow::mainLayout() const
{
    return d->mainLayout;
}

void PopupWindow::mousePressEvent(QMouseEvent* event)
{
    // The same m_drag gets press, move and release, so a subclass that overrides one of these
    // handlers has to call it for the drag to see the whole sequence.
    m_drag->press(this, event);
    BaseWidget::mousePressEvent(event);
}

void PopupWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_drag->release(this, event);
    BaseWidget::mouseReleaseEvent(event);
}

void PopupWindow::mouseMoveEvent(QMouseEvent* event)
{
    m_drag->move(this, event);
    BaseWidget::mouseMoveEvent(event);
}

void PopupWindow::slotCancel()
{
    cancelAction();
}

void PopupWindow::slotConfirm()
{
    confirmAction();
}

void PopupWindow::slotFunction()
{
    functionAction();
}

} // namespace vorq
