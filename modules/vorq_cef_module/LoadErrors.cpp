#include "LoadErrors.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

struct NetError
{
    int code;
    const char* name;
};

const NetError netErrors[] = {
    {0, "ERR_NONE"},
    {-2, "ERR_FAILED"},
    {-3, "ERR_ABORTED"},
    {-4, "ERR_INVALID_ARGUMENT"},
    {-5, "ERR_INVALID_HANDLE"},
    {-6, "ERR_FILE_NOT_FOUND"},
    {-7, "ERR_TIMED_OUT"},
    {-8, "ERR_FILE_TOO_BIG"},
    {-9, "ERR_UNEXPECTED"},
    {-10, "ERR_ACCESS_DENIED"},
    {-11, "ERR_NOT_IMPLEMENTED"},
    {-100, "ERR_CONNECTION_CLOSED"},
    {-101, "ERR_CONNECTION_RESET"},
    {-102, "ERR_CONNECTION_REFUSED"},
    {-103, "ERR_CONNECTION_ABORTED"},
    {-104, "ERR_CONNECTION_FAILED"},
    {-105, "ERR_NAME_NOT_RESOLVED"},
    {-106, "ERR_INTERNET_DISCONNECTED"},
    {-107, "ERR_SSL_PROTOCOL_ERROR"},
    {-108, "ERR_ADDRESS_INVALID"},
    {-109, "ERR_ADDRESS_UNREACHABLE"},
    {-110, "ERR_SSL_CLIENT_AUTH_CERT_NEEDED"},
    {-111, "ERR_TUNNEL_CONNECTION_FAILED"},
    {-112, "ERR_NO_SSL_VERSIONS_ENABLED"},
    {-113, "ERR_SSL_VERSION_OR_CIPHER_MISMATCH"},
    {-114, "ERR_SSL_RENEGOTIATION_REQUESTED"},
    {-200, "ERR_CERT_COMMON_NAME_INVALID"},
    {-201, "ERR_CERT_DATE_INVALID"},
    {-202, "ERR_CERT_AUTHORITY_INVALID"},
    {-203, "ERR_CERT_CONTAINS_ERRORS"},
    {-204, "ERR_CERT_NO_REVOCATION_MECHANISM"},
    {-205, "ERR_CERT_UNABLE_TO_CHECK_REVOCATION"},
    {-206, "ERR_CERT_REVOKED"},
    {-207, "ERR_CERT_INVALID"},
    {-219, "ERR_CERT_END"},
    {-300, "ERR_INVALID_URL"},
    {-301, "ERR_DISALLOWED_URL_SCHEME"},
    {-302, "ERR_UNKNOWN_URL_SCHEME"},
    {-310, "ERR_TOO_MANY_REDIRECTS"},
    {-311, "ERR_UNSAFE_REDIRECT"},
    {-312, "ERR_UNSAFE_PORT"},
    {-320, "ERR_INVALID_RESPONSE"},
    {-321, "ERR_INVALID_CHUNKED_ENCODING"},
    {-322, "ERR_METHOD_NOT_SUPPORTED"},
    {-323, "ERR_UNEXPECTED_PROXY_AUTH"},
    {-324, "ERR_EMPTY_RESPONSE"},
    {-325, "ERR_RESPONSE_HEADERS_TOO_BIG"},
    {-400, "ERR_CACHE_MISS"},
    {-501, "ERR_INSECURE_RESPONSE"},
};

// Not a named code, but one with a kind of its own.
const NetError proxyFailed = {-130, "ERR_PROXY_CONNECTION_FAILED"};

} // namespace

CefLoadError LoadErrorKind(int code)
{
    switch (code) {
    case -106: return CefLoadErrorInternetDisconnected;
    case -130: return CefLoadErrorProxyConnectionFailed;
    case -201: return CefLoadErrorCertificateDateInvalid;
    default: return CefLoadErrorOther;
    }
}

QString LoadErrorText(const QString& errorText, int code)
{
    const QString shown = errorText.isEmpty() ? NetErrorName(code) : errorText;
    if (shown.isEmpty())
        return QCoreApplication::translate("QObject", "Failed to open the page, unknown error.");
    return QCoreApplication::translate("QObject", "Failed to open webpage, error code: %1.").arg(shown);
}

QString NetErrorName(int code)
{
    for (const NetError& error : netErrors) {
        if (error.code == code)
            return QString::fromLatin1(error.name);
    }
    return QString();
}

int NetErrorCode(const QString& name)
{
    if (name == QLatin1String(proxyFailed.name))
        return proxyFailed.code;
    for (const NetError& error : netErrors) {
        if (name == QLatin1String(error.name))
            return error.code;
    }
    return 0;
}

int NetErrorInPageText(const QString& text)
{
    static const QRegularExpression errorName(QStringLiteral("\\bERR_[A-Z_]+\\b"));
    QRegularExpressionMatchIterator it = errorName.globalMatch(text);
    while (it.hasNext()) {
        if (const int code = NetErrorCode(it.next().captured()))
            return code;
    }
    return 0;
}

QString TerminationStatusName(int status)
{
    switch (status) {
    case 0: return QStringLiteral("TS_ABNORMAL_TERMINATION");
    case 1: return QStringLiteral("TS_PROCESS_WAS_KILLED");
    case 2: return QStringLiteral("TS_PROCESS_CRASHED");
    case 3: return QStringLiteral("TS_PROCESS_OOM");
    default: return QString();
    }
}
