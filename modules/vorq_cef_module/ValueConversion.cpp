#include "ValueConversion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

QVariant toVariant(const QJsonValue& entry, int depth)
{
    if (!entry.isObject())
        return QVariant();
    const QJsonObject object = entry.toObject();
    if (object.size() != 1)
        return QVariant();
    const QString kind = object.constBegin().key();
    const QJsonValue value = object.constBegin().value();
    if (kind == QLatin1String("s") && value.isString())
        return value.toString();
    if (kind == QLatin1String("b") && value.isBool())
        return value.toBool();
    if (kind == QLatin1String("d") && value.isDouble())
        return value.toDouble();
    if (kind == QLatin1String("i") && value.isDouble()) {
        const double number = value.toDouble();
        if (number == std::floor(number) && number >= std::numeric_limits<int>::min()
            && number <= std::numeric_limits<int>::max())
            return int(number);
        return QVariant();
    }
    if (kind == QLatin1String("l") && value.isArray() && depth < MaxListDepth) {
        QVariantList list;
        const QJsonArray items = value.toArray();
        list.reserve(items.size());
        for (const QJsonValue& item : items)
            list.append(toVariant(item, depth + 1));
        return list;
    }
    return QVariant();
}

QJsonValue toEntry(const QVariant& value, int depth)
{
    switch (int(value.type())) {
    case QVariant::Bool: return QJsonObject{{QStringLiteral("b"), value.toBool()}};
    case QVariant::Int: return QJsonObject{{QStringLiteral("i"), value.toInt()}};
    case QVariant::Double: return QJsonObject{{QStringLiteral("d"), value.toDouble()}};
    case QVariant::String: return QJsonObject{{QStringLiteral("s"), value.toString()}};
    case QVariant::List: {
        if (depth >= MaxListDepth)
            return QJsonValue();
        QJsonArray items;
        for (const QVariant& item : value.toList())
            items.append(toEntry(item, depth + 1));
        return QJsonObject{{QStringLiteral("l"), items}};
    }
    default: return QJsonValue();
    }
}

} // namespace

QVariantList ListValueToVariantList(const QString& encoded)
{
    QVariantList list;
    if (encoded.size() > MaxEncodedArguments)
        return list;
    const QJsonDocument document = QJsonDocument::fromJson(encoded.toUtf8());
    if (!document.isArray())
        return list;
    const QJsonArray items = document.array();
    list.reserve(items.size());
    for (const QJsonValue& item : items)
        list.append(toVariant(item, 0));
    return list;
}

QString VariantListToListValue(const QVariantList& list)
{
    QJsonArray items;
    for (const QVariant& value : list)
        items.append(toEntry(value, 0));
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}
