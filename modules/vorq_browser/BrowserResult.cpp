#include "BrowserResult.h"

namespace vorq {

BrowserResult BrowserResult::Success()
{
    return BrowserResult();
}

BrowserResult BrowserResult::Success(const QVariant& value)
{
    BrowserResult result;
    result.m_result = value;
    return result;
}

BrowserResult BrowserResult::Error(int code)
{
    BrowserResult result;
    result.m_errorCode = code;
    return result;
}

BrowserResult BrowserResult::Error(int code, const QString& message)
{
    BrowserResult result = Error(code);
    result.m_errorMessage = message;
    return result;
}

} // namespace vorq
