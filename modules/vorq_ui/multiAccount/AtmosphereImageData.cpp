/*
 * Reads a picture file into a shared holder; callers test the pointer first, then the image inside
 * it.
 */
#include "AtmosphereImageData.h"

#include "vorq_base/ImageUtils.h"

namespace vorq {

std::shared_ptr<AtmosphereImageData> AtmosphereImageData::load(const std::string& path)
{
    if (path.empty())
        return nullptr;
    auto data = std::make_shared<AtmosphereImageData>();
    data->image = ::ImageUtils::readImage(QString::fromStdString(path), 0);
    return data;
}

} // namespace vorq
