/*
 * Decides whether a frame may speak for something by combining three facts: the address its view
 * shows now, the origin of the frame, and the view's name. Callers build a PageSpeaker and pass it
 * with a voice to MaySpeak, which rests on the home-domain test and on the folder lists. Those
 * lists are process-wide, have no lock and only grow, so a folder has to be added before pages
 * from it are judged.
 */
#include "PageTrust.h"

#include "CefCommon.h"
#include "vorq_cef_core/ICefWebView.h"
#include "vorq_cef_core/ProcessRequestFromJS.h"

#include <QFileInfo>
#include <QStringList>

namespace {

QStringList& packageFolders()
{
    static QStringList folders;
    return folders;
}

QStringList& keptPictureFolders()
{
    static QStringList folders;
    return folders;
}

// The folder must exist when it is added: canonicalFilePath gives an empty text for a missing
// path, and the folder is then dropped silently. Storing the canonical form makes two spellings of
// one folder a single entry.
void addFolder(QStringList& folders, const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty() && !folders.contains(canonical))
        folders.append(canonical);
}

// The folder of the list holding the local file; links resolved: a link inside a folder
// to a file elsewhere is elsewhere.
QString folderHolding(const QStringList& folders, const QUrl& url)
{
    if (!url.isLocalFile() || folders.isEmpty())
        return QString();
    // Empty for a file that does not exist, so a missing file is in no folder.
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    for (const QString& folder : folders) {
        // The added slash keeps siblings out: with the folder /opt/pkg, /opt/pkg/a.html matches
        // and /opt/pkg2/a.html does not.
        if (file.startsWith(folder + QLatin1Char('/')))
            return folder;
    }
    return QString();
}

} // namespace

PageSpeaker PageSpeaker::OfRequest(const CEF_REQUEST_INFO& request)
{
    PageSpeaker speaker;
    speaker.viewName = request.viewId;
    // With the view gone, topUrl stays empty, and MaySpeak then refuses every voice.
    if (ICefWebView* view = request.view.data())
        speaker.topUrl = view->GetUrl();
    speaker.frameId = request.frameId;
    speaker.frameOrigin = request.frameOrigin;
    return speaker;
}

PageSpeaker PageSpeaker::TopFrameOf(ICefWebView* view, const QString& viewName)
{
    // frameOrigin is left empty, which is what marks the speaker as a top frame.
    PageSpeaker speaker;
    speaker.viewName = viewName;
    if (view)
        speaker.topUrl = view->GetUrl();
    return speaker;
}

bool PageTrust::IsHomeUrl(const QUrl& url)
{
    const CefSetting& setting = CefCommon::Instance()->GetCefSettingRef();
    const QString domain = setting.GetHomeDomain();
    if (domain.isEmpty() || !url.isValid())
        return false;
    // Compared without case and without copies: every page call and answer asks.
    const QString scheme = url.scheme();
    if (scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        && !(setting.GetHomeDomainPlainHttp() && scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0))
        return false;
    const QString host = url.host(QUrl::FullyDecoded);
    // The length of what precedes the domain. For the domain example.org, a.example.org gives 2
    // and the character at 1 is a dot, so it passes; badexample.org gives 3 and the character at 2
    // is "d", so it fails. A negative value means the host is shorter than the domain, and testing
    // it first keeps the index valid.
    const int prefix = host.size() - domain.size();
    return prefix >= 0 && host.endsWith(domain, Qt::CaseInsensitive)
           && (prefix == 0 || host.at(prefix - 1) == QLatin1Char('.'));
}

bool PageTrust::IsWorkbenchView(const QString& viewName)
{
    static const QStringList names = {
        QStringLiteral("reception_frame_webview"), QStringLiteral("history_frame_webview"),
        QStringLiteral("dialog_frame_webview"),    QStringLiteral("main_web_frame_webview"),
        QStringLiteral("notice_frame_webview")};
    return names.contains(viewName);
}

void PageTrust::AddPackageFolder(const QString& folder)
{
    addFolder(packageFolders(), folder);
}

QString PageTrust::PackageFolderOf(const QUrl& url)
{
    return folderHolding(packageFolders(), url);
}

void PageTrust::AddKeptPictureFolder(const QString& folder)
{
    addFolder(keptPictureFolders(), folder);
}

bool PageTrust::IsKeptPicture(const QUrl& url)
{
    return !folderHolding(keptPictureFolders(), url).isEmpty();
}

bool PageTrust::MaySpeak(const PageSpeaker& speaker, Voice voice, const QString& page)
{
    const QUrl& top = speaker.topUrl;
    // Answered before the package test because this voice accepts a local file from outside the
    // registered folders too.
    if (voice == PackagedOrHomePage)
        return speaker.IsTopFrame()
               && (IsHomeUrl(top) || top.isLocalFile() || top.scheme() == QLatin1String("qrc"));
    const bool home = IsHomeUrl(top);
    // A packaged page speaks through its top frame only. An inner frame of the home domain inside
    // a packaged page stops here, before its own origin is looked at.
    if (!home && !(speaker.IsTopFrame() && !PackageFolderOf(top).isEmpty()))
        return false;
    switch (voice) {
    case HomePage: return speaker.IsTopFrame() || IsHomeUrl(QUrl(speaker.frameOrigin));
    case WorkbenchPage: return speaker.IsTopFrame() && IsWorkbenchView(speaker.viewName);
    // The empty name is excluded first; otherwise an unnamed tab would match an empty page
    // argument.
    case NamedPage: return speaker.IsTopFrame() && !speaker.viewName.isEmpty() && speaker.viewName == page;
    default: return false;
    }
}
