/*
 * Moves the selection and the account list between their structs and two fixed areas of the shared
 * block. The parsers are given the size of the whole area, not the length of the text, and a
 * failed read leaves the caller's object as it was.
 */
#include "MABlock.h"

#include "vorq_base/FileUtils.h"

#include <QCoreApplication>

QString MABlock::blockKey()
{
    return QCoreApplication::applicationName() + QLatin1Char('_') + FileUtils::runtimeScope() + QStringLiteral("_MEM");
}

bool MABlock::readSelectedAccount(MASelectedAccount& selected)
{
    const char* text = readArea(0, kSelectedSize);
    if (text)
        selected.parseJSON(text, kSelectedSize);
    return text != nullptr;
}

bool MABlock::readAllAccount(std::list<MAAccountInfo>& list)
{
    const char* text = readArea(kListOffset, kListSize);
    if (text)
        MAAccountInfo::parseJSON(text, kListSize, list);
    return text != nullptr;
}

bool MABlock::writeSelectedAccount(const MASelectedAccount& selected)
{
    return writeArea(0, kSelectedSize, selected.toJSON(), "selection");
}

bool MABlock::writeAllAccount(const std::list<MAAccountInfo>& list)
{
    return writeArea(kListOffset, kListSize, MAAccountInfo::toJSON(list), "account list");
}
