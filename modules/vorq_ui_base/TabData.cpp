/*
 * Implements the record behind a tab: its identity, its ordering and its URL. The URL has no field
 * of its own but lives in m_varExtend, which counts as one just for the types HasUrl accepts.
 */
#include "TabData.h"

#include <QCoreApplication>
#include <QUuid>

namespace vorq {

TabData::TabData()
    : m_id(QUuid::createUuid().toString())
{
}

// The id is copied too, so a copy is equal to its source under IsEqual.
TabData::TabData(const TabData& other)
    : m_id(other.m_id)
    , m_tabType(other.m_tabType)
    , m_title(other.m_title)
    , m_data(other.m_data)
    , m_varExtend(other.m_varExtend)
{
}

TabData& TabData::operator=(const TabData& other)
{
    if (this != &other) {
        m_id = other.m_id;
        m_tabType = other.m_tabType;
        m_data = other.m_data;
        m_title = other.m_title;
        m_varExtend = other.m_varExtend;
    }
    return *this;
}

TabData::~TabData() = default;

bool TabData::HasUrl() const
{
    return IsHomePage() || IsWeb() || IsWebPopup() || IsPlugin();
}

QString TabData::GetUrl() const
{
    return HasUrl() ? m_varExtend.toString() : QString();
}

void TabData::SetUrl(const QString& url)
{
    // For other types the call is ignored, which keeps their extended value from being
    // overwritten.
    if (HasUrl())
        m_varExtend = url;
}

QString TabData::GetPluginCode() const
{
    return IsWeb() || IsPlugin() ? m_pluginId : QString();
}

bool TabData::IsEqual(const TabData& other) const
{
    return this == &other || m_id == other.m_id || (m_tabType == other.m_tabType && m_data == other.m_data);
}

bool TabData::IsEqual(const TabDataPtr& other) const
{
    return other && IsEqual(*other);
}

bool TabData::operator<(const TabData& other) const
{
    // The id plays no part here, unlike in IsEqual: records with one id but different data still
    // sort apart.
    if (m_tabType != other.m_tabType)
        return m_tabType < other.m_tabType;
    return m_data < other.m_data;
}

QString TabData::GetNewTabName()
{
    return QCoreApplication::translate("QObject", "New tab");
}

} // namespace vorq
