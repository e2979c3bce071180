/*
 * Keeps the skin table in screen order and looks up a skin's translated name by id.
 */
#include "SkinNames.h"

namespace vorq {

const char* const SkinNames::kContext = "vorq::SkinNames";

const std::vector<SkinName>& SkinNames::all()
{
    static const std::vector<SkinName> skins = {
        {4, "wathet", "GeekBlueSkin", QT_TR_NOOP("geek blue")},
        {kBlack, "black", "BlackSkin", QT_TR_NOOP("black")},
        {0, "dominantHue", "MainBlueSkin", QT_TR_NOOP("dominant hue")},
        {1, "orange", "OrangeSkin", QT_TR_NOOP("orange")},
        {5, "purple", "PurpleSkin", QT_TR_NOOP("purple")},
        {2, "green", "GreenSkin", QT_TR_NOOP("green")},
        {3, "red", "RedSkin", QT_TR_NOOP("red")},
    };
    return skins;
}

QString SkinNames::text(int id)
{
    // Ids don't match positions: 4 stands first, so text(4) matches at index 0. Translating here,
    // not in the table, follows the current language.
    for (const SkinName& skin : all())
        if (skin.id == id)
            return tr(skin.text);
    return QString();
}

} // namespace vorq
