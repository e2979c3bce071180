#pragma once

#include "vorq_ui_export.h"

#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/DialogBase.h"

#include <memory>
#include <string>

class WeakFlag;

namespace vorq {

class CountTextEdit;

// Processes an open to-do task: the result text (at most 100 characters) goes to the
// customer. Confirm stays disabled while the request runs, so the text goes once.
class VORQ_UI_EXPORT TodoSendDialog : public DialogBase
{
    Q_OBJECT
public:
    static TodoSendDialog* showDialog(const QSessionInfo& session, uint64_t todoID, const QString& text,
                                      QWidget* parent);

    TodoSendDialog(const QSessionInfo& session, uint64_t todoID, const QString& text, QWidget* parent);
    ~TodoSendDialog() override;

    void confirmAction() override;
    void cancelAction() override;
    // {"todoId": the id}.
    std::string pointParam() const;

signals:
    void sigTodoChanged(uint64_t todoID);

private:
    void initUi();
    void processed(int code);

    std::shared_ptr<WeakFlag> m_alive;
    CountTextEdit* m_resultEdit = nullptr;
    QSessionInfo m_session;
    uint64_t m_todoID;
    QString m_text;
};

} // namespace vorq
