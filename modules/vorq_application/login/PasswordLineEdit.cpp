/*
 * Keeps typed and remembered passwords apart by one flag. Key presses, the menu's paste and drops
 * empty a remembered password before they act, and an edit that gets past them is caught
 * afterwards in the textEdited handler. The show button appears once there is typed text. The Caps
 * Lock state is read from the X server, sent out as sigCapsLock and turned into the mark by the
 * field's own handler of that signal. Both indicators lie over the text area, so the text margin
 * is recomputed when one comes or goes.
 */
#include "PasswordLineEdit.h"

#include "LoginFieldError.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/UiUtils.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QX11Info>

#include <xcb/xcb.h>
// The header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace vorq {

namespace {

// The XKB extension, asked for once per connection.
bool xkbReady(xcb_connection_t* connection)
{
    // Holds the connection that answered, so a different connection negotiates again and a refusal
    // is asked anew on the next call. A null connection would match the initial null, which is why
    // the caller rules it out first.
    static xcb_connection_t* ready = nullptr;
    if (ready == connection)
        return true;
    xcb_xkb_use_extension_reply_t* reply = xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = reply && reply->supported;
    // Replies from xcb are allocated with malloc and belong to the caller; free() accepts the null
    // of a failed request.
    std::free(reply);
    if (supported)
        ready = connection;
    return supported;
}

} // namespace

PasswordLineEdit::PasswordLineEdit(QWidget* parent) : QLineEdit(parent)
{
    m_showButton = new QPushButton(this);
    m_showButton->setObjectName(QStringLiteral("parvu_password_show_button"));
    m_showButton->setCursor(Qt::PointingHandCursor);
    m_showButton->setCheckable(true);
    m_showButton->setToolTip(tr("Show the password"));
    // Tab reaches it, Space shows the password; a click leaves the keyboard in the field.
    m_showButton->setFocusPolicy(Qt::TabFocus);
    m_showButton->hide();
    m_capsLabel = new QLabel(this);
    m_capsLabel->setObjectName(QStringLiteral("parvu_password_caps_label"));
    m_capsLabel->hide();
    m_errorLabel = LoginFieldError::make(parent);

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, DpiTool::scaleDefault(20), 0);
    layout->addStretch();
    layout->addWidget(m_capsLabel, 0, Qt::AlignVCenter);
    layout->addWidget(m_showButton, 0, Qt::AlignVCenter);

    setEchoMode(QLineEdit::Password);
    setAttribute(Qt::WA_InputMethodEnabled, false);

    connect(m_showButton, &QPushButton::toggled, this, [this](bool checked) {
        emit sigBtnToggled(checked);
        setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
        update();
    });
    // textEdited comes from user edits and not from setText() or clear(), so clearPassword() can
    // be called in here without starting the handler again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_remembered) {
            // An edit the key handling did not see (an input method, a shortcut): the
            // remembered password never mixes with typed text.
            clearPassword();
            return;
        }
        if (!text.isEmpty()) {
            m_showButton->show();
        } else {
            // An emptied field goes back to masked, so the next password does not start out
            // readable because the last one was shown.
            setEchoMode(QLineEdit::Password);
            m_showButton->hide();
            m_showButton->setChecked(false);
        }
        updateTextMargins();
    });
    connect(this, &PasswordLineEdit::sigCapsLock, this, [this](bool on) {
        m_capsLabel->setVisible(on);
        updateTextMargins();
    });
    adjustForDpi();
}

PasswordLineEdit::~PasswordLineEdit() = default;

