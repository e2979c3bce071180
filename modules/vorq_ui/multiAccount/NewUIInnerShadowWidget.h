#pragma once

#include "vorq_ui_export.h"

#include <QWidget>

namespace vorq {

// The faint shadow along the bottom edge of the account tab bar in the web layout.
class VORQ_UI_EXPORT NewUIInnerShadowWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vorq
