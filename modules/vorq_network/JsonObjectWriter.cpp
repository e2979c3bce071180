#include "vorq_network/JsonObjectWriter.h"

#include "vorq_network/inner/JsonText.h"

std::string& JsonObjectWriter::key(const char* name)
{
    if (!m_first)
        m_out += ',';
    m_first = false;
    m_out += '"';
    m_out += name;
    m_out += "\":";
    return m_out;
}

void JsonObjectWriter::text(const char* name, const std::string& value)
{
    vorqnet::appendJsonString(key(name), value);
}
