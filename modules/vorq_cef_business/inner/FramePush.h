#pragma once

#include "vorq_cef_business_export.h"
#include "vorq_core/chat/PageMessages.h"

#include <json/value.h>

#include <QString>
#include <QUrl>

#include <functional>
#include <initializer_list>
#include <string>

// What the page frames' senders share: the frame names and one push into a page.
namespace vorq::frames {

constexpr char kReceptionFrame[] = "reception_frame_webview";
constexpr char kHistoryFrame[] = "history_frame_webview";
constexpr char kNoticeFrame[] = "notice_frame_webview";
constexpr char kDialogFrame[] = "dialog_frame_webview";
constexpr char kMainWebFrame[] = "main_web_frame_webview";
constexpr char kMaterialSpaceFrame[] = "material_space_browser";

// Runs onMasterMessage(<envelope>) in the main frame of the view registered under
// target. The log (INFO, and the debug output at DEBUG) gets the masked copy only
// (LogMask::json, with the masked keys). False, logged, when no view is registered or
// it shows neither a home page nor one of the workbench's packaged pages.
bool pushToFrame(const char* tag, const std::string& target, const Json::Value& envelope,
                 std::initializer_list<const char*> maskedKeys = {});
// The same with the array's text as the body's "messages", which the envelope lacks:
// byte for byte the push of the array itself, written once.
bool pushMessagesToFrame(const char* tag, const std::string& target, Json::Value envelope,
                         const chat::PageMessages& messages);

// What the frames ask of the desktop; tests put their own.
struct DesktopActions
{
    std::function<void(const QString& path)> openFile;
    std::function<void(const QString& path)> openFolder;
    std::function<void(const QUrl& url)> openUrl;
};
VORQ_CEF_BUSINESS_EXPORT DesktopActions& desktopActions();

// An existing file under the workbench's data or cache folder, links resolved; one
// that may be opened is not a program either.
bool isWorkbenchPath(const QString& path);
bool isOpenableFile(const QString& path);

// A page's request text as a JSON object; false (an exception logged after the
// prefix) otherwise. Comments are allowed.
bool parseRequest(const std::string& text, Json::Value& root, const char* errorPrefix);

// The debug output's line on entering an operation, at DEBUG only.
void trace(const char* operation);

} // namespace vorq::frames
