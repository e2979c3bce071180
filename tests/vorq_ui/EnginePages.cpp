/*
 * Waits for an engine page in stages: the widget exists, the document has its content, and the
 * drawn frame shows in the view. The pixel stage comes last because a document can be complete
 * before its frame is painted in the widget. Each function stops at the first stage that times out
 * and returns its message, so the text tells how far the page got.
 */
#include "EnginePages.h"

#include "UiHarness.h"
#include "common/TestSupport.h"
#include "vorq_browser/IBrowserWidget.h"
#include "vorq_browser/ICefWebWidget.h"
#include "vorq_cef_business/plugin/PluginResponse.h"
#include "vorq_ui/reception/chat/ReceptionChatAreaWidget.h"
#include "vorq_ui/reception/plugin/ReceptionPluginPanelWidget.h"
#include "vorq_ui_base/TabContainer.h"

#include <QColor>
#include <QImage>
#include <QWidget>

using namespace vorq;

namespace enginepages {

std::string awaitChatPage(ReceptionChatAreaWidget* area, const std::string& text)
{
    if (!area || !area->webWidget())
        return "no chat area with a page";
    ICefWebWidget* page = area->webWidget();
    // The three limits add up: with a text, a page that barely makes each stage can take 90 + 30 +
    // 30 = 150 seconds.
    if (!testsupport::pumpUntil([page] { return uiharness::scriptsRan(uiharness::pageOf(page)); }, 90000))
        return "the chat page did not load";
    // Rows are read anew at each poll, and a row matches when it contains the text anywhere, not
    // only when it equals it.
    const auto listed = [page, &text] {
        for (const uiharness::ListRow& row : uiharness::listRows(uiharness::pageOf(page)))
            if (row.text.find(text) != std::string::npos)
                return true;
        return false;
    };
    if (!text.empty() && !testsupport::pumpUntil(listed, 30000))
        return "the chat page did not list \"" + text + "\"";
    // The list's background alone while empty, the row drawn over it once one is listed.
    QWidget* view = page->GetWidget();
    const bool empty = text.empty();
    if (!testsupport::pumpUntil(
            [view, empty] {
                const double background = uiharness::colourShare(view->grab().toImage(), QColor(0xf5, 0xf6, 0xf7), 2);
                // The two ranges don't overlap: a share of 0.995 passes only for the empty list,
                // 0.9 only with a row drawn. The lower bound of 0.5 rejects a view the list has
                // not painted yet.
                return empty ? background > 0.99 : background > 0.5 && background < 0.98;
            },
            30000))
        return "the chat page's frame did not reach its view";
    return std::string();
}

std::string awaitAssistantPage(ReceptionPluginPanelWidget* column)
{
    IBrowserWidget* browser = column ? column->browser() : nullptr;
    if (!browser
        || !testsupport::pumpUntil([browser] { return browser->HasPluginTab(PluginPage, kAssistant); }, 30000))
        return "the column did not open the customer assistant";
    ICefWebWidget* page = nullptr;
    // The current tab is looked up again at each poll, as it may change or have no page yet; a
    // missing tab gives null and counts as not shown. The page found by the successful poll stays
    // in the outer variable for the frame check below.
    const auto shown = [browser, &page] {
        TabContainer* tab = browser->GetWebContainer(browser->GetCurrentTabId().GetString());
        page = tab ? tab->GetWebKernal() : nullptr;
        // A complete document is not enough: exactly three rows must exist, which a page without
        // the assistant's content would fail.
        return page
               && uiharness::evaluate(uiharness::pageOf(page),
                                      QStringLiteral("document.readyState === 'complete' && "
                                                     "document.querySelectorAll('.row').length === 3"))
                      .toBool();
    };
    if (!testsupport::pumpUntil(shown, 90000))
        return "the customer assistant's page did not load in the shown tab";
    QWidget* view = page->GetWidget();
    if (!testsupport::pumpUntil([view] { return uiharness::colourShare(view->grab().toImage(), Qt::white, 2) > 0.6; },
                                30000))
        return "the customer assistant's frame did not reach its view";
    return std::string();
}

} // namespace enginepages
