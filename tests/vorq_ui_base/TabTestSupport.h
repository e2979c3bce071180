#pragma once

#include "vorq_ui_base/TabContainer.h"
#include "vorq_ui_base/TabData.h"

namespace tabs {

// A record of the type whose title and data are the text.
inline vorq::TabDataPtr record(const QString& title, vorq::TabData::TabType type = vorq::TabData::TabTypeWeb)
{
    auto data = vorq::TabDataPtr::create();
    data->SetTabType(type);
    data->SetData(title);
    data->SetTitle(title);
    return data;
}

// A page container over a plain widget.
class WidgetContainer : public vorq::TabContainer
{
public:
    explicit WidgetContainer(QWidget* widget)
        : m_widget(widget)
    {
    }
    QString GetIconPath() override { return QString(); }
    bool GetInitLoading() override { return false; }
    QWidget* GetWidget() override { return m_widget; }

private:
    QWidget* m_widget;
};

} // namespace tabs
