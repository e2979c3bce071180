#pragma once

#include "vorq_ui_base_export.h"

#include <QTableView>

namespace vorq {

// The library's table view; SigMouseClicked is for owners to emit. Tab leaves it, as it
// leaves every control; the arrows walk its cells.
class VORQ_UI_BASE_EXPORT TableView : public QTableView
{
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr)
        : QTableView(parent)
    {
        setTabKeyNavigation(false);
    }

signals:
    void SigMouseClicked();
};

} // namespace vorq
