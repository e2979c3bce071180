/*
 * Builds a part from its three given fields; contentType stays empty for the caller to set.
 */
#include "vorq_network/HttpPartData.h"

HttpPartData HttpPartData::makePart(const std::string& name, const std::string& value, bool isFile)
{
    HttpPartData part;
    part.name = name;
    part.value = value;
    part.isFile = isFile;
    return part;
}
