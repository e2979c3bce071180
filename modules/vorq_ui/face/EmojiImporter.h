#pragma once

#include "vorq_ui_export.h"

#include <QCoreApplication>
#include <QString>

namespace vorq {

// The emoji package import's words for the emoji service's result codes, which the picker
// and the add-image dialog show as well.
class VORQ_UI_EXPORT EmojiImporter
{
    Q_DECLARE_TR_FUNCTIONS(vorq::EmojiImporter)
public:
    // "" for 0 (pending), "Succeed" for 1, "Failed" for a code of no text of its own.
    static QString statusText(int code);
};

} // namespace vorq
