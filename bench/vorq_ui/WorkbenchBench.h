#pragma once

#include "common/Goldens.h"
#include "common/UiWorkbench.h"

#include <benchmark/benchmark.h>

#include "vorq_ui/setting/SettingHandle.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

// What the window benchmarks share: the logged-in workbench and one drawing of a page.
namespace workbenchbench {

// The shared workbench logged in on the stand-in, at 96 DPI in the default skin; false
// (the run marked skipped with the reason) when it could not start.
inline bool workbenchReady(benchmark::State& state)
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    if (!workbench.error.empty()) {
        state.SkipWithError(workbench.error.c_str());
        return false;
    }
    testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    return true;
}

// Lays the page out at 1280 x 720 and draws it once.
inline void paint(QWidget& widget)
{
    widget.resize(1280, 720);
    benchmark::DoNotOptimize(widget.grab());
}

// The bare baseline of a settings page: a scroll area of as many plain check boxes,
// radios, labels and buttons as the page has, laid out and drawn once.
inline void paintBareSettingRows(int checks, int radios, int labels, int buttons)
{
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    for (int i = 0; i < checks; ++i)
        layout->addWidget(vorq::SettingHandle::createDefaultCheckBox(QStringLiteral("check %1").arg(i)));
    for (int i = 0; i < radios; ++i)
        layout->addWidget(vorq::SettingHandle::createDefaultRadio(QStringLiteral("radio %1").arg(i)));
    for (int i = 0; i < labels; ++i)
        layout->addWidget(new QLabel(QStringLiteral("label %1").arg(i)));
    for (int i = 0; i < buttons; ++i)
        layout->addWidget(new QPushButton(QStringLiteral("button %1").arg(i)));
    area.setWidget(content);
    area.setWidgetResizable(true);
    paint(area);
}

} // namespace workbenchbench
