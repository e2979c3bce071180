/*
 * Passes the parent to QObject, which deletes the cell with it.
 */
#include "ITreeCell.h"

namespace vorq {

ITreeCell::ITreeCell(QObject* parent)
    : QObject(parent)
{
}

} // namespace vorq
