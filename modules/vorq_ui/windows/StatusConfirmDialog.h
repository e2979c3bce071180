#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

namespace vorq {

class UserStateItemWidget;

// Opened when the server found the agent offline: a choice of online, offline or suspend
// switches the agent's presence to it and closes the dialog.
class VORQ_UI_EXPORT StatusConfirmDialog : public DialogBase
{
    Q_OBJECT
public:
    explicit StatusConfirmDialog(QWidget* parent = nullptr);
    ~StatusConfirmDialog() override;

private:
    void selectState(int stateId);

    UserStateItemWidget* m_onlineItem = nullptr;
    UserStateItemWidget* m_offlineItem = nullptr;
    UserStateItemWidget* m_suspendItem = nullptr;
};

} // namespace vorq
