#pragma once

#include "vorq_base/Types.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QVector>

namespace vorq {

class ComboBoxWidget;
class EmojiHandle;
class InputAddLineEdit;
class Label;

// "Add this picture as a custom emoji": the picture, the custom group to add it to (or a
// new one made on the spot), and the emoji service's answer. The chosen group is kept by
// its id, whatever refills the list meanwhile.
class VORQ_UI_EXPORT ImageAddEmojiWidget : public DialogBase, public IDpiAdapter
{
    Q_OBJECT
public:
    // Nothing for a file that does not exist; else the dialog, opened window-modal and
    // deleted when it closes.
    static ImageAddEmojiWidget* showWidget(const QString& path, QWidget* parent);

    ImageAddEmojiWidget(const QString& path, QWidget* parent = nullptr);
    ~ImageAddEmojiWidget() override;

    void confirmAction() override;
    void adjustForDpi() override;
    EmojiHandle* handle() const { return m_handle; }
    ComboBoxWidget* groupBox() const { return m_groups; }
    Label* pictureLabel() const { return m_image; }
    InputAddLineEdit* addGroupField() const { return m_addGroup; }
    // The group confirm adds to; 0 for none.
    u64 selectedGroupId() const;

private:
    void refillGroups();
    void selectGroup(u64 groupId);
    void groupCreated(u64 groupId, const QString& name);
    void emojiAdded(int code);

    QVector<u64> m_groupIds;
    QString m_path;
    EmojiHandle* m_handle = nullptr;
    Label* m_image = nullptr;
    Label* m_groupLabel = nullptr;
    ComboBoxWidget* m_groups = nullptr;
    InputAddLineEdit* m_addGroup = nullptr;
    // The group the agent chose or made, kept across refills.
    u64 m_chosenGroup = 0;
};

} // namespace vorq
