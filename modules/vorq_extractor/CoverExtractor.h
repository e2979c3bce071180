#pragma once

#include "vorq_base/Types.h"

#include <QObject>
#include <QString>

// Plays a video muted into memory, saves its first frame as the cover and writes one
// JSON object with the video's size, length and a result code to standard output.
class CoverExtractor : public QObject
{
    Q_OBJECT
public:
    void extractVideoCover(const QString& identifier, QString videoPath, const QString& coverPath);

private:
    static void writeData2Main(const QString& identifier, u64 duration, int width, int height, int code);
};
