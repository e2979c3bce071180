/*
 * Holds one libvlc media handle and shares its lifetime through a shared_ptr.
 */
#pragma once

#include "vorq_media_export.h"

#include <QObject>

#include <memory>

struct libvlc_media_t;

namespace media {

class Instance;

// One video source of the engine.
class VORQ_MEDIA_EXPORT Media : public QObject
{
    Q_OBJECT
public:
    bool openMedia(Instance& instance, const QString& location, bool isLocalFile);
    // Null until openMedia has succeeded once; ownership stays with this object.
    libvlc_media_t* handle() const { return m_handle.get(); }

private:
    std::shared_ptr<libvlc_media_t> m_handle;
};

} // namespace media
