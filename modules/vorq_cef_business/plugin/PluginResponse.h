#pragma once

#include "vorq_cef_business_export.h"

#include <QObject>
#include <QString>

namespace vorq {

// The session that a page made current for the plug-in frames.
struct VORQ_CEF_BUSINESS_EXPORT PluginSession
{
    QString ownerPin;
    QString ownerApp;
    QString venderId;
    QString sessionId;
};

// What the desktop side sends plug-in pages.
class VORQ_CEF_BUSINESS_EXPORT PluginResponse : public QObject
{
    Q_OBJECT
public:
    PluginResponse();
    ~PluginResponse() override;

    void SyncSessionFromWeb(const QString& ownerPin, const QString& ownerApp, const QString& venderId,
                            const QString& sessionId);
    PluginSession currentSession() const { return m_session; }

private:
    PluginSession m_session;
};

} // namespace vorq
