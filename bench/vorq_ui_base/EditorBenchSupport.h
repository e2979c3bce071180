#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>

// One key typed and taken back at the editor's cursor, and the editor painted, as the
// user sees it.
inline void typeAKeyAndTakeItBackOnce(QTextEdit& edit)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&edit, &press);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&edit, &back);
    edit.viewport()->repaint();
}

// The same at each iteration, the editor shown at 400 by 120.
inline void typeAKeyAndTakeItBack(benchmark::State& state, QTextEdit& edit)
{
    edit.resize(400, 120);
    edit.show();
    QApplication::processEvents();
    for (auto _ : state)
        typeAKeyAndTakeItBackOnce(edit);
}
