#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QString>

#include <memory>

class QGroupInfo;

namespace vorq {

// Joins a group the agent found but is not in: its avatar and name, the verification
// code when the group asks for one, and the join request; on success the group's chat
// opens and the dialog closes, on failure the reason shows and confirm is usable again.
// One at a time, opened by openDialog; closing deletes it.
class VORQ_UI_EXPORT GroupInDialog : public DialogBase, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit GroupInDialog(QWidget* parent = nullptr);
    ~GroupInDialog() override;

    // Takes the record over, also when it opens nothing (a null record or an empty id).
    static void openDialog(QGroupInfo* group, const QString& source, QWidget* parent);
    static void closeDialog();
    // The open dialog, or null.
    static GroupInDialog* currentDialog();

    // Takes the record over and fills the widgets.
    void showGroupInfo(QGroupInfo* group, const QString& source);
    void confirmAction() override;
    void cancelAction() override;
    void adjustForDpi() override;

    QString errorText() const;
    bool codeVisible() const;

protected:
    // A closed dialog waits for its deletion: an answer arriving meanwhile is dropped.
    void closeEvent(QCloseEvent* event) override;

private:
    struct Private;

    void initUi();
    void initForDpi();
    void joinGroupResult(int code, const QString& message, const QGroupInfo& group);
    void setConfirmEnabled(bool enabled);
    void showError(const QString& message);

    std::unique_ptr<Private> d;
    static GroupInDialog* m_dialog;
};

} // namespace vorq
