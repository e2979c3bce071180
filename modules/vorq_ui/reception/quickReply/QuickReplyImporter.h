#pragma once

#include "vorq_ui_export.h"

#include <QCoreApplication>
#include <QString>

namespace vorq {

// The quick-reply import; for now the texts of the quick-reply result codes, which every
// quick-reply window shows when the service gives no message.
class VORQ_UI_EXPORT QuickReplyImporter
{
    Q_DECLARE_TR_FUNCTIONS(QuickReplyImporter)
public:
    static QString errorText(int code);
};

} // namespace vorq
