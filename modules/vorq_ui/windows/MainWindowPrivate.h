#pragma once

#include "vorq_ui_export.h"

namespace vorq {

// The main window's web commands and its part in the host workbench's channel.
class VORQ_UI_EXPORT MainWindowPrivate
{
public:
    MainWindowPrivate();

    void init();
};

} // namespace vorq
