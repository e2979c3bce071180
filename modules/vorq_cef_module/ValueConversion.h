#pragma once

#include "vorq_cef_module_export.h"

#include <QString>
#include <QVariantList>

// The arguments of page calls and native messages as the bridge script writes them: a
// JSON array whose entries are null or one of {"i": int}, {"d": double}, {"s": text},
// {"b": bool}, {"l": [entries]}, so that int and double stay apart.

// One QVariant per entry: bool, int, double, QString or a nested QVariantList, an
// invalid QVariant for null or anything else. Text that is no array, or is longer than
// MaxEncodedArguments, gives an empty list; lists below MaxListDepth come as null.
VORQ_CEF_MODULE_EXPORT QVariantList ListValueToVariantList(const QString& encoded);
// The reverse: bool, int, double, QString and QVariantList; every other type as null.
VORQ_CEF_MODULE_EXPORT QString VariantListToListValue(const QVariantList& list);

constexpr int MaxEncodedArguments = 32 * 1024 * 1024;
constexpr int MaxListDepth = 32;
