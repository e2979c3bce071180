#include "WaveFile.h"

#include "vorq_base/Logger.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>

#include <atomic>

namespace vorq {

namespace {

// One output over one buffer of shared samples. The output belongs to the application
// object, so it is gone (and the pointer null) before the library's statics end.
class DeviceSoundSink : public ISoundSink
{
public:
    bool start(const WaveFormat& wave, const QByteArray& samples) override
    {
        stop();
        QAudioFormat format;
        format.setCodec(QStringLiteral("audio/pcm"));
        format.setByteOrder(QAudioFormat::LittleEndian);
        format.setSampleType(wave.sampleSize == 8 ? QAudioFormat::UnSignedInt : QAudioFormat::SignedInt);
        format.setSampleSize(wave.sampleSize);
        format.setChannelCount(wave.channels);
        format.setSampleRate(wave.sampleRate);
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
        if (device.isNull()) {
            // A machine without sound is no fault of a tone: said once by the sink (the
            // program's one), not at every message.
            if (!m_told.exchange(true))
                LOG_WARN("no sound device, ring tones stay silent");
            return true;
        }
        if (!device.isFormatSupported(format))
            return false;
        delete m_output;
        m_output = new QAudioOutput(device, format, QCoreApplication::instance());
        auto* buffer = new QBuffer(m_output);
        buffer->setData(samples);
        buffer->open(QIODevice::ReadOnly);
        m_output->start(buffer);
        return m_output->error() == QAudio::NoError;
    }

    void stop() override
    {
        if (m_output)
            m_output->stop();
    }

private:
    QPointer<QAudioOutput> m_output;
    std::atomic<bool> m_told{false};
};

} // namespace

std::shared_ptr<ISoundSink> deviceSoundSink()
{
    return std::make_shared<DeviceSoundSink>();
}

} // namespace vorq
