#pragma once

#include "WorkbenchTest.h"

#include "vorq_ui/reception/session/ConsultingWidget.h"
#include "vorq_ui_base/DpiTool.h"

#include <memory>

// A case over the consulting page on its own, at the session column's widest size; the page
// goes with the case.
class ConsultingPageTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        // The page lists this case's consultations only, whichever case of the process ran
        // before (unless the case meets those of the one before it on purpose).
        if (!keepConsultations)
            endEarlierConsultations();
        if (HasFatalFailure())
            return;
        showPage();
    }
    // The page made anew and shown, over the consultations listed now.
    void showPage()
    {
        page = std::make_unique<vorq::ConsultingWidget>();
        page->init();
        page->resize(vorq::DpiTool::scaleDefault(300), vorq::DpiTool::scaleDefault(700));
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        WorkbenchTest::TearDown();
    }

    std::unique_ptr<vorq::ConsultingWidget> page;
    // The case's consultations stay for the next case of its suite (which opens them again).
    bool keepConsultations = false;
};
