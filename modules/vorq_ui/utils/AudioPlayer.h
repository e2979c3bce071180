#pragma once

#include "vorq_ui_export.h"

#include <QObject>
#include <QString>

#include <memory>

namespace vorq {

class ISoundSink;

// The workbench's ring tones. Main thread.
class VORQ_UI_EXPORT AudioPlayer : public QObject
{
    Q_OBJECT
public:
    // From the library's one wave held in memory; read from disk again each time when
    // useWaveFile is false.
    static void playWav(const QString& path, bool useWaveFile);
    // Where tones sound from now on (null: the sound device); the held tone is let go.
    static void setSoundSink(std::shared_ptr<ISoundSink> sink);
};

} // namespace vorq
