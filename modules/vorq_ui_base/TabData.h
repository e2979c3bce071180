#pragma once

#include "vorq_ui_base_export.h"

#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

namespace vorq {

class TabData;
// One record shared by a tab, its button and its page container.
using TabDataPtr = QSharedPointer<TabData>;

// What one tab shows. Two records are the same tab when they are one object, share their
// id, or have the same type and data text.
class VORQ_UI_BASE_EXPORT TabData
{
public:
    enum TabType : int
    {
        TabTypeNone = 0,
        TabTypeNewTab = 1,
        TabTypeHomePage = 2,
        TabTypeWeb = 4,
        TabTypeWebPopup = 5,
        TabTypePlugin = 6
    };

    // A new braced UUID as id.
    TabData();
    // Copies leave out the icon URL and the plug-in id; an assignment keeps the target's.
    TabData(const TabData& other);
    TabData& operator=(const TabData& other);
    virtual ~TabData();

    QString GetId() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }
    TabType GetTabType() const { return m_tabType; }
    void SetTabType(TabType type) { m_tabType = type; }
    QString GetTitle() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    QString GetIconUrl() const { return m_iconUrl; }
    void SetIconUrl(const QString& url) { m_iconUrl = url; }
    // With the type, identifies the page.
    QString GetData() const { return m_data; }
    void SetData(const QString& data) { m_data = data; }
    QVariant GetVarExtend() const { return m_varExtend; }
    void SetVarExtend(const QVariant& value) { m_varExtend = value; }
    QString GetPluginId() const { return m_pluginId; }
    void SetPluginId(const QString& id) { m_pluginId = id; }

    // Only the home page, web, popup and plug-in types have a URL; set the type first.
    QString GetUrl() const;
    void SetUrl(const QString& url);
    // The plug-in id of web and plug-in tabs.
    QString GetPluginCode() const;

    bool IsNewTab() const { return m_tabType == TabTypeNewTab; }
    bool IsHomePage() const { return m_tabType == TabTypeHomePage; }
    bool IsWeb() const { return m_tabType == TabTypeWeb; }
    bool IsWebPopup() const { return m_tabType == TabTypeWebPopup; }
    bool IsPlugin() const { return m_tabType == TabTypePlugin; }

    bool IsEqual(const TabData& other) const;
    // False for a null pointer.
    bool IsEqual(const TabDataPtr& other) const;
    // The id equals the text.
    bool IsEqual(const QString& id) const { return m_id == id; }
    bool operator==(const TabData& other) const { return IsEqual(other); }
    // By type, then by data text.
    bool operator<(const TabData& other) const;

    // The title of a tab without one, translated once for the process.
    static QString GetNewTabName();

private:
    bool HasUrl() const;

    QString m_id;
    TabType m_tabType = TabTypeNone;
    QString m_title;
    QString m_iconUrl;
    QString m_data;
    QVariant m_varExtend{0};
    QString m_pluginId;
};

} // namespace vorq

Q_DECLARE_METATYPE(vorq::TabDataPtr)
