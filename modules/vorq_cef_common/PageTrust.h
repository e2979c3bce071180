#pragma once

#include "vorq_cef_common_export.h"

#include <QString>
#include <QUrl>

class ICefWebView;
struct CEF_REQUEST_INFO;

// A view and one frame of it as they stand when asked: the one speaking in a page call,
// or the one about to hear an answer or a push.
struct VORQ_CEF_COMMON_EXPORT PageSpeaker
{
    // The name the view was given with its address; empty for tabs and popups opened
    // without one.
    QString viewName;
    // What the view's top frame shows now; empty once the view is gone.
    QUrl topUrl;
    qint64 frameId = 0;
    // The origin of an inner frame; empty for the top frame.
    QString frameOrigin;

    bool IsTopFrame() const { return frameOrigin.isEmpty(); }

    // The caller of a request, its view's address read now.
    static PageSpeaker OfRequest(const CEF_REQUEST_INFO& request);
    // The top frame of a view (null: gone) under its name.
    static PageSpeaker TopFrameOf(ICefWebView* view, const QString& viewName);
};

// The one answer to "may this view, and this frame of it, speak for ...?", asked of
// every page call and of every answer and push before it runs in a page.
class VORQ_CEF_COMMON_EXPORT PageTrust
{
public:
    enum Voice
    {
        // Any frame of the home domain inside a top frame of the home domain, or the
        // top frame of a packaged page: the bridge's calls and their answers.
        HomePage,
        // The top frame of one of the workbench's own views on a home page or a
        // packaged page: its settings, user settings and files.
        WorkbenchPage,
        // The top frame of the named view that is the page spoken for, on a home page
        // or a packaged page.
        NamedPage,
        // The top frame of a view on a home page or on one of the workbench's packaged
        // pages (local files and resources): the pushes into the workbench's frames.
        PackagedOrHomePage
    };

    // An https address (http too where the settings allow it for test configurations)
    // whose host is the home domain or one of its subdomains; false while no home
    // domain is set.
    static bool IsHomeUrl(const QUrl& url);
    // The names of the workbench's own views: the reception, history, dialog, notice
    // and main web pages.
    static bool IsWorkbenchView(const QString& viewName);
    // A verified web package's folder: a page loaded from a file inside it speaks, in
    // its top frame, as a home page does. Main thread.
    static void AddPackageFolder(const QString& folder);
    // The registered package folder (canonical) holding the local file; empty for none.
    static QString PackageFolderOf(const QUrl& url);
    // A folder of the pictures the workbench keeps of its chats: the one thing outside
    // its package that a packaged page may read, and only as a picture. Main thread.
    static void AddKeptPictureFolder(const QString& folder);
    // Whether the local file lies inside one of those folders.
    static bool IsKeptPicture(const QUrl& url);
    // page: the name spoken for, read by NamedPage only.
    static bool MaySpeak(const PageSpeaker& speaker, Voice voice, const QString& page = QString());
};
