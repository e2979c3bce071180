/*
 * Turns the stored tool setting into records and back, and completes it with the workbench's own
 * tools. Parsing gives the records as stored; the merged list builds on that and on the defaults
 * to produce one clean sequence, numbered from 1; writing puts out whatever records it is handed.
 * The functions keep no state between calls and share only the constant table of default tools,
 * which supplies keys, texts, icons and the default order.
 */
#include "ToolSettingInfo.h"

#include "vorq_base/JSONUtils.h"

#include <json/value.h>
#include <json/writer.h>

#include <QCoreApplication>

#include <algorithm>

namespace vorq {

namespace {

// The object must really be a JSON object, which parseList checks first. A missing key yields a
// null value, so it gives an empty string just as a number or an array does.
QString textOf(const Json::Value& object, const char* key)
{
    const Json::Value& value = object[key];
    return value.isString() ? QString::fromStdString(value.asString()) : QString();
}

struct DefaultTool
{
    const char* key;
    const char* name;
    const char* descr;
    const char* icon;
};

// The order of the rows is the default order of the tools. The texts are untranslated sources,
// marked here so that the translation tools collect them and looked up only when a record is
// built.
const DefaultTool kDefaultTools[] = {
    {"font_setting", QT_TRANSLATE_NOOP("vorq::ToolsSettingDialog", "setting font"),
     QT_TRANSLATE_NOOP("vorq::ToolsSettingDialog", "Set chat window font size and color"),
     ":/svg/workbench/chat_font_setting_blod.svg"},
    {"calc_setting", QT_TRANSLATE_NOOP("vorq::ToolsSettingDialog", "start calculator"),
     QT_TRANSLATE_NOOP("vorq::ToolsSettingDialog", "Quickly calculate product price"),
     ":/svg/workbench/chat_calc_blod.svg"},
    {"red_packet_setting", QT_TRANSLATE_NOOP("vorq::ToolsSettingDialog", "send redPacket"),
     QT_TRANSLATE_NOOP("vorq::ToolsSettingDialog", "Send red packet for compensation and refunds"),
     ":/svg/workbench/chat_red_packet_blod.svg"},
    {"invite_order_setting", QT_TRANSLATE_NOOP("vorq::ToolsSettingDialog", "invite order"),
     QT_TRANSLATE_NOOP("vorq::ToolsSettingDialog", "Help customers pick products and place orders"),
     ":/svg/workbench/chat_inviteorder_blod.svg"},
};

// The context must equal the one in the table's markers; with another, Qt finds no translation and
// returns the source text.
QString translated(const char* text)
{
    return QCoreApplication::translate("vorq::ToolsSettingDialog", text);
}

} // namespace

QVector<ToolSettingInfo> ToolSettingInfo::parseList(const std::string& text, bool* parsed)
{
    QVector<ToolSettingInfo> tools;
    Json::Value root;
    // The root is read only when all three tests hold; any failure gives the caller an empty list,
    // and the flag tells that apart from a stored empty array.
    const bool ok = !text.empty() && JSONUtils::parseJSON(text, root) && root.isArray();
    if (parsed)
        *parsed = ok;
    if (!ok)
        return tools;
    for (const Json::Value& element : root) {
        // Elements that are not objects are dropped, so they do not count towards the range of
        // valid order ids in listed.
        if (!element.isObject())
            continue;
        ToolSettingInfo tool;
        tool.toolKey = textOf(element, "toolKey");
        tool.name = textOf(element, "name");
        tool.descr = textOf(element, "descr");
        // A tool of the workbench's own is named in the language shown, whichever it was
        // stored in; another keeps the texts it came with.
        tool.icon = textOf(element, "icon");
        for (const DefaultTool& known : kDefaultTools) {
            if (tool.toolKey == QLatin1String(known.key)) {
                tool.name = translated(known.name);
                tool.descr = translated(known.descr);
                // A stored icon wins over the table's, unlike the name and description, which are
                // replaced regardless.
                if (tool.icon.isEmpty())
                    tool.icon = QString::fromLatin1(known.icon);
            }
        }
        tool.orderId = JSONUtils::optInt("orderId", element);
        // toJson writes the same spelling. Changing it on one side only would make written tools
        // read back as hidden.
        tool.visible = JSONUtils::optBool("visble", element);
        tools.append(tool);
    }
    return tools;
}

QVector<ToolSettingInfo> ToolSettingInfo::defaults()
{
    QVector<ToolSettingInfo> tools;
    int order = 1;
    for (const DefaultTool& row : kDefaultTools) {
        ToolSettingInfo tool;
        tool.toolKey = QString::fromLatin1(row.key);
        tool.name = translated(row.name);
        tool.descr = translated(row.descr);
        tool.icon = QString::fromLatin1(row.icon);
        // Gives 1 to 4 by table row; visibility stays at the member's default, shown.
        tool.orderId = order++;
        tools.append(tool);
    }
    return tools;
}

// For example, stored records A, B and C with order ids 3, 0 and 1 give a count of 3. A and C are
// in range and sort to C, A; B follows, then the missing defaults, and the ids become 1, 2, 3 and
// on.
QVector<ToolSettingInfo> ToolSettingInfo::listed(const std::string& text)
{
    const QVector<ToolSettingInfo> stored = parseList(text);
    const int count = stored.size();
    // An empty key matches nothing, so records without a key are not taken for duplicates of each
    // other and all stay.
    const auto has = [](const QVector<ToolSettingInfo>& tools, const QString& key) {
        return !key.isEmpty() && std::any_of(tools.begin(), tools.end(),
                                             [&key](const ToolSettingInfo& tool) { return tool.toolKey == key; });
    };
    QVector<ToolSettingInfo> tools;
    QVector<ToolSettingInfo> unordered;
    for (const ToolSettingInfo& tool : stored) {
        // Both lists are searched, because the first record of a key may have gone to either one.
        if (has(tools, tool.toolKey) || has(unordered, tool.toolKey))
            continue;
        (tool.orderId >= 1 && tool.orderId <= count ? tools : unordered).append(tool);
    }
    // The sort must be stable to keep records with equal ids in stored order.
    std::stable_sort(tools.begin(), tools.end(),
                     [](const ToolSettingInfo& a, const ToolSettingInfo& b) { return a.orderId < b.orderId; });
    tools += unordered;
    // A setting that misses a tool of the workbench (an older one, one written elsewhere)
    // never takes it away: it comes after the stored ones, in its default state.
    for (const ToolSettingInfo& known : defaults())
        if (!has(tools, known.toolKey))
            tools.append(known);
    // Closes gaps and removes equal ids, so each record ends up with its own position as its id.
    for (int i = 0; i < tools.size(); ++i)
        tools[i].orderId = i + 1;
    return tools;
}

// The array follows the order of the pointers, not the order ids, and the pointers must not be
// null. The records are only read.
std::string ToolSettingInfo::toJson(const QVector<const ToolSettingInfo*>& tools)
{
    Json::Value root(Json::arrayValue);
    for (const ToolSettingInfo* tool : tools) {
        Json::Value element(Json::objectValue);
        element["name"] = tool->name.toStdString();
        element["descr"] = tool->descr.toStdString();
        element["icon"] = tool->icon.toStdString();
        element["orderId"] = tool->orderId;
        element["visble"] = tool->visible;
        element["toolKey"] = tool->toolKey.toStdString();
        root.append(element);
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "    ";
    return Json::writeString(builder, root);
}

} // namespace vorq
