#pragma once

#include "vorq_ui_base_export.h"

#include <QString>

namespace vorq {

// What the widget library asks of the user-interface library.
class VORQ_UI_BASE_EXPORT IUiDelegate
{
public:
    virtual ~IUiDelegate() = default;
    // The folder of the emoji images for the current DPI.
    virtual QString emojiDirPath() = 0;
};

} // namespace vorq