// Each call waits for an answer from the server. A missing reply counts as off.
bool PasswordLineEdit::capsLockOn()
{
    if (!QX11Info::isPlatformX11())
        return false;
    xcb_connection_t* connection = QX11Info::connection();
    if (!connection || !xkbReady(connection))
        return false;
    xcb_xkb_get_state_reply_t* state =
        xcb_xkb_get_state_reply(connection, xcb_xkb_get_state(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    const bool on = state && (state->lockedMods & XCB_MOD_MASK_LOCK);
    std::free(state);
    return on;
}

// Reserves each shown indicator's width plus one pixel: with both at 12 pixels the right margin is
// 26, with one it is 13. isHidden() is asked instead of isVisible(), which is false for children
// of a window not yet on screen.
void PasswordLineEdit::updateTextMargins()
{
    int right = 0;
    for (QWidget* indicator : {static_cast<QWidget*>(m_showButton), static_cast<QWidget*>(m_capsLabel)})
        if (!indicator->isHidden())
            right += indicator->width() + 1;
    const QMargins margins = textMargins();
    if (margins.right() != right)
        setTextMargins(margins.left(), margins.top(), right, margins.bottom());
}

// Masks the field before the text goes in, so the password is not painted readable even if the
// last one was shown; QLineEdit also refuses to copy while masked. Hiding the toggle leaves the
// agent no way to unmask it.
void PasswordLineEdit::setRememberedPassword(const QString& text)
{
    m_remembered = true;
    setEchoMode(QLineEdit::Password);
    m_showButton->hide();
    m_showButton->setChecked(false);
    setText(text);
    updateTextMargins();
}

void PasswordLineEdit::clearPassword()
{
    // Dropped before clear(), so a textChanged receiver that asks isRemembered() already gets
    // false.
    m_remembered = false;
    setEchoMode(QLineEdit::Password);
    m_showButton->hide();
    m_showButton->setChecked(false);
    clear();
    updateTextMargins();
}

void PasswordLineEdit::forgetRemembered()
{
    if (m_remembered)
        clearPassword();
}

// Qt's codes for printable ASCII keys run from 0x20 to 0x7E. Modifiers are not looked at, so
// Ctrl+C (key 0x43) empties a remembered password too. The key is then passed on: typing x over a
// remembered password leaves just x. A letter outside that range is left to the textEdited
// handler, which empties the field, letter included.
void PasswordLineEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool edits = (key >= 0x20 && key <= 0x7E) || key == Qt::Key_Delete || key == Qt::Key_Backspace
                       || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (edits)
        forgetRemembered();
    QLineEdit::keyPressEvent(event);
}

void PasswordLineEdit::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_CapsLock) {
        // The X event's state is the one before the key, so the server is asked; the
        // event's own modifiers count only where no server answers.
        const bool on = QX11Info::isPlatformX11() ? capsLockOn() : (event->nativeModifiers() & XCB_MOD_MASK_LOCK) != 0;
        emit sigCapsLock(on);
    }
    QWidget::keyReleaseEvent(event);
}

// Caps Lock may have been switched while the keyboard was elsewhere, where no key release reaches
// this field, so the state is asked for again on entry.
void PasswordLineEdit::focusInEvent(QFocusEvent* event)
{
    if (capsLockOn())
        emit sigCapsLock(true);
    QLineEdit::focusInEvent(event);
}

void PasswordLineEdit::focusOutEvent(QFocusEvent* event)
{
    // Takes the mark away whatever the lock state is; focusInEvent() brings it back.
    emit sigCapsLock(false);
    QLineEdit::focusOutEvent(event);
}

// Replaces QLineEdit's own menu with one that offers paste alone. The menu has no parent and is
// deleted once exec() returns.
void PasswordLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new Menu(14, nullptr);
    auto* paste = menu->addAction(tr("Paste(P)"));
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, [this] {
        // Must come before the paste: otherwise the textEdited handler would find the flag still
        // set and throw the pasted text away with the old password. dropEvent() keeps the same
        // order.
        forgetRemembered();
        QLineEdit::paste();
    });
    NestedLoop loop(this);
    menu->exec(event->globalPos());
    delete menu;
}

void PasswordLineEdit::dropEvent(QDropEvent* event)
{
    forgetRemembered();
    QLineEdit::dropEvent(event);
}

void PasswordLineEdit::showError(const QString& text)
{
    LoginFieldError::show(this, m_errorLabel, text);
}

void PasswordLineEdit::clearError()
{
    LoginFieldError::clear(this, m_errorLabel);
}

void PasswordLineEdit::adjustForDpi()
{
    m_showButton->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    m_capsLabel->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    LoginFieldError::adjustForDpi(this, m_errorLabel);
    // Comes last because the margin is summed from the indicator widths set above.
    updateTextMargins();
}

} // namespace vorq
