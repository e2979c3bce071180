#pragma once

// The consulted page's counts as its pictures take them: the group without an order is counted
// once it was opened, and the core keeps the count; the marked customers and the recent contacts
// are those earlier cases of the process left.
#include "RefusedWrites.h"
#include "WorkbenchTest.h"

#include "common/SqlRows.h"
#include "common/TestSupport.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/reception/session/ConsultedWidget.h"
#include "vorq_ui_base/GroupTitleWidget.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>

namespace uitest {

// Every keyboard sweep of the page opens the group without an order: a page's picture is taken
// with it loaded, opened and closed again as the agent would.
inline void loadTheNoOrderCount(vorq::ConsultedWidget* page)
{
    vorq::GroupTitleWidget* title = page->title(vorq::ConsultedWidget::NoOrder);
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
    testsupport::pumpUntil([&] { return page->tree(vorq::ConsultedWidget::NoOrder)->nodeCount() > 0; }, 10000);
    QTest::mouseClick(title, Qt::LeftButton, Qt::NoModifier, title->rect().center());
}

// The consulted page's groups as at the process's start: no customer marked (the marks cleared
// as the page's clear button clears them) and no recent contact (each history session removed
// as its row's removal removes it). Before any page listens.
inline void forgetConsultedCustomers()
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    ASSERT_NE(core, nullptr);
    const std::string store = storeFile(QStringLiteral("waiter.db"));
    ASSERT_FALSE(store.empty()) << "no waiter store";
    const auto marked = [store] {
        const auto rows =
            testsupport::sqlRowsOnFile(store, R"(SELECT COUNT(*) FROM "CustomerModel" WHERE "starredFlag" > 0)");
        return rows.empty() || rows[0].empty() ? -1 : std::stoi(rows[0][0]);
    };
    if (marked() != 0) {
        core->waiterService()->clearCustomerStarred(0);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return marked() == 0; }, 20000))
            << marked() << " customers stayed marked";
    }
    takeOutOfList(3, TakeOut::Remove, {}, "recent contacts of earlier cases");
}

} // namespace uitest
