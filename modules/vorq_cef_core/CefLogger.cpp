/*
 * Turns each log line or tracking event into one signal emission. Nothing is stored, so whatever
 * is emitted before a receiver connects is lost to it.
 */
#include "CefLogger.h"

CefLogger* CefLogger::Instance()
{
    static CefLogger* const logger = new CefLogger;
    return logger;
}

void CefLogger::Trace(const QString& content)
{
    emit SigLogger(QStringLiteral("trace"), content);
}

void CefLogger::Info(const QString& content)
{
    emit SigLogger(QStringLiteral("info"), content);
}

void CefLogger::Warn(const QString& content)
{
    emit SigLogger(QStringLiteral("warn"), content);
}

void CefLogger::Error(const QString& content)
{
    emit SigLogger(QStringLiteral("error"), content);
}

// Receivers connected here hear nothing from a CefTracker constructed separately.
CefTracker* CefTracker::Instance()
{
    static CefTracker* const tracker = new CefTracker;
    return tracker;
}

void CefTracker::Track(int type, const QByteArray& content)
{
    emit SigTracker(type, content);
}
