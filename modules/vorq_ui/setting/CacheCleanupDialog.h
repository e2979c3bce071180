#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/DialogBase.h"

#include <QVector>

#include <memory>

class QCheckBox;
class QRadioButton;
class WeakFlag;

namespace vorq {

class ComboBoxWidget;
class LoadingWidget;

// Where the agent cleans the local caches: by hand now or after each login, what is
// cleaned and how old it must be. Confirming stores the choice as the clean-up record
// and, once the store took it, cleans by that record.
class VORQ_UI_EXPORT CacheCleanupDialog : public DialogBase
{
    Q_OBJECT
public:
    // A new window-modal dialog that deletes itself when closed.
    static void showDialog(int days, QWidget* parent);

    // days: the age to offer when it is below the stored one (0 for none).
    CacheCleanupDialog(int days, QWidget* parent = nullptr);
    ~CacheCleanupDialog() override;

    void confirmAction() override;
    void cleanCacheComplete(int code);

private:
    void loadStoredRecord();
    void showRecord(const std::string& text);

    std::shared_ptr<WeakFlag> m_life;
    QVector<int> m_dayChoices;
    QRadioButton* m_manual = nullptr;
    QRadioButton* m_automatic = nullptr;
    QCheckBox* m_sessions = nullptr;
    QCheckBox* m_attachments = nullptr;
    QCheckBox* m_temporary = nullptr;
    ComboBoxWidget* m_days = nullptr;
    LoadingWidget* m_loading = nullptr;
    int m_requestedDays = 0;
};

} // namespace vorq
