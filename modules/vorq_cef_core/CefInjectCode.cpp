/*
 * Defines the interfaces' virtual destructors out of line, giving their virtual tables one home in
 * this library.
 */
#include "CefInjectCode.h"

CefInjectCode::CefInjectCode(const QString& code, bool onlyMain)
    : m_code(code)
    , m_onlyMain(onlyMain)
{
}

ICefInjectCodeDelegate::~ICefInjectCodeDelegate() = default;
ICefJavaScriptDelegate::~ICefJavaScriptDelegate() = default;
ICefJavaScriptManager::~ICefJavaScriptManager() = default;
