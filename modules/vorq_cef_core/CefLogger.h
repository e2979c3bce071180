#pragma once

#include "vorq_cef_core_export.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// The engine's log lines as a signal, for embedding code that wants them; emitted on
// the caller's thread.
class VORQ_CEF_CORE_EXPORT CefLogger : public QObject
{
    Q_OBJECT
public:
    static CefLogger* Instance();

    void Trace(const QString& content);
    void Info(const QString& content);
    void Warn(const QString& content);
    void Error(const QString& content);

signals:
    // level: "trace", "info", "warn" or "error".
    void SigLogger(const QString& level, const QString& content);

private:
    CefLogger() = default;
};

// Tracking events of the engine as a signal; emitted on the caller's thread.
class VORQ_CEF_CORE_EXPORT CefTracker : public QObject
{
    Q_OBJECT
public:
    CefTracker() = default;
    static CefTracker* Instance();

    void Track(int type, const QByteArray& content);

signals:
    void SigTracker(int type, const QByteArray& content);
};
