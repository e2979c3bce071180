/*
 * Lays out the strip of group tabs and turns clicks, menu choices and paging into signals; the
 * owner does the work and calls back with new tabs or a new selection. setFixedTabs and addTab
 * create the tabs hidden and without an index, so layoutTabs has to run before they can be seen or
 * clicked to effect. Page start and page size come from repage, which setTabAreaWidth and
 * adjustForDpi call. Both menus run nested event loops, during which a receiver may rebuild the
 * tabs, so the group menu remembers its tab by index and name.
 */
#include "EmojiTabBar.h"

#include "EmojiTabButton.h"

#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"

#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

namespace vorq {

namespace {

// Design units: adjustForDpi scales this size and the width below before using them.
const QSize kBarBar(460, 30);
const int kBarManageWidth = 100;
// With this group type the gear menu gains its entries to add an emoji, manage the current group
// and export it.
const int kBarCustomGroup = 3;
const int kBarMenuFont = 14;

// The button carries no text, so the constructor gives each one an accessible name afterwards.
QPushButton* smallButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

EmojiTabBar::EmojiTabBar(QWidget* parent)
    : BaseWidget(parent)
    , m_tabGroup(new CardGroup(this))
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_exitEdit = new TextButton(tr("exit edit"), this);
    m_exitEdit->setObjectName(QStringLiteral("exitEdit"));
    m_exitEdit->setFixedSize(DpiTool::scaleDefault(QSize(80, 22)));
    m_exitEdit->setCursor(Qt::PointingHandCursor);
    m_exitEdit->hide();
    layout->addWidget(m_exitEdit);
    // The expanding spacer keeps the manage box at the right edge. The tabs are not in this
    // layout: layoutTabs places them by hand from x = 0, over the room the spacer takes.
    layout->addItem(new QSpacerItem(DpiTool::scaleDefault(406), DpiTool::scaleDefault(10), QSizePolicy::Expanding,
                                    QSizePolicy::Minimum));
    m_manageBox = new BaseWidget(this);
    auto* box = new QHBoxLayout(m_manageBox);
    box->setSpacing(0);
    box->setContentsMargins(DpiTool::scaleDefault(QMargins(5, 8, 5, 8)));
    QPushButton* add = smallButton(QStringLiteral("addBtn"), m_manageBox);
    m_preBtn = smallButton(QStringLiteral("preBtn"), m_manageBox);
    m_nextBtn = smallButton(QStringLiteral("nextBtn"), m_manageBox);
    // It makes a new group: its name and tip say so, as the group menu's entry does.
    Accessibility::nameAndTipTranslated(add, staticMetaObject.className(), QT_TR_NOOP("create team"));
    // QT_TR_NOOP marks the text for translation but passes the literal on; the class name beside
    // it is the context tr() uses in this class.
    Accessibility::nameTranslated(m_preBtn, staticMetaObject.className(), QT_TR_NOOP("Previous groups"));
    Accessibility::nameTranslated(m_nextBtn, staticMetaObject.className(), QT_TR_NOOP("Next groups"));
    auto* split = new QFrame(m_manageBox);
    split->setObjectName(QStringLiteral("splitLine"));
    split->setFrameShape(QFrame::VLine);
    split->setFrameShadow(QFrame::Raised);
    split->setFixedSize(DpiTool::scaleDefault(QSize(1, 16)));
    QPushButton* config = smallButton(QStringLiteral("configBtn"), m_manageBox);
    Accessibility::nameTranslated(config, staticMetaObject.className(), QT_TR_NOOP("Emoji group settings"));
    for (QWidget* w : std::initializer_list<QWidget*>{add, m_preBtn, m_nextBtn, split, config})
        box->addWidget(w);
    layout->addWidget(m_manageBox);
    connect(add, &QPushButton::clicked, this, &EmojiTabBar::sigAddTab);
    // Paging is left to the owner: neither button changes the selection or the page here.
    connect(m_preBtn, &QPushButton::clicked, this, &EmojiTabBar::sigShowPre);
    connect(m_nextBtn, &QPushButton::clicked, this, &EmojiTabBar::sigShowNext);
    connect(m_exitEdit, &QPushButton::clicked, this, [this] { emit sigEditModeChanged(false); });
    connect(config, &QPushButton::clicked, this, [this, config] { openConfigMenu(config); });
    Accessibility::opensMenu(config);
    // Has to come last: it reaches layoutTabs through repage, which uses the manage box and both
    // paging buttons.
    adjustForDpi();
}

EmojiTabBar::~EmojiTabBar()
{
    clearTabs();
}

// Hides each tab at once, because deleteLater leaves it a child of the bar until the event loop
// gets to it. The index goes back to -1 so that selecting tab 0 of the next set is not refused as
// unchanged.
void EmojiTabBar::clearTabs()
{
    for (EmojiTabButton* tab : m_tabs) {
        tab->hide();
        tab->deleteLater();
    }
    m_tabs.clear();
    m_currentIndex = -1;
}

void EmojiTabBar::setFixedTabs(const QStringList& texts)
{
    clearTabs();
    if (texts.isEmpty())
        return;
    for (const QString& text : texts)
        addTab(text, false);
    fillGroupMenu();
}

// The entries look up their tab when chosen, not when filled, so one filled menu serves whichever
// tab opened it.
void EmojiTabBar::fillGroupMenu()
{
    // A running menu is left alone; its opener deletes it once its loop is over.
    if (!m_groupMenu || m_groupMenu == m_runningGroupMenu) {
        m_groupMenu = new Menu(130, kBarMenuFont, this);
        m_groupMenu->setFixedWidth(DpiTool::scaleDefault(112));
    } else {
        m_groupMenu->clear();
    }
    m_groupMenu->setAction(tr("create team"), [this](bool) { emit sigAddTab(); });
    m_groupMenu->setAction(tr("rename team"), [this](bool) {
        const int index = menuTabIndex();
        if (index >= 0)
            emit sigRenameTab(index);
    });
    m_groupMenu->setAction(tr("delete team"), [this](bool) {
        const int index = menuTabIndex();
        if (index >= 0)
            emit sigDeleteTab(index);
    });
}

// Example: the menu opened on tab 2, "cats", and the tabs are now "cats", "dogs". Index 2 is out
// of range, so the search by name gives 0. With two tabs named "cats" it gives -1, and rename and
// delete then emit nothing.
int EmojiTabBar::menuTabIndex() const
{
    // A report may have rebuilt the tabs since the menu opened: the clicked group is the
    // tab of its name, and none when the name is gone or no longer says which.
    if (m_menuIndex >= 0 && m_menuIndex < m_tabs.size() && m_tabs[m_menuIndex]->text() == m_menuText)
        return m_menuIndex;
    int found = -1;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i]->text() != m_menuText)
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

