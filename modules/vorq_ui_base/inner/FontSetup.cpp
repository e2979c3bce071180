#include "FontSetup.h"

#include "vorq_ui_base/UiUtils.h"

#include <QFont>

#include <mutex>

namespace vorq::inner {

void installFontSubstitutes()
{
    static std::once_flag once;
    std::call_once(once, [] { QFont::insertSubstitution(UiUtils::getDefaultFontName(), "Noto Sans CJK SC"); });
}

} // namespace vorq::inner
