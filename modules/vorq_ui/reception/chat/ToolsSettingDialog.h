#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace vorq {

class PushButton;
class SwitchButton;
class ToolsSettingDelegate;
class TreeWidget;
struct ToolSettingInfo;

// One configurable tool in the left column: its icon, name, description and the switch
// that shows or hides it. Points to the dialog's record.
class VORQ_UI_EXPORT ToolItemWidget : public QWidget
{
    Q_OBJECT
public:
    ToolItemWidget(ToolSettingInfo* info, QWidget* parent = nullptr);
    void setToolInfo(ToolSettingInfo* info);
    SwitchButton* switchButton() const { return m_switch; }

public slots:
    void statusChangedSlot(bool bChecked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToolSettingInfo* m_info = nullptr;
    PushButton* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_descr = nullptr;
    SwitchButton* m_switch = nullptr;
};

// "Chat tools settings": switch the four configurable tools on or off and drag them into
// another order, or move the current one by Ctrl+Up and Ctrl+Down; "Save" stores the list
// and hands it on (sigConfirm). At most one is open.
class VORQ_UI_EXPORT ToolsSettingDialog : public DialogBase
{
    Q_OBJECT
public:
    // Closes the open one first; the new one is deleted on close.
    static ToolsSettingDialog* showDialog(QWidget* parent);
    static ToolsSettingDialog* openDialog();
    ~ToolsSettingDialog() override;

    TreeWidget* orderList() const { return m_tree; }
    ToolsSettingDelegate* delegate() const { return m_delegate; }
    const std::vector<ToolItemWidget*>& items() const { return m_items; }
    PushButton* saveButton() const { return m_save; }

signals:
    void sigConfirm(std::string str);

public slots:
    void refershSettingInfos();
    void saveSettings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToolsSettingDialog(QWidget* parent);
    // One place up (-1) or down (1) for the order list's current tool.
    void moveCurrentTool(int step);
    void loadSettingInfos();
    void initUi();

    std::vector<std::unique_ptr<ToolSettingInfo>> m_tools;
    std::vector<ToolItemWidget*> m_items;
    TreeWidget* m_tree = nullptr;
    ToolsSettingDelegate* m_delegate = nullptr;
    PushButton* m_save = nullptr;
};

} // namespace vorq
