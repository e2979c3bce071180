#pragma once

#include "vorq_ui_export.h"
#include "vorq_ui_base/DialogBase.h"

#include <memory>

namespace Json {
class Value;
}

namespace vorq {

// Tells a new agent that the pre-job training and exam are due: the server's hints with
// their course links, "Later Exam", and the start of the exam in the browser.
class VORQ_UI_EXPORT WaiterTrainingExam : public DialogBase
{
    Q_OBJECT
public:
    WaiterTrainingExam(const Json::Value& data, QWidget* parent = nullptr);
    ~WaiterTrainingExam() override;

    // Window-modal, returns at once, deleted on close; nothing for a text that is not a
    // JSON object or holds no hint to show.
    static void showExam(const QByteArray& json, QWidget* parent = nullptr);

private:
    int addHints(const Json::Value& data);

    QString m_examUrl;
    class QVBoxLayout* m_content = nullptr;
};

} // namespace vorq
