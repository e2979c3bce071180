#include "EmojiImporter.h"

namespace vorq {

QString EmojiImporter::statusText(int code)
{
    switch (code) {
    case 0:
        return QString();
    case 1:
        return tr("Succeed");
    case -10:
        return tr("Decompression of emoticon failed");
    case -11:
        return tr("No emoticons to import");
    case -12:
        return tr("Read Error");
    case -20:
        return tr("Format Error");
    case -21:
        return tr("Over 500K");
    case -22:
        return tr("Invalid file information");
    case -23:
        return tr("Repeat");
    case -25:
        return tr("Upload Failed");
    case -26:
        return tr("Group Error");
    case -30:
        return tr("Add Group");
    case -31:
        return tr("Add Emoji");
    default:
        return tr("Failed");
    }
}

} // namespace vorq
