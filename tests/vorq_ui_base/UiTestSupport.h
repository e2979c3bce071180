#pragma once

#include "common/Goldens.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

// Widget tests start at 96 DPI with the default skin loaded, and leave no toast behind.
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::useDpiAndSkin(96, "geekblue"); }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<vorq::Toast*>(widget))
                delete widget;
        }
    }
};

// The toasts on show.
inline QList<vorq::Toast*> visibleToasts()
{
    QList<vorq::Toast*> toasts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* toast = qobject_cast<vorq::Toast*>(widget); toast && toast->isVisible())
            toasts.append(toast);
    }
    return toasts;
}
