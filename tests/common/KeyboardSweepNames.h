#pragma once

#include "common/GoldenMutations.h"
#include "common/Goldens.h"
#include "common/KeyboardSweep.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// The keyboard sweep's reader check: each Tab stop it met (`stops`, in the window named
// `window`) tells a reader, through its accessible interface as the reader gets it, a name
// that says something, in the program's language. The stops inside a web page are the
// page's. One line a fault, "<window>: <Class#objectName> ..."; empty when all are named.
QStringList readerNameFaults(const QString& window, const QList<QPointer<QWidget>>& stops);

// The window `make` builds, swept once as it is and once with a button Tab reaches stripped
// of its caption, tip and accessible name: the sweep names that button, unnamed, the second
// time only.
inline void expectKeyboardSweepFindsAStopWithoutAName(int dpi, const QString& skin, const std::function<QWidget*()>& make)
{
    useDpiAndSkin(dpi, skin);
    const QPointer<QWidget> window(make());
    ASSERT_TRUE(window);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    pumpUntilSettled(window);
    QAbstractButton* button = firstLoneTabButton(window);
    ASSERT_NE(button, nullptr) << "the window shows no button Tab reaches";
    const QString named = controlSelector(button) + QStringLiteral(" is a Tab stop that tells a reader no name");
    const auto unnamed = [&](const QStringList& faults) { return faults.filter(named); };
    const QStringList before = keyboardFaults(window, QStringLiteral("as made"));
    EXPECT_TRUE(unnamed(before).isEmpty()) << before.join('\n').toStdString();
    button->setText(QString());
    button->setToolTip(QString());
    button->setAccessibleName(QString());
    const QStringList after = keyboardFaults(window, QStringLiteral("mutated"));
    EXPECT_EQ(unnamed(after).size(), 1) << named.toStdString() << " stripped of its name:\n"
                                        << after.join('\n').toStdString();
    delete window.data();
}

} // namespace testsupport
