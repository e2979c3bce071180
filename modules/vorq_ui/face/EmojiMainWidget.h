#pragma once

#include "EmojiBaseWidget.h"
#include "vorq_base/Types.h"
#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QPointer>
#include <QVector>

#include <functional>

class QEmoji;
class QScrollArea;
class QStackedWidget;

namespace vorq {

class EmojiHandle;
class EmojiPreview;
class EmojiTabBar;
class SwitchButton;

// The emoji picker: one group's page at a time over the group tabs, and the management of
// custom emoji. At most one is open; it shows itself once its cache has the groups, reports
// the chosen emoji and closes.
class VORQ_UI_EXPORT EmojiMainWidget : public AutoHideWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // The file dialogs: (parent, caption, filter, save, default name) → the path, "" for none.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& filter,
                                              bool save, const QString& defaultName)>;

    // Closes the open picker first; the new one, not yet shown.
    static EmojiMainWidget* showEmojiWidget(QWidget* parent, bool smallOnly);
    static void closeEmojiWidget();
    static EmojiMainWidget* openWidget();
    // An empty chooser brings the system's dialogs back.
    static void setFileChooser(FileChooser chooser);
    // A group name as a file name: no folder separators.
    static QString exportFileName(const QString& groupName);

    EmojiMainWidget(QWidget* parent, bool smallOnly);
    ~EmojiMainWidget() override;

    // A new page for the group; while a menu, drag or dialog runs its own loop over the
    // page, the replacement waits for it and the latest one is carried out after.
    void showEmojis(int type, u64 groupId, const QVector<QEmoji*>& emojis);
    EmojiHandle* handle() const { return m_handle; }
    EmojiBaseWidget* currentPage() const { return m_page; }
    EmojiTabBar* tabBar() const { return m_tabBar; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    void adjustForDpi() override;

signals:
    void sigClickedEmojName(QString strEmojName, QString strCode = QString());
    void sigClosed();

protected:
    // Activated, the picker gives the keyboard to its page of emoji.
    bool event(QEvent* event) override;
    void closeSelf() override;

private:
    void initUi();
    void initQuickSetting();
    void initConnections();
    void rebuildTabs();
    void showCurrentEmojis();
    void chooseEmoji(int emojiType, const QString& path, const QString& code);
    void addGroup();
    void renameGroup(int index);
    void deleteGroup(int index);
    void deleteEmoji(u64 groupId, u64 emojiId);
    void addEmojiFromFile(u64 groupId);
    void importPackage();
    // The quick-code dialog for one custom emoji, modal over the picker.
    void setQuickCode(int type, quint64 emojiId, const QString& path, const QString& code);
    void exportGroup(u64 groupId, const QString& defaultName);
    void showExported(int code);
    void setEditMode(bool edit);
    void dragMove(const QPoint& pt);
    void preview(const QPoint& pt, const QRect& rc, const QString& path);
    // Asks first; false when the agent cancels.
    bool confirm(const QString& text);
    QString chooseFile(const QString& caption, const QString& filter, bool save, const QString& defaultName);
    // Runs a dialog's loop over the picker, with the current page and its cells kept; false
    // when the picker was closed meanwhile (it goes right after).
    bool runDialog(const std::function<void()>& exec);

    QStackedWidget* m_stack = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    EmojiPreview* m_preview = nullptr;
    BaseWidget* m_quickSetting = nullptr;
    SwitchButton* m_quickSwitch = nullptr;
    QPointer<EmojiBaseWidget> m_page;
    EmojiTabBar* m_tabBar = nullptr;
    EmojiHandle* m_handle = nullptr;
    bool m_editMode = false;
    bool m_smallOnly = false;
    // A page replacement that waits for the loops over the current page to end.
    bool m_replayPending = false;
};

} // namespace vorq
