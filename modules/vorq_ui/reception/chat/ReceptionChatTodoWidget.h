#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/BaseWidget.h"

#include <memory>
#include <string>

class WeakFlag;

namespace vorq {

class BaseWidget;
class CountdownLabel;
class ElidedLabelEx;
class Label;
class PushButton;
class TextButton;

// The to-do card above a customer's messages: a pending task of the shop with "Cancel",
// "Modify" and "Process", or a draft an assistant proposed (kept locally) with its
// countdown and "Create". A draft is dropped only once its creation went through.
class VORQ_UI_EXPORT ReceptionChatTodoWidget : public BaseWidget
{
    Q_OBJECT
public:
    explicit ReceptionChatTodoWidget(QWidget* parent = nullptr);
    ~ReceptionChatTodoWidget() override;

    // -1 when the card hid itself, else the task's overdue status.
    int refreshTodo(const QTodoTask& task);
    void clearTodo();
    void setSid(const QString& sid) { m_sid = sid; }
    const QTodoTask& task() const { return m_task; }
    bool isExpanded() const { return m_expanded; }

public slots:
    void slotCountdownFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void initUi();
    // The card's own texts in the language shown (a card stays across a switch of it).
    void retranslate();
    void initConnectSignals();
    bool isDraft() const { return m_task.createdStatus == 1; }
    void updateFoldButton();
    void updateHeight();
    void showDeadline();
    // The buttons as wide as their words need, in the language shown.
    void sizeButtons();
    void toggleFold();
    void storeCountdown(qint64 remaining);
    void primaryClicked();
    void cancelClicked();
    void modifyClicked();
    void createDraft(bool automatic);
    // The draft is gone from the core; the card clears when it still shows it.
    void dropDraft(const QTodoTask& draft);
    void askCancelTask();
    void showError(const QString& text);

    QString m_sid;
    std::shared_ptr<WeakFlag> m_alive;
    Label* m_tipIcon = nullptr;
    Label* m_tipLabel = nullptr;
    CountdownLabel* m_countdown = nullptr;
    Label* m_typeLabel = nullptr;
    TextButton* m_foldButton = nullptr;
    BaseWidget* m_detailRow = nullptr;
    Label* m_deadlineCaption = nullptr;
    Label* m_endTimeLabel = nullptr;
    Label* m_statusLabel = nullptr;
    Label* m_remarkCaption = nullptr;
    ElidedLabelEx* m_remarkText = nullptr;
    PushButton* m_cancelButton = nullptr;
    PushButton* m_modifyButton = nullptr;
    PushButton* m_primaryButton = nullptr;
    int m_detailHeight = 26;
    bool m_expanded = true;
    // A creation on its way: another click or the countdown's end sends nothing.
    bool m_creating = false;
    QTodoTask m_task;
};

} // namespace vorq
