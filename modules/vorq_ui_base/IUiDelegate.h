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
    // The name of the emoji of the code ("#E-s31" is "[微笑]" in Chinese).
    virtual QString faceText(const QString& code) = 0;
};

} // namespace vorq
