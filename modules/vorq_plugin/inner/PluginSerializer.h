#pragma once

#include "vorq_core_export.h"

#include <string>
#include <vector>

struct LeftbarItem;
struct PluginModel;
namespace Json {
class Value;
}

namespace plugin {

// Readers of the plug-in JSON objects: the plug-in host's list, the items of the
// gateway's merchant-workbench and outside-vendor (ISV) lists, and the left-bar items
// with their icon styles. Wrong JSON types never fail a read: each key falls back to
// its default. Records start fresh (texts empty, numbers 0); lists are appended to.
class VORQ_CORE_EXPORT PluginSerializer
{
public:
    // A whole answer of the plug-in host: 1 when read (also with no item kept), -1
    // for a text that is no JSON or a "data" that is no list, else the answer's own
    // "code" (logged). Items take the given kind.
    static int parseTALLOPlugins(int pluginType, const std::string& text, std::vector<PluginModel>& plugins);
    // False for an item that is no object or whose "config_args" text holds no JSON.
    static bool parseTALLOPlugin(int pluginType, const Json::Value& item, PluginModel& plugin);
    // Kind 1; false for an item that is no object.
    static bool parseParvuPlugin(const Json::Value& item, PluginModel& plugin);
    // Kind 5 at position 1, its serviceCode the appKey; false for an item that is no object.
    static bool parseISVPlugin(const Json::Value& item, PluginModel& plugin);
    // One record per item and style naming a theme; false only for a value that is
    // no list.
    static bool parseLeftbarItems(const Json::Value& items, std::vector<LeftbarItem>& out);
    // Copies of the item, one per style naming a theme; false, adding nothing, for
    // styles that are no list or an item without id.
    static bool parseIconStyleList(LeftbarItem item, const Json::Value& styles, std::vector<LeftbarItem>& out);
};

} // namespace plugin
