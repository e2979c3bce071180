#include "IUrlFilter.h"

#include <algorithm>

IUrlFilter::IUrlFilter(QObject* parent)
    : QObject(parent)
{
}

void IUrlFilter::SetPriorityLevel(const int& level)
{
    m_priority = std::clamp(level, 0, 255);
}

bool IUrlFilter::DoFilter(ICefWebView*, bool, const QString&, const QString&, const QString&, bool)
{
    return false;
}
