#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QVector>

#include <memory>

class WeakFlag;

namespace vorq {

class ComboBoxWidget;
class InputAddLineEdit;

// Moves a phrase to another group of its type, chosen in a combo box; a group can be
// added on the spot. Closes once the service has moved the phrase.
class VORQ_UI_EXPORT MovePhraseDialog : public DialogBase
{
    Q_OBJECT
public:
    // Window-modal, deleted on close.
    static MovePhraseDialog* openDialog(int qrType, unsigned long long groupID, unsigned long long phraseID,
                                        QWidget* parent);

    MovePhraseDialog(int qrType, unsigned long long groupID, unsigned long long phraseID, QWidget* parent);
    ~MovePhraseDialog() override;

    // The group of the combo box's current row; the phrase's own before the groups came.
    unsigned long long currentGroupId() const;
    ComboBoxWidget* groupBox() const { return m_groups; }
    InputAddLineEdit* addField() const { return m_addField; }

    void confirmAction() override;

private:
    void initUi();
    void queryTeams();
    void addGroup(const QString& name);

    std::shared_ptr<WeakFlag> m_alive;
    int m_qrType;
    unsigned long long m_groupID;
    unsigned long long m_phraseID;
    ComboBoxWidget* m_groups = nullptr;
    InputAddLineEdit* m_addField = nullptr;
    // The id of each row of the combo box, in its order: names need not be unique.
    QVector<unsigned long long> m_groupIds;
};

} // namespace vorq
