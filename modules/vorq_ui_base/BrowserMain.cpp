/*
 * Keeps one static browser pointer and falls back to a file-local null object, so callers can skip
 * the null check.
 */
#include "BrowserMain.h"

namespace vorq {

namespace {

NullBrowserMain nullBrowser;

} // namespace

IBrowserMain* IBrowserMain::s_mainWindow = nullptr;

IBrowserMain::~IBrowserMain() = default;

IBrowserMain* IBrowserMain::GetBrowser()
{
    return s_mainWindow ? s_mainWindow : &nullBrowser;
}

void IBrowserMain::SetBrowser(IBrowserMain* browser)
{
    s_mainWindow = browser ? browser : &nullBrowser;
}

} // namespace vorq