// The tab still has index -1 here; a click would send that to setCurrentIndex, which ignores it.
// layoutTabs assigns the real index and decides whether the tab shows.
void EmojiTabBar::addTab(const QString& text, bool hasMenu)
{
    auto* tab = new EmojiTabButton(text, hasMenu, this);
    tab->hide();
    connect(tab, &EmojiTabButton::sigChangeClicked, this, &EmojiTabBar::setCurrentIndex);
    connect(tab, &EmojiTabButton::sigMenuClicked, this, &EmojiTabBar::openGroupMenu);
    m_tabGroup->add(tab);
    m_tabs.append(tab);
}

void EmojiTabBar::openGroupMenu(int index)
{
    if (!m_groupMenu || index < 0 || index >= m_tabs.size())
        return;
    // Recorded before exec, because the rename and delete entries read both through menuTabIndex
    // while the menu is running.
    m_menuIndex = index;
    m_menuText = m_tabs[index]->text();
    QPointer<Menu> menu = m_groupMenu;
    m_runningGroupMenu = menu;
    {
        // Runs under the pressed tab's press, which Qt goes on with after it.
        NestedLoop loop(m_tabs[index]);
        menu->exec(Menu::openingPoint());
    }
    m_runningGroupMenu.clear();
    if (!menu)
        return;
    // Replaced while it ran.
    if (menu != m_groupMenu)
        menu->deleteLater();
}

// Selecting the current tab again does nothing, so no second sigTabChanged goes out. The signal
// comes last, when the check marks, card group and index already agree, since a receiver may
// rebuild the tabs. The page and the paging buttons are not updated here; layoutTabs and repage do
// that.
void EmojiTabBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_tabs.size() || index == m_currentIndex)
        return;
    if (m_currentIndex >= 0 && m_currentIndex < m_tabs.size())
        m_tabs[m_currentIndex]->setChecked(false);
    m_tabs[index]->setChecked(true);
    m_tabGroup->setCurrent(m_tabs[index]);
    m_currentIndex = index;
    emit sigTabChanged(index);
}

// Read when the gear menu is built, so a change shows the next time it opens.
void EmojiTabBar::setGroupType(int type)
{
    m_groupType = type;
}

// Emits nothing; sigPreviewSetting is kept for a choice made in the menu.
void EmojiTabBar::setPreviewMode(int mode)
{
    m_previewMode = mode;
}

// Takes the width in design units, since repage scales it.
void EmojiTabBar::setTabAreaWidth(int width)
{
    m_tabAreaWidth = width;
    repage();
}

