#include "Readable.h"

#include "vorq_ui_base/tree/TreeWidget.h"

#include <QAccessible>

namespace testsupport {

namespace {

// The rows under `item` (the tree, or an open group) as the reader walks them.
void checkRows(QAccessibleInterface* item, const QString& where, QStringList& faults)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QAccessibleInterface* row = item->child(i);
        if (!row)
            continue;
        const QString path = where + QLatin1Char('/') + QString::number(i);
        if (!row->state().invisible && row->text(QAccessible::Name).trimmed().isEmpty())
            faults << QStringLiteral("%1 row %2 has no name").arg(where.section(QLatin1Char('/'), 0, 0), path);
        checkRows(row, path, faults);
    }
}

} // namespace

QStringList unnamedRows(QWidget* root)
{
    QStringList faults;
    QList<vorq::TreeWidget*> trees = root->findChildren<vorq::TreeWidget*>();
    if (auto* own = qobject_cast<vorq::TreeWidget*>(root))
        trees.prepend(own);
    for (vorq::TreeWidget* tree : trees) {
        const bool shown = root->isVisible() ? tree->isVisible() : tree->isVisibleTo(root);
        if (!shown)
            continue;
        const QString name = QString::fromLatin1(tree->parentWidget() ? tree->parentWidget()->metaObject()->className()
                                                                       : tree->metaObject()->className()) +
                             QLatin1Char('>') + tree->objectName();
        if (QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree))
            checkRows(view, name, faults);
        else
            faults << name + QStringLiteral(" cannot be read");
    }
    return faults;
}

} // namespace testsupport
