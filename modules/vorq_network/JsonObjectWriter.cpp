/*
 * Writes a string value as quoted JSON in the form chosen for the writer.
 */
#include "vorq_network/JsonObjectWriter.h"

#include "vorq_base/JSONUtils.h"

void JsonObjectWriter::writeString(const std::string& value)
{
    // The member's name is still in the stack buffer and has to reach m_out before its value.
    flush();
    const char* begin = value.data();
    if (m_form == Form::Utf8)
        JSONUtils::appendUTF8JSONString(m_out, begin, begin + value.size());
    else
        JSONUtils::appendJSONString(m_out, begin, begin + value.size());
}