// Picks the page so that the selected tab is its last one, or starts at 0 when that tab fits on
// the first page. At scale 1 the default area holds 336 / 56 = 6 tabs; with tab 7 selected the
// page starts at 7 + 1 - 6 = 2 and shows tabs 2 to 7. The lower bound of 1 on the tab width
// prevents a division by zero.
void EmojiTabBar::repage()
{
    const int tabWidth = std::max(1, DpiTool::scaleDefault(m_tabWidth));
    m_visibleCount = DpiTool::scaleDefault(m_tabAreaWidth) / tabWidth;
    m_firstVisible = m_visibleCount >= 2 && m_currentIndex > m_visibleCount - 1
                         ? m_currentIndex + 1 - m_visibleCount
                         : 0;
    layoutTabs();
}

void EmojiTabBar::layoutTabs()
{
    if (m_visibleCount >= m_tabs.size())
        m_firstVisible = 0;
    // These follow the selection, not the page. With no tabs the index is -1 and so is size() - 1,
    // which disables both.
    m_preBtn->setEnabled(m_currentIndex > 0);
    m_nextBtn->setEnabled(m_currentIndex < m_tabs.size() - 1);
    const int tabWidth = DpiTool::scaleDefault(m_tabWidth);
    for (int i = 0; i < m_tabs.size(); ++i) {
        EmojiTabButton* tab = m_tabs[i];
        tab->setIndex(i);
        // A visible count of 0, from an area narrower than one tab, hides them all.
        if (i < m_firstVisible || i > m_firstVisible + m_visibleCount - 1) {
            tab->hide();
            continue;
        }
        // At scale 1, with the page starting at 2, tab 4 lands at x = (4 - 2) * 56 = 112.
        tab->setGeometry((i - m_firstVisible) * tabWidth, 0, tabWidth, height());
        tab->show();
    }
}

void EmojiTabBar::setEditMode(bool edit)
{
    if (edit) {
        for (EmojiTabButton* tab : m_tabs)
            tab->hide();
        m_manageBox->hide();
        m_exitEdit->show();
        return;
    }
    // Leaving edit mode goes through layoutTabs, so just the tabs of the current page come back.
    layoutTabs();
    m_exitEdit->hide();
    m_manageBox->setVisible(!m_smallOnly);
}

void EmojiTabBar::setSmallOnly(bool smallOnly)
{
    m_smallOnly = smallOnly;
    m_manageBox->setVisible(!smallOnly);
}

Menu* EmojiTabBar::buildConfigMenu()
{
    auto* menu = new Menu(160, kBarMenuFont, this);
    // A new menu is built for each opening and deletes itself on closing; the preview submenu is
    // its child and goes with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto* preview = new Menu(tr("Preview Settings"), kBarMenuFont, menu);
    const struct
    {
        const char* text;
        int value;
    } modes[] = {{QT_TR_NOOP("Do Not Preview"), 1}, {QT_TR_NOOP("Normal Preview"), 2}, {QT_TR_NOOP("Magnifier"), 3}};
    // Any mode other than 1 or 2 is ticked as 3, including the initial 0.
    const int current = m_previewMode == 1 || m_previewMode == 2 ? m_previewMode : 3;
    for (const auto& mode : modes) {
        const QString icon = mode.value == current ? QStringLiteral(":/svg/workbench/chat_menu_select.svg")
                                                   : QStringLiteral(":/svg/workbench/chat_menu_unselect.svg");
        // Copied because the lambda outlives this function, while mode refers to an element of the
        // local array.
        const int value = mode.value;
        preview->setAction(icon, 14, tr(mode.text), [this, value](bool) {
            m_previewMode = value;
            emit sigPreviewSetting(value);
        }, QKeySequence());
    }
    menu->addMenu(preview);
    const bool custom = m_groupType == kBarCustomGroup;
    if (custom)
        menu->setAction(tr("add emoji"), [this](bool) { emit sigAddEmoj(); });
    if (custom)
        menu->setAction(tr("Manage current team"), [this](bool) { emit sigEditModeChanged(true); });
    menu->setAction(tr("import emoji"), [this](bool) { emit sigImportEmoj(); });
    if (custom)
        menu->setAction(tr("export current team emojis"), [this](bool) { emit sigExportCurrentTeamEmojs(); });
    menu->setAction(tr("export all team emojis"), [this](bool) { emit sigExportAllTeamEmojs(); });
    return menu;
}

void EmojiTabBar::openConfigMenu(QWidget* gear)
{
    // The bar may be destroyed while the menu's loop runs, so openerGone is asked before any
    // member is used again.
    NestedLoop loop(this);
    buildConfigMenu()->exec(Menu::openingPoint(gear));
    if (!loop.openerGone())
        activateWindow();
}

void EmojiTabBar::adjustForDpi()
{
    // The bar's size is set first, because the manage box takes its height from height().
    setFixedSize(DpiTool::scaleDefault(kBarBar));
    m_manageBox->setFixedSize(DpiTool::scaleDefault(kBarManageWidth), height());
    if (m_groupMenu)
        m_groupMenu->setFixedWidth(DpiTool::scaleDefault(112));
    repage();
}

} // namespace vorq
