#pragma once

#include <QCoreApplication>
#include <QString>

#include <vector>

namespace vorq {

// One skin as the program names it. The id is its type in the widget library's skin
// table; the settings pages show the swatch picture, the skin strip the button.
struct SkinName
{
    int id;
    const char* swatch;
    const char* button;
    const char* text; // untranslated: SkinNames::text
};

// The skins an agent chooses from, the one table of their names.
class SkinNames
{
    Q_DECLARE_TR_FUNCTIONS(vorq::SkinNames)

public:
    static const int kBlack = 6;

    // In their order on screen.
    static const std::vector<SkinName>& all();
    // The skin's name in the current language; empty for an id of no skin.
    static QString text(int id);
    static const char* const kContext;
};

} // namespace vorq
