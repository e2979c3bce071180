#pragma once

#include "vorq_base/Types.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QWidget>

#include <memory>
#include <vector>

class WeakFlag;

namespace vorq {

class CurrentRowFollower;
class GroupSessionDelegate;
class TreeWidget;

// The group-chat sessions of the reception screen, in the session service's order: a
// row opens its session; the delete button and Escape remove a session once the agent
// confirms. The session column makes one each time the agent chooses the group list.
class VORQ_UI_EXPORT GroupSessionList : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit GroupSessionList(QWidget* parent = nullptr);
    ~GroupSessionList() override;

    void init();
    void adjustForDpi() override {}
    TreeWidget* tree() const { return m_tree; }
    // Selects the row of the reception panel's session, when listed.
    void switchCurSession();

public slots:
    // Asks the agent first: the removal deletes the session and its stored messages.
    void slotDeleteSession(QSessionInfo sessionInfo);
    void slotSwitchPrevSession();
    void slotSwitchNextSession();

private:
    void initUi();
    void addSessionListObserver();
    void sessionTreeInit(const std::vector<QSessionInfo>& sessions);
    void removeConfirmed(const QSessionInfo& session);

    std::shared_ptr<WeakFlag> m_alive;
    TreeWidget* m_tree = nullptr;
    CurrentRowFollower* m_rowFollower = nullptr;
    // The session service's registration of this list's listener.
    u64 m_listToken = 0;
};

} // namespace vorq
