#pragma once

#include <string>
#include <vector>

struct LeftbarItem;
struct PluginModel;

// How the plug-in processors report to the plug-in service. Called on the "plugin"
// thread; the arguments are valid during the call only, so an implementation copies
// what it keeps and moves work for the interface to the main thread itself.
class IPluginDelegate
{
public:
    virtual ~IPluginDelegate() = default;

    // The tool area's plug-ins after a refresh of every list.
    virtual void pluginListChanged(const std::vector<PluginModel>& plugins) = 0;
    // One plug-in whose logo is now the local file in logo.
    virtual void pluginNotice(const PluginModel& plugin) = 0;
    // A theme's left-bar items of type 1 and of type 2, each in display order.
    virtual void leftbarListChanged(const std::string& theme, const std::vector<LeftbarItem>& firstItems,
                                    const std::vector<LeftbarItem>& secondItems) = 0;
    virtual void leftbarItemChanged(const std::string& theme, const LeftbarItem& item) = 0;
    // A line for event tracking; info false marks a failure.
    virtual void pluginLog(const std::string& tag, bool info, const std::string& text) = 0;
};
