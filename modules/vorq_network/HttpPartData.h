#pragma once

#include "vorq_network_export.h"

#include <string>

// One part of a multipart form: a text value, or (isFile) the content of a local file,
// sent with its file name and "application/octet-stream" when no type is given.
struct VORQ_NETWORK_EXPORT HttpPartData
{
    bool isFile = false;
    std::string name;
    std::string value;
    std::string contentType;

    static HttpPartData makePart(const std::string& name, const std::string& value, bool isFile);
};
