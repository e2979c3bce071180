#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QPushButton;

namespace vorq {

class CardGroup;
class EmojiTabButton;
class Menu;
class TextButton;

// The strip below the picker's page: the group tabs, paged by previous and next, the add
// button and the configuration menu. It keeps no emoji data; every action is a signal.
class VORQ_UI_EXPORT EmojiTabBar : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit EmojiTabBar(QWidget* parent = nullptr);
    ~EmojiTabBar() override;

    // The old tabs go (later: one of them may be running its menu), the new ones come
    // without menus; an empty list leaves no tabs and no group menu.
    void setFixedTabs(const QStringList& texts);
    void addTab(const QString& text, bool hasMenu);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_currentIndex; }
    void setGroupType(int type);
    void setPreviewMode(int mode);
    int previewMode() const { return m_previewMode; }
    void setTabAreaWidth(int width);
    void setEditMode(bool edit);
    void setSmallOnly(bool smallOnly);
    const QList<EmojiTabButton*>& tabs() const { return m_tabs; }
    int firstVisibleIndex() const { return m_firstVisible; }
    void adjustForDpi() override;
    // Places the tabs of the current page.
    void layoutTabs();

signals:
    void sigAddTab();
    void sigTabChanged(int index);
    void sigDeleteTab(int index);
    void sigRenameTab(int index);
    void sigPreviewSetting(int flag);
    void sigAddEmoj();
    void sigEditModeChanged(bool bEdit);
    void sigImportEmoj();
    void sigExportCurrentTeamEmojs();
    void sigExportAllTeamEmojs();
    void sigShowPre();
    void sigShowNext();

private:
    void repage();
    void fillGroupMenu();
    void openGroupMenu(int index);
    int menuTabIndex() const;
    void openConfigMenu(QWidget* gear);
    Menu* buildConfigMenu();
    void clearTabs();

    BaseWidget* m_manageBox = nullptr;
    QPushButton* m_preBtn = nullptr;
    QPushButton* m_nextBtn = nullptr;
    TextButton* m_exitEdit = nullptr;
    bool m_smallOnly = false;
    Menu* m_groupMenu = nullptr;
    // The group menu whose loop runs now: never refilled while it runs.
    QPointer<Menu> m_runningGroupMenu;
    int m_previewMode = 0;
    const int m_tabWidth = 56;
    int m_currentIndex = -1;
    int m_menuIndex = -1;
    QString m_menuText;
    int m_firstVisible = 0;
    int m_visibleCount = 0;
    int m_tabAreaWidth = 336;
    QList<EmojiTabButton*> m_tabs;
    // The tabs are one Tab stop whose arrows walk them.
    CardGroup* m_tabGroup = nullptr;
    int m_groupType = 1;
};

} // namespace vorq
