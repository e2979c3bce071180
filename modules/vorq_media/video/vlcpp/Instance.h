#pragma once

#include "vorq_media_export.h"

#include <QObject>

#include <atomic>
#include <memory>

class QThread;
struct libvlc_instance_t;

namespace media {

// The process-wide video engine, started once on a thread of its own: starting it
// loads its plug-ins and takes a while.
class VORQ_MEDIA_EXPORT Instance : public QObject
{
    Q_OBJECT
public:
    static std::shared_ptr<Instance> instance();
    Instance();
    ~Instance() override;

    // Answers sigCreated: at once once started, else from the engine's thread.
    void create();
    bool isCreated() const { return m_created; }
    libvlc_instance_t* handle() const { return m_handle.get(); }
    // The engine's arguments: no video output of its own where no window system is
    // there to draw into (the offscreen platform).
    static QStringList arguments();
    // A window system is there for the video to draw into. Offscreen no window is
    // handed over: one would replace the engine's video output by its own search for one.
    static bool drawsIntoWindows();

signals:
    void sigCreate();
    void sigCreated(bool bStatus);

private slots:
    void slotCreateCore();

private:
    QThread* m_thread = nullptr;
    std::shared_ptr<libvlc_instance_t> m_handle;
    std::atomic<bool> m_created{false};
};

} // namespace media
