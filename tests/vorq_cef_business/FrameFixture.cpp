#include "FrameFixture.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_cef_common/CefCommon.h"

#include <QMutex>
#include <QtGlobal>

namespace frametest {

namespace {

QMutex g_debugLock;
std::string g_debugText;

void collectDebug(QtMsgType, const QMessageLogContext&, const QString& message)
{
    QMutexLocker lock(&g_debugLock);
    g_debugText += message.toStdString() + '\n';
}

} // namespace

void useHomeDomain()
{
    CefSetting setting = CefCommon::Instance()->GetCefSetting();
    if (!setting.GetHomeDomain().isEmpty())
        return;
    setting.SetHomeDomain(QStringLiteral("zorvan.com"));
    CefCommon::Instance()->SetCefSetting(setting);
}

Pages::~Pages()
{
    for (const auto& entry : m_widgets)
        if (vorq::VORQBrowser::Instance()->GetCefViewFromMap(QString::fromStdString(entry.first)) == entry.second.get())
            vorq::VORQBrowser::Instance()->SetCefViewMap(QString::fromStdString(entry.first), nullptr);
}

RecordingWidget& Pages::add(const std::string& name)
{
    m_widgets.emplace_back(name, std::make_unique<RecordingWidget>());
    // The home domain in effect, which an earlier case of the process may have set (the
    // browser engine's cases do).
    m_widgets.back().second->url = QUrl(QStringLiteral("https://im.%1/page.html")
                                            .arg(CefCommon::Instance()->GetCefSetting().GetHomeDomain()));
    vorq::VORQBrowser::Instance()->SetCefViewMap(QString::fromStdString(name), m_widgets.back().second.get());
    return *m_widgets.back().second;
}

DebugCapture::DebugCapture()
{
    QMutexLocker lock(&g_debugLock);
    g_debugText.clear();
    qInstallMessageHandler(collectDebug);
}

DebugCapture::~DebugCapture()
{
    qInstallMessageHandler(nullptr);
}

std::string DebugCapture::text() const
{
    QMutexLocker lock(&g_debugLock);
    return g_debugText;
}

} // namespace frametest
