#pragma once

#include "WorkbenchTest.h"

#include "vorq_ui/reception/session/ReceptionSessionPanel.h"
#include "vorq_ui_base/DpiTool.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A case over the session column in a window of its widest width, as the reception screen
// holds it; the window goes with the case.
class SessionColumnTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (!HasFatalFailure())
            endEarlierConsultations();
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WorkbenchTest::TearDown();
    }
    void open()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new vorq::ReceptionSessionPanel(window.get());
        layout->addWidget(panel);
        window->resize(vorq::DpiTool::scaleDefault(QSize(280, 700)));
        window->show();
    }

    std::unique_ptr<QWidget> window;
    vorq::ReceptionSessionPanel* panel = nullptr;
};
