#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/DialogBase.h"

#include <memory>
#include <string>

class QButtonGroup;
class QHBoxLayout;
class QSessionInfo;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class CountTextEdit;
class DateTimeSelector;
class Label;
class OrderSelector;
class RadioButton;
class TodoSelector;
class WaiterSelector;

// Creates a customer's to-do task or changes one: type, deadline, related orders,
// follower and remark. Confirm stays disabled while the save runs, so a double click
// saves once.
class VORQ_UI_EXPORT TodoEditDialog : public DialogBase
{
    Q_OBJECT
public:
    // A new task for the session's customer, followed by the agent; text is the remark.
    static TodoEditDialog* showDialog(const QSessionInfo& session, const QString& text, QWidget* parent,
                                      const QString& sid);
    static TodoEditDialog* showDialog(const QTodoTask& task, const QString& text, bool modify, QWidget* parent,
                                      const QString& sid);

    // An empty text shows the task's remark.
    TodoEditDialog(const QTodoTask& task, const QString& text, bool modify, QWidget* parent, const QString& sid);
    ~TodoEditDialog() override;

    void confirmAction() override;
    void cancelAction() override;

signals:
    // After an existing task was changed, never after a creation.
    void sigTodoChanged(uint64_t todoID);
    // After a new task was created.
    void sigTodoCreated();

public slots:
    void slotHouerRadioToggled(int btnID, bool bFlag);

private:
    void initLayout();
    void initTodoLayout(QVBoxLayout* layout);
    void initDeadlineLayout(QVBoxLayout* layout);
    void initOrderLayout(QVBoxLayout* layout);
    void initFollowerLayout(QVBoxLayout* layout);
    void initOtherLayout(QVBoxLayout* layout);
    void initData(const QString& text);
    void initTodoTypesByScene();
    bool checkContentValidity();
    std::string pointParam() const;
    void showError(const QString& text);
    void saved(int code, const std::string& message);

    std::shared_ptr<WeakFlag> m_alive;
    bool m_modify;
    TodoSelector* m_typeSelector = nullptr;
    RadioButton* m_fourHourButton = nullptr;
    RadioButton* m_dayButton = nullptr;
    RadioButton* m_otherButton = nullptr;
    DateTimeSelector* m_deadlinePicker = nullptr;
    OrderSelector* m_orderSelector = nullptr;
    WaiterSelector* m_followerSelector = nullptr;
    CountTextEdit* m_remarkEdit = nullptr;
    Label* m_remarkTip = nullptr;
    QButtonGroup* m_deadlineGroup = nullptr;
    int m_deadlineChoice = 0;
    QTodoTask m_task;
    QString m_sid;
};

} // namespace vorq
