#pragma once

#include "vorq_ui_export.h"
#include "vorq_ui_base/DialogBase.h"

#include <memory>

namespace vorq {

// The platform's prompt about a flagged message or customer: a warning tip, the rule text
// with an optional rule link, and either the before-send buttons (send anyway, or go back
// and edit) or one button enabled after a countdown (or "Begin The Exam").
class VORQ_UI_EXPORT PopupDialog : public DialogBase
{
    Q_OBJECT
public:
    // The countdown form.
    PopupDialog(const QString& title, int countdown, QWidget* parent = nullptr);
    // The before-send form.
    PopupDialog(const QString& title, bool beforeSend, QWidget* parent = nullptr);
    ~PopupDialog() override;

    void setTipText(const QString& text);
    // The text is shown as plain text; a link to the url (web addresses only) follows it.
    // Starts the countdown.
    void setContent(const QString& text, const QString& url, const QString& linkText);
    void setIconPath(const QString& path);
    // The exam button replaces the main button (countdown form only).
    void setExamData(const QString& json);
    void setButtonText(const QString& text);
    void setSid(const QString& sid);
    void setCode(int code);

    // The quality-inspection prompt, not shown; null without rule text, message id or
    // content. Exam data does not change it: it has no exam button. The prompt's exposure
    // is counted here, as is the risk prompt's, only when one is built.
    static PopupDialog* createInspectionDialog(const QString& msgID, const QString& content, const QString& tip,
                                               const QString& ruleText, const QString& ruleUrl,
                                               const QString& examData, const QString& sid,
                                               const QString& customerPin, QWidget* parent = nullptr);
    // The negative-service prompt, not shown; null without message id or content.
    static PopupDialog* createNegativeServiceDialog(const QString& msgID, const QString& content,
                                                    const QString& defaultTip, const QString& defaultText,
                                                    const QString& toastTitle, const QString& toastContent,
                                                    QWidget* parent = nullptr);
    // Runs the risk prompt until it closes; nothing without content.
    static void showRiskDialog(const QString& tip, const QString& content, const QString& ruleUrl,
                               const QString& examData, const QString& sid, int code, const QString& customerPin,
                               QWidget* parent = nullptr);

signals:
    void sigResend(QString msgID);
    void sigEdit(QString content);

private:
    struct Private;
    void buildContent(const QString& title);
    void updateButtonText();
    void onTimeout();
    void onConfirm();
    void onBeginExam();
    void onStillSend();
    void onBackEdit();
    std::string trackParams() const;

    std::unique_ptr<Private> d;
};

} // namespace vorq
