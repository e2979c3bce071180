#pragma once

#include "vorq_ui_base_export.h"

class QWidget;

namespace vorq {

// The register of the application's main widget.
class VORQ_UI_BASE_EXPORT UIMain
{
public:
    static UIMain* Instance();

    void setMainWidget(QWidget* widget, bool flag);
    // Writes the stored flag through the pointer unless it is null.
    QWidget* getMainWidget(bool* flag) const;

    UIMain& operator=(const UIMain& other) = default;

private:
    UIMain() = default;
    ~UIMain() = default;
    UIMain(const UIMain&) = default;

    QWidget* m_mainWidget = nullptr;
    bool m_flag = true;
};

} // namespace vorq
