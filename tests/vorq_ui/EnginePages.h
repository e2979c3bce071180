#pragma once

#include <string>

namespace vorq {
class ReceptionChatAreaWidget;
class ReceptionPluginPanelWidget;
} // namespace vorq

// The engine's pages of a shown screen as the agent sees them once drawn: each wait answers
// empty once the page is there, else what did not come. The waits are long, as a busy
// machine holds a new page's renderer back for tens of seconds.
namespace enginepages {

// The chat area's packaged page ran its scripts and its empty list's background reached
// the view; with a text, the list shows a row holding it and its frame reached the view.
std::string awaitChatPage(vorq::ReceptionChatAreaWidget* area, const std::string& text = std::string());
// The plug-in column's shown tab is the customer assistant the stand-in serves, loaded and
// drawn (no error page in its place).
std::string awaitAssistantPage(vorq::ReceptionPluginPanelWidget* column);

} // namespace enginepages
