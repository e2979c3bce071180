#pragma once

#include "vorq_cef_module_export.h"

#include <QString>

namespace client_binding {

// The script every frame of a page gets, with the page's own token.
VORQ_CEF_MODULE_EXPORT QString BridgeScript(const QString& token);
// The script a page's top frame gets that keeps the page's focus from readers while the
// keyboard is elsewhere.
VORQ_CEF_MODULE_EXPORT QString KeyboardScript();
// The call that tells that script the keyboard came to the view, and whether by Tab or
// Shift+Tab.
VORQ_CEF_MODULE_EXPORT QString KeyboardCameScript(bool byTab);
// The call that tells it the keyboard left the view.
VORQ_CEF_MODULE_EXPORT QString KeyboardLeftScript();

} // namespace client_binding
