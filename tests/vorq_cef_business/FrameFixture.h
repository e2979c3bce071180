#pragma once

#include "ParsedJson.h"
#include "common/RecordingWebWidget.h"

#include <json/value.h>

#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace frametest {

// A page widget without an engine (tests/common/RecordingWebWidget.h).
using RecordingWidget = testsupport::RecordingWebWidget;

// The home domain of the engine settings the pages' addresses belong to, "zorvan.com",
// unless a test set one.
void useHomeDomain();

// Widgets registered with the browser library under page names while it lives; they
// show pages of the home domain.
class Pages
{
public:
    Pages() { useHomeDomain(); }
    ~Pages();
    RecordingWidget& add(const std::string& name);

private:
    std::vector<std::pair<std::string, std::unique_ptr<RecordingWidget>>> m_widgets;
};

// Collects what Qt's debug output gets while it lives.
class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();
    std::string text() const;
};

using businesstest::parse;

} // namespace frametest
