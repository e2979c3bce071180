#pragma once

#include "vorq_media_export.h"

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/FramelessWindow.h"

// The viewer's window class, compiled once here for the library's users.
extern template class VORQ_MEDIA_EXPORT vorq::FramelessWindow<vorq::BaseWidget>;
