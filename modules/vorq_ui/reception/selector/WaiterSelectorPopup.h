#pragma once

#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_export.h"

#include <QMap>
#include <QVector>

#include <memory>

class QAdvisoryGroup;
class QUserInfo;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class SearchFrame;
class TreeWidget;
class WaiterSelector;
class WaiterSelectorDelegate;

// The follower field's list: the organisation's groups and agents, or the agents a
// search finds. Closes, and is deleted, when it loses activation.
class VORQ_UI_EXPORT WaiterSelectorPopup : public AutoHideWidget
{
    Q_OBJECT
public:
    explicit WaiterSelectorPopup(WaiterSelector* parent);
    ~WaiterSelectorPopup() override;

    SearchFrame* searchFrame() const { return m_search; }
    TreeWidget* tree() const { return m_tree; }
    // Null while not shown.
    QWidget* emptyView() const { return m_emptyView; }

signals:
    void sigSelected(const QString& app, const QString& pin);
    void sigClose();

protected:
    void closeSelf() override;

private:
    void loadOrganisation();
    void showOrganisation(const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members);
    void search(const QString& text);
    void showFound(const QVector<QUserInfo*>& users);
    void showEmptyView(bool shown);

    std::shared_ptr<WeakFlag> m_alive;
    // The organisation's or the search's last request; older answers are dropped.
    int m_lastQuery = 0;
    QVBoxLayout* m_column = nullptr;
    SearchFrame* m_search = nullptr;
    WaiterSelectorDelegate* m_delegate = nullptr;
    TreeWidget* m_tree = nullptr;
    QWidget* m_emptyView = nullptr;
};

} // namespace vorq
