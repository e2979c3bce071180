/*
 * Starts libvlc on a separate thread and reports the outcome through sigCreated. create() moves
 * the object to that thread, so the emitted sigCreate is queued and slotCreateCore runs there
 * instead of blocking the caller. m_handle is filled before m_created turns true, so a reader that
 * sees true also finds the handle.
 */
#include "vorq_media/video/vlcpp/Instance.h"

#include "vorq_base/Logger.h"

#include <QGuiApplication>
#include <QThread>

#include <vlc/vlc.h>

namespace media {

std::shared_ptr<Instance> Instance::instance()
{
    static const std::shared_ptr<Instance> engine = std::make_shared<Instance>();
    return engine;
}

Instance::Instance() = default;

// The engine lives to the end of the process; its thread is left to it.
Instance::~Instance() = default;

QStringList Instance::arguments()
{
    // The order matters: the erase below removes positions 2 and 3, "--vout" and its "dummy",
    // leaving seven of the nine entries.
    QStringList list{"--intf", "dummy", "--vout", "dummy", "--no-video-title-show", "--no-stats",
                     "--no-sub-autodetect-file", "--no-snapshot-preview", "--verbose=0"};
    // With a window system the video draws into the player's window; "dummy" would
    // draw nothing there.
    if (drawsIntoWindows())
        list.erase(list.begin() + 2, list.begin() + 4);
    return list;
}

bool Instance::drawsIntoWindows()
{
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void Instance::create()
{
    if (m_created) {
        emit sigCreated(true);
        return;
    }
    if (!m_thread) {
        m_thread = new QThread;
        moveToThread(m_thread);
        connect(this, &Instance::sigCreate, this, &Instance::slotCreateCore);
        m_thread->start(QThread::InheritPriority);
    }
    emit sigCreate();
}

void Instance::slotCreateCore()
{
    // Repeated create() calls can queue this slot more than once; a started engine is only
    // reported again, while a failed start is retried.
    if (!m_created) {
        const QStringList list = arguments();
        // Owns the UTF-8 text that argv points into, so it must outlive the libvlc_new call.
        std::vector<QByteArray> bytes;
        std::vector<const char*> argv;
        for (const QString& argument : list)
            bytes.push_back(argument.toUtf8());
        for (const QByteArray& argument : bytes)
            argv.push_back(argument.constData());
        libvlc_instance_t* handle = libvlc_new(static_cast<int>(argv.size()), argv.data());
        if (handle) {
            m_handle = std::shared_ptr<libvlc_instance_t>(handle, libvlc_release);
            m_created = true;
            LOG_DEBUG("VLC initialised");
        } else {
            LOG_ERROR("libvlc failed to load!");
        }
    }
    emit sigCreated(m_created);
}

} // namespace media
