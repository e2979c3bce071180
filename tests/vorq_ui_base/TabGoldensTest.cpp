#include "ControlTestSupport.h"
#include "UiTestSupport.h"
#include "TabTestSupport.h"
#include "vorq_ui_base/BrowserTabBar.h"
#include "vorq_ui_base/LoadingWidgets.h"
#include "vorq_ui_base/TabBars.h"
#include "vorq_ui_base/TabContainer.h"
#include "vorq_ui_base/TabMask.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/GoldenCases.h"
#include "common/Goldens.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

using namespace vorq;

namespace {

using controls::s;
using tabs::record;

QLabel* label(const QString& text, QWidget* parent, int pixelSize = 14)
{
    auto* const shown = new QLabel(text, parent);
    shown->setFont(UiUtils::getDefaultFont(pixelSize, 50));
    shown->setAlignment(Qt::AlignCenter);
    return shown;
}

// A home tab, the current tab, a loading one (its indicator upright), a plain one and an
// untitled one, in a strip with room to spare.
QWidget* browserTabs()
{
    auto* const bar = new BrowserTabBar;
    bar->addTab(record("Workbench", TabData::TabTypeHomePage), QString(), false, false);
    bar->addTab(record("Orders"), QString(), false, false);
    bar->addTab(record("Refunds"), QString(), false, false);
    bar->addTab(record("Shop page"), QString(), false, false);
    bar->addTab(record("New tab", TabData::TabTypeNewTab), QString(), false, false);
    bar->setCurrentIndex(1);
    bar->LoadStart(2);
    for (LoadingLabelEx* indicator : bar->findChildren<LoadingLabelEx*>("TabButtonLoading"))
        indicator->StopAnimation();
    controls::resizeNow(bar, QSize(s(560), bar->height()));
    return bar;
}

class GoldenItem : public TabItem
{
public:
    GoldenItem(const QString& name, QWidget* parent, bool checked)
        : TabItem(parent)
    {
        setObjectName("NamedItem");
        setAccessibleName(name);
        // Not "checked": a card's own property, which a tab item that cannot be checked keeps false.
        setProperty("current", checked);
        m_checked = checked;
        auto* const layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(label(name, this, 13));
    }
};

// Four items in a row, the second checked.
QWidget* simpleTabBar()
{
    auto* const bar = new HTabBar;
    bar->setObjectName("GoldenBar");
    bar->setStyleSheet(QString("#GoldenBar { background: #F2F3F5; }"
                               "#NamedItem { background: #FFFFFF; border: %1px solid #E5E6EB; border-radius: %2px; }"
                               "#NamedItem[current=\"true\"] { background: #E8F3FF; border-color: #165DFF; }")
                           .arg(s(1))
                           .arg(s(4)));
    controls::resizeNow(bar, QSize(s(520), s(40)));
    for (int i = 0; i < 4; ++i)
        bar->addTab(new GoldenItem(QString("Account %1").arg(i + 1), bar, i == 1));
    return bar;
}

// A page with text under the mask, and a panel hosted in the middle.
QWidget* maskedPage(std::unique_ptr<tabs::WidgetContainer>& container)
{
    auto* const page = new QWidget;
    page->setObjectName("GoldenPage");
    page->setStyleSheet(
        QString("#GoldenPage { background: #FFFFFF; } #MaskPanel { background: #FFFFFF; border-radius: %1px; }")
            .arg(s(8)));
    page->setAttribute(Qt::WA_StyledBackground);
    auto* const layout = new QVBoxLayout(page);
    layout->addWidget(label("Order 20261217-001: two items, paid", page));
    layout->addWidget(label("Order 20261217-002: waiting for payment", page));
    controls::resizeNow(page, QSize(s(480), s(300)));

    auto* const panel = new QWidget;
    panel->setObjectName("MaskPanel");
    panel->setAttribute(Qt::WA_StyledBackground);
    auto* const panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(label("Sending the order…", panel));
    panel->setFixedSize(s(240), s(96));
    container = std::make_unique<tabs::WidgetContainer>(page);
    container->ShowTabMask(panel, false, true);
    return page;
}

class TabGoldensTest : public testsupport::InEachLanguage, public UiTest
{
    // What a check of the language leaves out: the tabs' titles and pages the test gives.
    const testsupport::GivenTexts m_given{QStringList{
        QStringLiteral("Account "), QStringLiteral("Order 20261217"), QStringLiteral("Sending the order"),
        QStringLiteral("New tab"), QStringLiteral("Shop page"), QStringLiteral("Refunds"), QStringLiteral("Workbench"),
        QStringLiteral("Orders")}};
};

} // namespace

TEST_P(TabGoldensTest, TabsLookAsTheirGoldens)
{
    const int dpi = GetParam().dpi;
    const auto suffix = QString("_%1").arg(dpi);
    std::unique_ptr<tabs::WidgetContainer> container;
    const std::pair<QString, std::function<QWidget*()>> widgets[] = {
        {"browser_tabs", browserTabs},
        {"simple_tab_bar", simpleTabBar},
        {"tab_mask", [&] { return maskedPage(container); }},
    };
    for (const auto& [name, make] : widgets) {
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(kGoldens, name + suffix, dpi, "geekblue", make);
        EXPECT_TRUE(result.matched) << name.toStdString() << suffix.toStdString() << ": " << result.message;
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, TabGoldensTest, testsupport::goldenCases(), testsupport::goldenCaseName);
