#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QMap>
#include <QVector>
#include <QWidget>

#include <memory>

class QAdvisoryGroup;
class QUserInfo;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class OrgDelegate;
class TreeWidget;

// The "Organization" page: the organisation's groups and their colleagues, read once
// from the store when the page is built.
class VORQ_UI_EXPORT OrgWidget : public QWidget, public IDpiAdapter
{
public:
    explicit OrgWidget(QWidget* parent = nullptr);
    ~OrgWidget() override;

    void init();
    void adjustForDpi() override;
    TreeWidget* tree() const { return m_tree; }
    // Takes every record.
    void showOrgUsers(const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members);

private:
    void initUi();
    void loadOrgs();

    OrgDelegate* m_delegate = nullptr; // the tree's
    TreeWidget* m_tree = nullptr;
    QVBoxLayout* m_layout = nullptr;
    std::shared_ptr<WeakFlag> m_alive;
};

} // namespace vorq
