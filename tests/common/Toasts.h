#pragma once

// The toasts a case's step has shown, for the tests of the widget libraries.
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// The toasts that belong to the widget, or every one without a widget (a toast is a window
// of its own, with or without a parent).
inline QList<vorq::Toast*> toastsOf(const QWidget* owner)
{
    if (owner)
        return owner->findChildren<vorq::Toast*>();
    QList<vorq::Toast*> toasts;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* toast = qobject_cast<vorq::Toast*>(widget))
            toasts.append(toast);
    return toasts;
}

// The texts of the toasts on show over the widget, or of all on show without one.
inline QStringList toastTexts(const QWidget* owner = nullptr)
{
    QStringList texts;
    for (vorq::Toast* toast : toastsOf(owner))
        if (toast->isVisible())
            for (QLabel* label : toast->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
    return texts;
}

// Deletes the toasts over the widget, or all without one, shown or going.
inline void dropToasts(const QWidget* owner = nullptr)
{
    QList<QPointer<vorq::Toast>> toasts;
    for (vorq::Toast* toast : toastsOf(owner))
        toasts << toast;
    for (const QPointer<vorq::Toast>& toast : toasts)
        delete toast.data();
}

} // namespace testsupport
