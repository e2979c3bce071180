#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QList>

#include <memory>
#include <vector>

class QFeedbackReason;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class CheckBox;
class CountTextEdit;

// The agent's feedback on a function of the chat page: one check box per reason the
// waiter service gives for the function (three defaults when it gives none), a free text
// for "Other reasons", submitted through the waiter service.
class VORQ_UI_EXPORT FunFeedbackDialog : public DialogBase
{
    Q_OBJECT
public:
    // The reason whose box opens the free text.
    static constexpr int kOtherReason = 3;
    static constexpr int kMaxText = 100;

    static FunFeedbackDialog* showFeedbackDialog(const QString& function, const QString& data, QWidget* parent);

    FunFeedbackDialog(const QString& function, const QString& data, QWidget* parent);
    ~FunFeedbackDialog() override;

    void confirmAction() override;

    const QList<CheckBox*>& reasonBoxes() const { return m_boxes; }
    CountTextEdit* reasonEdit() const { return m_textEdit; }

private:
    void initUi();
    void queryReasons(const QString& function);
    void showReasons(int code, std::vector<QFeedbackReason> reasons);
    void submit();
    void onSubmitted(int code, const QString& message);
    CheckBox* createCheckBox(QWidget* parent, int code, const QString& text);

    std::shared_ptr<WeakFlag> m_alive;
    QString m_function;
    QString m_data;
    QVBoxLayout* m_reasonsLayout = nullptr;
    QList<CheckBox*> m_boxes;
    CountTextEdit* m_textEdit = nullptr;
};

} // namespace vorq
