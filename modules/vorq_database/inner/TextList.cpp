#include "TextList.h"

#include "vorq_base/JSONUtils.h"

#include <json/value.h>

namespace db {

const char kListedTexts[] = "(select value from json_each(?))";

std::string listedTexts(const std::vector<std::string>& texts)
{
    Json::Value list(Json::arrayValue);
    for (const std::string& text : texts)
        list.append(text);
    return JSONUtils::stringFromJSON(list);
}

} // namespace db
