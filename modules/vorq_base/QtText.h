#pragma once

#include <QString>

#include <string>

// UTF-8 text to and from Qt's strings: the one conversion every library uses.
namespace vorq {
namespace qttext {

inline QString qs(const std::string& utf8)
{
    // An empty text takes Qt's shared empty string, not null, rather than an allocation
    // of its own: records hold many empty fields.
    return utf8.empty() ? QString::fromLatin1("", 0) : QString::fromStdString(utf8);
}

// The text before the first NUL: for texts that end there in the modules' records.
inline QString qsUpToNul(const std::string& utf8)
{
    return QString::fromUtf8(utf8.c_str());
}

inline std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace qttext
} // namespace vorq
