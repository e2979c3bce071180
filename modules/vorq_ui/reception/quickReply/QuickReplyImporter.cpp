#include "QuickReplyImporter.h"

namespace vorq {

QString QuickReplyImporter::errorText(int code)
{
    switch (code) {
    case 206:
        return tr("Group Exists");
    case 213:
        return tr("Exceeding maximum quantity limit");
    case 218:
        return tr("Duplicate content of imported shortcut phrase");
    case -101:
        return tr("Image upload failed");
    case -100:
        return tr("Account not logged in");
    default:
        return tr("Operation Failed,") + QString::number(code);
    }
}

} // namespace vorq
