#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QPair>
#include <QVector>

#include <memory>

class QGridLayout;
class QRosterListObserver;
class QTeamInfo;
class WeakFlag;

namespace vorq {

class BaseWidget;
class ComboBoxWidget;
class InputAddLineEdit;
class Label;
class UserHeadWidget;

// Chooses the contact label of one user: its avatar and name, the agent's labels (a
// new one can be added from the list). Confirm emits the chosen label's id and changes
// nothing itself; it is disabled while no label is chosen.
class VORQ_UI_EXPORT MoveContactseDialog : public DialogBase
{
    Q_OBJECT
public:
    explicit MoveContactseDialog(const QString& title, QWidget* parent = nullptr);
    ~MoveContactseDialog() override;

    void setCurInfo(const QString& app, const QString& avatar, const QString& name, const QString& labelId);
    // Chooses the label with the id, or the first one when no label has it.
    void setGroupName(const QString& labelId);
    void setUserHead(const QString& app, const QString& avatar);
    void setUserName(const QString& name);
    // Empty while nothing is chosen.
    QString getCurGroupId() const;
    ComboBoxWidget* chooser() const { return m_chooser; }
    InputAddLineEdit* addField() const { return m_addField; }

    void confirmAction() override;

signals:
    void sigGroupId(const QString& strGroupId);

private:
    void initUi();
    void initForDpi();
    // Lists the labels again, keeping the choice by its id.
    void fillLabels(const QVector<QTeamInfo*>& labels);
    void choose(int index);
    void addLabel(const QString& name);
    void updateConfirm();

    BaseWidget* m_content = nullptr;
    QGridLayout* m_grid = nullptr;
    UserHeadWidget* m_head = nullptr;
    Label* m_nameCaption = nullptr;
    Label* m_name = nullptr;
    Label* m_labelCaption = nullptr;
    ComboBoxWidget* m_chooser = nullptr;
    InputAddLineEdit* m_addField = nullptr;
    // The chooser's rows in order: (label id, name).
    QVector<QPair<QString, QString>> m_labels;
    QString m_chosenId;
    std::shared_ptr<WeakFlag> m_alive;
    QString m_title;
    QRosterListObserver* m_rosterObserver = nullptr;
};

} // namespace vorq
