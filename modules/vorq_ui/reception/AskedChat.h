#pragma once

#include "vorq_ui_export.h"

#include <QString>

class QWidget;

namespace vorq {

// The chat a question of the chat's tools is about (a confirm, a folder or a form to fill, a
// server's check before a dialog), taken from the current consultation as the question is
// asked. The answer acts only while that chat is still the one open; otherwise nothing is
// done and the agent is told so, in one text.
class VORQ_UI_EXPORT AskedChat
{
public:
    AskedChat();

    // True while the chat asked about is the open one. Otherwise the text shows along the
    // widget's top (the screen's middle without one) and the log names what was dropped.
    bool stillOpen(QWidget* where, const char* dropped) const;
    const QString& sessionID() const { return m_sessionID; }
    static QString switchedText();

private:
    QString m_sessionID;
};

} // namespace vorq
