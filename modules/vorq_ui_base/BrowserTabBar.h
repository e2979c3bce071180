#pragma once

#include "DpiAdapterManager.h"
#include "TabData.h"
#include "vorq_ui_base_export.h"

#include <QFrame>
#include <QList>
#include <QPointer>

class QPushButton;

namespace vorq {

class BrowserTabButton;
class CardGroup;
class BrowserTabMoveProxy;
class ITabManager;
class Menu;

// The tab strip of the browser window: a row of tabs that shrink as they multiply, then
// a new-tab button. It reports the user's wishes (close, new tab, close groups) by
// signal and never opens or closes a tab itself; the owner answers with addTab,
// insertTab, removeTab and setCurrentIndex. Tabs are dragged into a new order. After a
// close by a tab's close button the widths hold, so that the next close button comes to
// rest under the pointer, until the pointer leaves the strip.
class VORQ_UI_BASE_EXPORT BrowserTabBar : public QFrame, public IDpiAdapter
{
    Q_OBJECT
public:
    enum CloseActiveType
    {
        // After removing the current tab the one to its right is current, else the left.
        CloseActiveRight = 0,
        CloseActiveLeft = 1
    };

    explicit BrowserTabBar(QWidget* parent = nullptr);
    ~BrowserTabBar() override;

    // The index of the new tab, which does not become current. flag is not used.
    int addTab(TabDataPtr data, const QString& iconPath, bool loading, bool flag);
    // At index (clamped into the tabs); the current tab keeps its record without a signal.
    int insertTab(int index, TabDataPtr data, const QString& iconPath, bool loading, bool flag);
    void removeTab(int index);
    int count() const { return m_buttons.size(); }
    int currentIndex() const { return m_currentIndex; }
    int GetCurrentIndex() const { return m_currentIndex; }
    // A negative index leaves no tab current.
    void setCurrentIndex(int index);
    TabDataPtr GetTabData(int index) const;
    TabDataPtr GetCurrentTabData() const { return GetTabData(m_currentIndex); }
    // -1 when none; by the records' identity, the id, or the title.
    int GetIndexByTabData(TabDataPtr data) const;
    int GetIndexByTabId(const QString& id) const;
    int GetIndexByName(const QString& name) const;
    QStringList GetAllTabTitles() const;
    // Empty texts and icons are ignored.
    void setTabText(int index, const QString& text);
    void setTabIcon(int index, const QString& icon);
    void LoadStart(int index);
    void LoadFinished(int index);
    QString CurrentIconUrl() const;
    QString CurrentIconLocalPath() const;
    // The tab's place in the strip; empty out of range.
    QRect tabRect(int index) const;
    // For good, also after drags; its width still counts.
    void HideNewTabButton();
    // The context menu; without it a right click does nothing.
    void InitMenu();
    // The lowest index a dragged tab moves to.
    void SetFirstIndex(int index) { m_firstIndex = index; }
    void SetTabManager(ITabManager* manager) { m_tabManager = manager; }
    ITabManager* GetTabManager() const { return m_tabManager; }

    int ButtonHeight() const;
    int ButtonHomepageWidth() const;
    int ButtonMarginRight() const;
    int ButtonMarginTop() const;
    int ButtonPadding() const;
    int ButtonSpacing() const;
    int MaxButtonWidth() const;
    int MinButtonWidth() const;
    int NoCloseButtonWidth() const;
    // The width of a movable tab now.
    int ButtonWidth() const { return m_tabWidth; }

    virtual QString GetPluginIconUrl(const QString& title) const;
    // Whether a double click on a tab asks to close it.
    virtual bool IsDoubleCloseTab() const { return true; }
    virtual CloseActiveType GetCloseType() { return CloseActiveRight; }
    // Whether each menu action is enabled for the tab at the index.
    virtual bool CheckCloseCurItem(int index);
    virtual bool CheckCloseRightItem(int index);
    virtual bool CheckCloseOtherItem(int index);
    virtual bool CheckCloseLeftItem(int index);
    virtual bool CheckRecoveryItem() { return false; }
    // Whether the menu offers to reopen recently closed tabs.
    virtual bool IsShowRecoveryItem() { return false; }
    // After each drag step.
    virtual void TabButtonMoved() {}
    // Fixed tabs at the left end and their total width.
    virtual int FixedTabTotalWidth() { return 0; }
    virtual int FixedTabCount() { return 0; }

signals:
    void currentChanged(int index);
    void tabCloseRequested(int index);
    void SigAddNewTab();
    void SigCloseOtherTab(int index);
    void SigCloseLeftTab(int index);
    void SigCloseRightTab(int index);
    void SigRecoverRecentlyTab();

protected:
    // The new-tab button's tooltip follows the language.
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void adjustForDpi() override;

private slots:
    void SlotCloseCurTab();
    void SlotCloseOtherTab();
    void SlotCloseLeftTab();
    void SlotCloseRightTab();
    void SlotRecoverRecentlyTab();
    void SlotChangeClicked(TabDataPtr data);
    void SlotCloseClicked(TabDataPtr data);
    void SlotMenuClicked(TabDataPtr data);
    void SlotButtonPressed();
    void SlotButtonMove();
    void SlotButtonRelease();

private:
    BrowserTabButton* makeButton(TabDataPtr data, const QString& iconPath, bool loading);
    // The tab at the index in the window's Tab order where it is drawn.
    void placeInTabOrder(int index);
    void ComputeButtonWidth(int available);
    void ResizeButtons();
    void ResizeLastButtons();
    void SizeButtons(int available);
    void ResetButtons();
    void SetContentWidth();
    void SortButtons();
    void MoveDraggedTo(int from, int to);
    int fixedStep();

    bool m_closeByButton = false;
    bool m_closedLast = false;
    bool m_dragging = false;
    bool m_newTabAllowed = true;
    int m_currentIndex = -1;
    int m_firstIndex = 0;
    int m_menuIndex = -1;
    int m_tabWidth = 0;
    int m_extra = 0;
    QPoint m_dragOffset;
    Menu* m_menu = nullptr;
    ITabManager* m_tabManager = nullptr;
    QFrame* m_content;
    QPushButton* m_newTabButton;
    QPointer<BrowserTabButton> m_draggedButton;
    BrowserTabMoveProxy* m_moveProxy;
    // The tabs as one stop the arrows walk.
    CardGroup* m_tabKeys;
    QList<BrowserTabButton*> m_buttons;
};

} // namespace vorq
