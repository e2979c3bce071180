#pragma once

#include "vorq_base/Types.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>

#include <string>

// The time FileUtils::removeFiles reads as the file's creation (ms since the epoch).
inline u64 createdAt(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.lastModified();
    return static_cast<u64>(created.toMSecsSinceEpoch());
}
