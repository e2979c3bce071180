#pragma once

#include "vorq_ui_export.h"

#include <QWidget>

namespace vorq {

// The web layout's contents under the tab bar: the main web page and its native services.
class VORQ_UI_EXPORT MainWebContainer : public QWidget
{
    Q_OBJECT
public:
    explicit MainWebContainer(QWidget* parent = nullptr);

    void init();
};

} // namespace vorq
