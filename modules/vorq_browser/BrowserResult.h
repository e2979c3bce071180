#pragma once

#include "vorq_browser_export.h"

#include <QStringList>
#include <QVariant>

namespace vorq {

// The answer of a browser-window operation: code 0 with an optional value, or a
// failure code (201 no such tab, 207 no engine view, 208 nothing by title or index,
// 209 nothing by URL) with an optional message.
class VORQ_BROWSER_EXPORT BrowserResult
{
public:
    static BrowserResult Success();
    static BrowserResult Success(const QVariant& value);
    static BrowserResult Error(int code);
    static BrowserResult Error(int code, const QString& message);

    bool GetSuccess() const { return m_errorCode == 0; }
    int GetErrorCode() const { return m_errorCode; }
    QString GetErrorMessage() const { return m_errorMessage; }
    QVariant GetResult() const { return m_result; }
    bool GetBool() const { return m_result.toBool(); }
    int GetInt() const { return m_result.toInt(); }
    QString GetString() const { return m_result.toString(); }
    QStringList GetStringList() const { return m_result.toStringList(); }

    void SetSuccess() { m_errorCode = 0; }
    void SetErrorCode(int code) { m_errorCode = code; }
    void SetErrorMessage(const QString& message) { m_errorMessage = message; }
    void SetResult(const QVariant& value) { m_result = value; }

private:
    QVariant m_result;
    int m_errorCode = 0;
    QString m_errorMessage;
};

} // namespace vorq
