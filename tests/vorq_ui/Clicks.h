#pragma once

// A case's clicks on widgets and what it reads of them, as the agent clicks and reads.
#include <QLabel>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace uitest {

// A left click at the widget's centre; a missing widget fails the case.
inline void click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// A left double-click at `at`, the button let up after it as the agent's comes up: Qt
// holds it pressed until a release, and a later case's pointer would move with it held
// (no tip shows then).
inline void doubleClick(QWidget* widget, const QPoint& at)
{
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// The texts the labels under root show, the empty ones left out.
inline QStringList labelTexts(const QWidget* root)
{
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

} // namespace uitest
