#include "UIMain.h"

namespace vorq {

UIMain* UIMain::Instance()
{
    static UIMain* instance = new UIMain;
    return instance;
}

void UIMain::setMainWidget(QWidget* widget, bool flag)
{
    m_mainWidget = widget;
    m_flag = flag;
}

QWidget* UIMain::getMainWidget(bool* flag) const
{
    if (flag)
        *flag = m_flag;
    return m_mainWidget;
}

} // namespace vorq
