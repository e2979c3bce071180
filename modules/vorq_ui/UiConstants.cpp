#include "UiConstants.h"

#include <array>

namespace vorq {

QString fontColourAt(int position)
{
    static const std::array<const char*, 7> palette = {"#262626", "#F33B50", "#E28F00", "#00A980",
                                                       "#1F57C8", "#3768FA", "#A64DFF"};
    if (position < 1 || position > int(palette.size()))
        return QString();
    return QString::fromLatin1(palette[std::size_t(position - 1)]);
}

} // namespace vorq
