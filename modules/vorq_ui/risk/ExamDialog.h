#pragma once

#include "vorq_ui_export.h"
#include "vorq_ui_base/DialogBase.h"

#include <memory>

namespace Json {
class Value;
}

namespace vorq {

// The short quiz of a risk warning: single- and multiple-choice questions in turn; the
// agent leaves after the last right answer, or through "Close" at a question that cannot
// be answered or after five wrong tries at one.
class VORQ_UI_EXPORT ExamDialog : public DialogBase
{
    Q_OBJECT
public:
    explicit ExamDialog(QWidget* parent = nullptr);
    ~ExamDialog() override;

    // Runs the exam until it closes; nothing for questions that are not a non-empty array.
    static void showExam(const Json::Value& questions, QWidget* parent = nullptr);

    void setData(const Json::Value& questions);
    void showQuestion(int index);
    void setResult(bool correct);

private:
    struct Private;
    void onSubmit();
    void onNext();
    void updateTitle();

    std::unique_ptr<Private> d;
};

} // namespace vorq
