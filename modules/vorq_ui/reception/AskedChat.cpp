/*
 * Copies the open session's id when the object is built and compares it with the open one when the
 * answer arrives. The object must therefore be built before the question is shown, and stillOpen
 * called before acting on the answer.
 */
#include "AskedChat.h"

#include "CurrentConsultation.h"
#include "vorq_base/Logger.h"
#include "vorq_ui_base/Toast.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vorq {

namespace {

const int kSwitchedToastMs = 3000;

} // namespace

AskedChat::AskedChat()
    : m_sessionID(CurrentConsultation::instance().sessionID())
{
}

bool AskedChat::stillOpen(QWidget* where, const char* dropped) const
{
    // Two empty ids match as well, so a question asked with no chat open passes while none is
    // open.
    if (CurrentConsultation::instance().sessionID() == m_sessionID)
        return true;
    LOG_WARN(dropped << " dropped: the chat asked about is no longer the open one");
    if (where) {
        Toast::showAtTop(Toast::Warning, switchedText(), where, kSwitchedToastMs);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        Toast::show(Toast::Warning, switchedText(), screen->availableGeometry().center(), kSwitchedToastMs);
    }
    return false;
}

QString AskedChat::switchedText()
{
    return QCoreApplication::translate("vorq::AskedChat",
                                       "Another chat was opened before you answered: nothing was done");
}

} // namespace vorq
