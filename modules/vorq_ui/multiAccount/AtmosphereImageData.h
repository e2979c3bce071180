#pragma once

#include <QImage>

#include <memory>
#include <string>

namespace vorq {

// An atmosphere icon read where the waiter service reported it, carried to the main
// thread, where it becomes a pixmap.
class AtmosphereImageData
{
public:
    // Null for an empty path; an unreadable file gives a null image.
    static std::shared_ptr<AtmosphereImageData> load(const std::string& path);

    QImage image;
};

} // namespace vorq
