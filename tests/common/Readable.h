#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

// The rows of the shown trees under `root` that a screen reader could not name, one line a
// row (the tree's holder and object name, the row's place). Empty when every row says what
// it shows. Read as the program's reading (vorq::Accessibility) gives them: it is installed
// before the widgets show, as the program does at start.
QStringList unnamedRows(QWidget* root);

} // namespace testsupport
