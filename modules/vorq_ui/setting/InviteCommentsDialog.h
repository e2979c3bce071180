#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/DialogBase.h"

#include <memory>

class WeakFlag;

namespace vorq {

class CountTextEdit;

// Edits the agent's invitation-to-evaluate text: 1 to 50 characters, an emoji counting
// with the length of its text form, stored through the waiter service.
class VORQ_UI_EXPORT InviteCommentsDialog : public DialogBase
{
    Q_OBJECT
public:
    InviteCommentsDialog(const QString& title, QWidget* parent = nullptr);
    ~InviteCommentsDialog() override;

    void init();
    // Appended to the editor's content.
    void setContent(const QString& text);
    void confirmAction() override;

signals:
    void sigSetSuccessed();

public slots:
    void slotAddEmoji();
    void slotClickedEmojName(const QString& strEmojName, const QString& strCode);

private:
    void initForDpi();
    bool checkContentValidity();
    void showTip(const QString& text);

    QString m_title;
    std::shared_ptr<WeakFlag> m_life;
    CountTextEdit* m_editor = nullptr;
    bool m_built = false;
};

} // namespace vorq
