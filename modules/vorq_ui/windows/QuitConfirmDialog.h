#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

class QCheckBox;
class QRadioButton;

namespace vorq {

// Asked when the agent closes the main window: minimise to the tray or exit, and whether to ask
// again. Confirming stores the choice for the next close and signals it for this one; any other
// way of closing stores and signals nothing.
class VORQ_UI_EXPORT QuitConfirmDialog : public DialogBase
{
    Q_OBJECT
public:
    // A non-zero closeAction preselects "Exit program", zero minimising.
    explicit QuitConfirmDialog(int closeAction, QWidget* parent = nullptr);
    ~QuitConfirmDialog() override;

signals:
    // 1 to exit, 0 to minimise.
    void sigConfirm(int opt);

private:
    void confirm();

    QRadioButton* m_exitRadio = nullptr;
    QCheckBox* m_noRemindCheck = nullptr;
};

} // namespace vorq
