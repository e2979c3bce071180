#pragma once

#include "vorq_network_export.h"

#include <string>

// One JSON object written member by member straight into a text, with the wire's
// compact form and escapes: for texts made by the thousand, where a JSON value first
// would cost a heap block per member. The caller names the members in the order of
// JsonCpp's member map (bytewise ascending) and only keys that need no escapes.
class VORQ_NETWORK_EXPORT JsonObjectWriter
{
public:
    explicit JsonObjectWriter(std::string& out) : m_out(out) { m_out += '{'; }
    ~JsonObjectWriter() { m_out += '}'; }
    JsonObjectWriter(const JsonObjectWriter&) = delete;
    JsonObjectWriter& operator=(const JsonObjectWriter&) = delete;

    // The text, to append the member's value to.
    std::string& key(const char* name);
    void text(const char* name, const std::string& value);
    void textIfAny(const char* name, const std::string& value)
    {
        if (!value.empty())
            text(name, value);
    }
    template <class N> void number(const char* name, N value) { key(name) += std::to_string(value); }

private:
    std::string& m_out;
    bool m_first = true;
};
