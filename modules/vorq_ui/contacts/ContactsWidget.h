#pragma once

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QMap>
#include <QVector>
#include <QWidget>

#include <memory>

class QRosterListObserver;
class QTeamInfo;
class QUserInfo;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class ContactsDelegate;
class TreeWidget;

// The "Friends" page: the agent's contacts under their labels, rebuilt from every
// contacts report of the user service.
class VORQ_UI_EXPORT ContactsWidget : public QWidget, public IDpiAdapter
{
public:
    explicit ContactsWidget(QWidget* parent = nullptr);
    ~ContactsWidget() override;

    void init();
    void adjustForDpi() override;
    TreeWidget* tree() const { return m_tree; }

    // Takes every record: those that get no row are freed here.
    void contactsTreeInit(const QVector<QTeamInfo*>& labels, const QMap<QString, QVector<QUserInfo*>>& contacts);

protected:
    void initUi();
    void changeEvent(QEvent* event) override;

private:
    void initForDpi();

    ContactsDelegate* m_delegate = nullptr; // the tree's
    TreeWidget* m_tree = nullptr;
    QVBoxLayout* m_layout = nullptr;
    std::shared_ptr<WeakFlag> m_alive;
    QRosterListObserver* m_rosterObserver = nullptr;
};

} // namespace vorq
