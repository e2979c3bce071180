#pragma once

#include "vorq_ui_export.h"

#include <QString>
#include <QVector>

#include <string>

namespace vorq {

// One configurable tool of the input box's tool bar, as the tools setting stores it: a
// JSON array of {"toolKey", "name", "descr", "icon", "orderId", "visble"} (the key is
// spelled so), order ids counting from 1.
struct VORQ_UI_EXPORT ToolSettingInfo
{
    QString toolKey;
    QString name;
    QString descr;
    QString icon;
    bool visible = true;
    int orderId = 0;

    // The records in stored order; parsed is false (and the list empty) for an empty text,
    // one that is not JSON or not an array. A missing "visble" reads as hidden; the texts
    // "true" and "TRUE" read as shown. The four tools of `defaults` take their names and
    // descriptions in the language shown, not the stored ones, and their icons when none
    // is stored.
    static QVector<ToolSettingInfo> parseList(const std::string& text, bool* parsed = nullptr);
    // The four tools in their default order, shown, their texts translated.
    static QVector<ToolSettingInfo> defaults();
    // Every tool as the tools dialog lists it and the tool bar shows it, order ids renumbered
    // from 1: first the stored records whose order id is from 1 to their count, by order id
    // (equal ids in stored order), then those with none or another, in stored order, then
    // each of the four `defaults` the setting misses, shown. One record per tool key: the
    // first.
    static QVector<ToolSettingInfo> listed(const std::string& text);
    // The stored form, indented.
    static std::string toJson(const QVector<const ToolSettingInfo*>& tools);
};

} // namespace vorq
