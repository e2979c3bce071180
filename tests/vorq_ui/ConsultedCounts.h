#pragma once

// The consulted page's group without an order is counted once it was opened, and the core
// keeps the count: every keyboard sweep of the page opens it, so a page's picture is taken
// with it loaded, opened and closed again as the agent would.
#include "common/TestSupport.h"
#include "vorq_ui/reception/session/ConsultedWidget.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QTest>

namespace uitest {

inline void loadTheNoOrderCount(vorq::ConsultedWidget* page)
{
    vorq::GroupTitleWidget* title = page->title(vorq::ConsultedWidget::NoOrder);
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
    testsupport::pumpUntil([&] { return page->tree(vorq::ConsultedWidget::NoOrder)->nodeCount() > 0; }, 10000);
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
}

} // namespace uitest
