/*
 * Joins the group tabs, a scroll area with the current group's page, and a handle that does the
 * work on groups and emoji. Requests come in as signals of the tab bar or the page; those needing
 * an answer first run a dialog through runDialog and then call the handle. Changes come back as
 * the handle's signals, which rebuild the tabs, replace the page or show a toast. The handle holds
 * the current group, so a page is built from what it returns and not from state kept here. While a
 * dialog's loop runs over the page, replacing it is put off until the loop has ended.
 */
#include "EmojiMainWidget.h"

#include "ClassicEmojiWidget.h"
#include "CustomizeEmojiWidget.h"
#include "EmojiHandle.h"
#include "EmojiImporter.h"
#include "EmojiPreview.h"
#include "EmojiTabBar.h"
#include "MIRTEmojiWidget.h"
#include "SetQucikCodeWidget.h"

#include "vorq_base/Logger.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vorq {

namespace {

// Unscaled, like the auto-scroll edge below; DpiTool scales both where they are used.
const QSize kPickerSize(460, 330);
const int kToastMs = 2000;
// Counted as QString::size counts, in UTF-16 units: a character outside the basic plane, as many
// emoji are, takes two of the ten.
const int kGroupNameMost = 10;
const int kAutoScrollEdge = 60;
// Group types that have a page class of their own; a group of another type gets the custom page in
// showEmojis.
const int kClassicType = 1;
const int kMascotType = 2;

using OpenPicker = SingleDialog<EmojiMainWidget>;

// One chooser for the whole process, not one per picker: it can be set before a picker is open and
// stays when that picker closes. Empty until set, and chooseFile tests for that.
EmojiMainWidget::FileChooser& fileChooser()
{
    static EmojiMainWidget::FileChooser chooser;
    return chooser;
}

// The system's dialogs, from the home folder; a save names its suffix itself.
QString systemChooser(QWidget* parent, const QString& caption, const QString& filter, bool save,
                      const QString& defaultName)
{
    QFileDialog dialog(parent, caption, QDir::homePath(), filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) {
        // Qt adds the suffix only to a name typed without one, so "faces" becomes "faces.zip" but
        // "faces.old" stays; exportGroup handles the latter.
        dialog.setDefaultSuffix(QStringLiteral("zip"));
        dialog.selectFile(defaultName);
    }
    // Run by chooseFile, inside runDialog.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                   : QString();
}

} // namespace

EmojiMainWidget* EmojiMainWidget::showEmojiWidget(QWidget* parent, bool smallOnly)
{
    // Closing comes before the new picker is made and held, so the old one's sigClosed has gone
    // out by the time the caller gets the new pointer.
    closeEmojiWidget();
    auto* picker = new EmojiMainWidget(parent, smallOnly);
    OpenPicker::hold(picker);
    return picker;
}

void EmojiMainWidget::closeEmojiWidget()
{
    EmojiMainWidget* picker = OpenPicker::take();
    if (!picker)
        return;
    // Sent while the picker is still whole, so a receiver may still read from it. The deletion is
    // deferred because the call can come from inside the picker's own code: chooseEmoji runs on a
    // signal of the page and ends here.
    emit picker->sigClosed();
    picker->close();
    picker->deleteLater();
}

EmojiMainWidget* EmojiMainWidget::openWidget()
{
    return OpenPicker::current();
}

void EmojiMainWidget::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

QString EmojiMainWidget::exportFileName(const QString& groupName)
{
    // Both separators are replaced on each platform: "a/b\c" gives "a_b_c". An empty name stays
    // empty.
    QString name = groupName;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name;
}

EmojiMainWidget::EmojiMainWidget(QWidget* parent, bool smallOnly)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_smallOnly(smallOnly)
{
    // The order matters: initConnections needs the tab bar and the switch made by initUi as well
    // as the handle. The window is not shown here; rebuildTabs does that when the handle reports
    // its groups.
    initUi();
    setFixedSize(DpiTool::scaleDefault(kPickerSize));
    m_handle = new EmojiHandle(smallOnly);
    initConnections();
    m_tabBar->setSmallOnly(smallOnly);
}

EmojiMainWidget::~EmojiMainWidget()
{
    // The handle is made without a parent, so it is deleted by hand. The child widgets go later,
    // in QWidget's destructor, and a page still holds the handle's pointer then: a page's
    // destructor must not use it.
    delete m_handle;
}

void EmojiMainWidget::initUi()
{
    Accessibility::nameTranslated(this, staticMetaObject.className(), QT_TR_NOOP("Emoji"));
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    auto* layout = new QVBoxLayout(this);
    const int margin = translucent ? DpiTool::scaleDefault(5) : 0;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(DpiTool::scaleDefault(10));
    m_stack = new QStackedWidget(this);
    if (translucent)
        BorderUtils::setDefaultShandow(m_stack, 40, 10, false);
    layout->addWidget(m_stack);
    auto* body = new QWidget(m_stack);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_scrollArea = new QScrollArea(body);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    Accessibility::nameTranslated(m_scrollArea, staticMetaObject.className(), QT_TR_NOOP("Emoji"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    // The page inside is the keyboard stop, not the area around it.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_scrollArea);
    initQuickSetting();
    column->addWidget(m_quickSetting);
    m_tabBar = new EmojiTabBar(this);
    column->addWidget(m_tabBar);
    m_stack->addWidget(body);
}

void EmojiMainWidget::initQuickSetting()
{
    m_quickSetting = new BaseWidget(this);
    m_quickSetting->setObjectName(QStringLiteral("QuickSetting"));
    m_quickSetting->setFixedHeight(DpiTool::scaleDefault(26));
    auto* row = new QHBoxLayout(m_quickSetting);
    row->setContentsMargins(DpiTool::scaleDefault(QMargins(10, 0, 0, 8)));
    row->setSpacing(DpiTool::scaleDefault(10));
    auto* label = new Label(m_quickSetting);
    label->setObjectName(QStringLiteral("QuickSettingLbl"));
    label->setFixedHeight(DpiTool::scaleDefault(18));
    label->setText(tr("Quick emoticons displayed above the input box"));
    m_quickSwitch = new SwitchButton(m_quickSetting);
    m_quickSwitch->setFixedSize(DpiTool::scaleDefault(QSize(32, 16)));
    Accessibility::nameTranslated(m_quickSwitch, staticMetaObject.className(),
                                  QT_TR_NOOP("Quick emoticons displayed above the input box"));
    row->addWidget(label);
    row->addWidget(m_quickSwitch);
    row->addStretch();
    // Starts hidden on purpose: showEmojis takes the change from hidden to shown as the moment to
    // read the switch's state from the handle.
    m_quickSetting->hide();
}

void EmojiMainWidget::initConnections()
{
    connect(m_handle, &EmojiHandle::sigLoadTeams, this, &EmojiMainWidget::rebuildTabs);
    connect(m_handle, &EmojiHandle::sigUpdateCurrentEmojs, this, &EmojiMainWidget::showCurrentEmojis);
    connect(m_handle, &EmojiHandle::sigErrorMsg, this,
            [this](const QString& message) { Toast::show(Toast::Warning, message, this, false, kToastMs); });
    connect(m_handle, &EmojiHandle::sigExported, this, [this](int code, const QString&) { showExported(code); });
    connect(m_handle, &EmojiHandle::sigEmojiAdded, this, [this](int code, const QString&) {
        Toast::show(code == 1 ? Toast::Success : Toast::Error, EmojiImporter::statusText(code), this, false, kToastMs);
    });
    // The switch has already moved when the handle answers. Code 1 leaves it there; with another
    // code it is set to the state the signal carries.
    connect(m_handle, &EmojiHandle::sigSettingQuickEmoji, this, [this](int code, bool checked) {
        if (code == 1)
            return;
        Toast::show(Toast::Warning, tr("Setting failed"), this, false, kToastMs);
        m_quickSwitch->setChecked(checked);
    });
    connect(m_quickSwitch, &SwitchButton::statusChanged, m_handle, &EmojiHandle::settingQuickEmoji);
    connect(m_tabBar, &EmojiTabBar::sigAddTab, this, &EmojiMainWidget::addGroup);
    connect(m_tabBar, &EmojiTabBar::sigRenameTab, this, &EmojiMainWidget::renameGroup);
    connect(m_tabBar, &EmojiTabBar::sigDeleteTab, this, &EmojiMainWidget::deleteGroup);
    connect(m_tabBar, &EmojiTabBar::sigShowPre, this, [this] { m_handle->switchEmojiGroup(false); });
    connect(m_tabBar, &EmojiTabBar::sigShowNext, this, [this] { m_handle->switchEmojiGroup(true); });
    // Stored in the handle as well as set on the page: the next page, and the tab bar on a
    // rebuild, take the mode from previewSetting().
    connect(m_tabBar, &EmojiTabBar::sigPreviewSetting, this, [this](int flag) {
        m_handle->setPreviewSetting(flag);
        if (m_page)
            m_page->setPreviewMode(flag);
    });
    // The group is asked for at the click, not when connecting, so the picture goes to the group
    // current at that time.
    connect(m_tabBar, &EmojiTabBar::sigAddEmoj, this, [this] { addEmojiFromFile(m_handle->currentGroupId()); });
    connect(m_tabBar, &EmojiTabBar::sigEditModeChanged, this, &EmojiMainWidget::setEditMode);
    connect(m_tabBar, &EmojiTabBar::sigImportEmoj, this, &EmojiMainWidget::importPackage);
    connect(m_tabBar, &EmojiTabBar::sigExportCurrentTeamEmojs, this, [this] {
        const QTeamInfo group = m_handle->currentGroup();
        exportGroup(group.numericID, exportFileName(group.teamName));
    });
    // Group id 0 stands for no single group here. The timestamp makes the suggested name: 1234
    // would give "emotions_1234", to which the suffix is added later.
    connect(m_tabBar, &EmojiTabBar::sigExportAllTeamEmojs, this, [this] {
        exportGroup(0, QStringLiteral("emotions_%1").arg(TimeCorrector::currentTimestamp()));
    });
}

void EmojiMainWidget::rebuildTabs()
{
    // Filling the bar and setting its index must not reach selectGroupAt as if the user had
    // changed tabs, so the connection is cut first and made again at the end. It is made nowhere
    // else, so repeated rebuilds do not double it; on the first run there is nothing to cut.
    disconnect(m_tabBar, &EmojiTabBar::sigTabChanged, m_handle, nullptr);
    m_tabBar->setFixedTabs(m_handle->builtinGroupTitles());
    for (const QString& name : m_handle->customGroupNameList())
        m_tabBar->addTab(name, true);
    const QTeamInfo group = m_handle->currentGroup();
    m_tabBar->setCurrentIndex(m_handle->currentGroupIndex());
    m_tabBar->setGroupType(group.teamType);
    m_tabBar->setTabAreaWidth(336);
    // The picker's own flag is given to the bar again, so edit mode outlasts a rebuild of the
    // tabs.
    m_tabBar->setEditMode(m_editMode);
    m_tabBar->setPreviewMode(m_handle->previewSetting());
    showCurrentEmojis();
    connect(m_tabBar, &EmojiTabBar::sigTabChanged, m_handle, &EmojiHandle::selectGroupAt);
    // The picker's first appearance, with tabs and page already in place; on later rebuilds it is
    // normally visible and this changes nothing.
    show();
}

void EmojiMainWidget::showCurrentEmojis()
{
    QTeamInfo group;
    QVector<QEmoji*> emojis;
    // Group and emoji are fetched together, so the page's type and id belong to the list it gets.
    // As the handle is asked anew on each call, a delayed replay shows the group current by then.
    m_handle->currentGroupAndEmojis(group, emojis);
    showEmojis(group.teamType, group.numericID, emojis);
}

void EmojiMainWidget::showEmojis(int type, u64 groupId, const QVector<QEmoji*>& emojis)
{
    LOG_INFO("vorq::EmojiMainWidget::showEmojis enter");
    if (NestedLoop::holds(m_page)) {
        // The cache holds the latest group: what arrives meanwhile is shown after the loop.
        if (!m_replayPending) {
            // The flag folds several updates during one loop into one replay: three calls queue a
            // single callback, and their arguments are dropped. It is cleared before
            // showCurrentEmojis, since that may find a loop holding the page again and must then
            // be able to queue another replay.
            m_replayPending = true;
            NestedLoop::afterLoops(this, [this] {
                m_replayPending = false;
                showCurrentEmojis();
            });
        }
        LOG_INFO("vorq::EmojiMainWidget::showEmojis leave");
        return;
    }
    // The keyboard on the old page moves to the new one; the first page comes after the
    // picker took the keyboard, which then went to its first stop (the tab bar's).
    const bool pageFocused = m_page ? m_page->isAncestorOf(QApplication::focusWidget()) : isActiveWindow();
    if (m_page) {
        // takeWidget hands the page back without a parent, so nothing else would delete it.
        // deleteLater lets a handler of the old page that is still on the stack finish first.
        m_scrollArea->takeWidget();
        m_page->hide();
        m_page->deleteLater();
        m_page = nullptr;
    }
    EmojiBaseWidget* page = nullptr;
    // Just the custom page gets the connections for adding, deleting, moving and previewing; the
    // click on an emoji is common to the three and is connected further down.
    if (type == kClassicType) {
        page = new ClassicEmojiWidget(m_scrollArea, type, groupId, m_handle);
    } else if (type == kMascotType) {
        page = new MIRTEmojiWidget(m_scrollArea, type, groupId, m_handle);
    } else {
        auto* custom = new CustomizeEmojiWidget(m_scrollArea, type, groupId, m_handle);
        connect(custom, &CustomizeEmojiWidget::sigAddCustomizeEmoji, this, &EmojiMainWidget::addEmojiFromFile);
        connect(custom, &CustomizeEmojiWidget::sigDeleteFace, this,
                [this](quint64 group, quint64 emoji, const QString&) { deleteEmoji(group, emoji); });
        connect(custom, &CustomizeEmojiWidget::sigMoveGroup, this,
                [this](quint64 target, quint64 emoji, const QString&) { m_handle->moveEmojiToGroup(emoji, target); });
        // After the menu's loop has ended: the dialog runs a loop of its own.
        connect(custom, &CustomizeEmojiWidget::sigQucikCode, this, &EmojiMainWidget::setQuickCode,
                Qt::QueuedConnection);
        connect(custom, &CustomizeEmojiWidget::sigDragMove, this, &EmojiMainWidget::dragMove);
        connect(custom, &CustomizeEmojiWidget::sigMoveEmoji, m_handle, &EmojiHandle::moveEmoji);
        connect(custom, &CustomizeEmojiWidget::sigPreview, this, &EmojiMainWidget::preview);
        // A change to a single face goes straight to the page, without replacing it. The
        // connection ends with the page, so pages built later do not leave stale receivers behind.
        connect(m_handle, &EmojiHandle::sigUpdateEmoji, custom, &CustomizeEmojiWidget::updateEmoji);
        page = custom;
    }
    page->showEmojis(emojis);
    page->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    // Each page is new and knows nothing of the modes the last one had, so both are passed on
    // again, after it has got its emoji.
    page->setEditMode(m_editMode);
    page->setPreviewMode(m_handle->previewSetting());
    connect(page, &EmojiBaseWidget::sigClickedEmojiName, this, &EmojiMainWidget::chooseEmoji);
    // The scroll area takes ownership and puts the page under its viewport, which dragMove relies
    // on when it maps points.
    m_scrollArea->setWidget(page);
    m_page = page;
    if (pageFocused)
        page->setFocus(Qt::OtherFocusReason);
    // The switch is read from the handle only when the bar is about to appear, so a page replaced
    // within the classic group leaves it as it is. isHidden tells the bar's own state; isVisible
    // would be false as well while the picker itself is not yet shown.
    const bool quick = !m_smallOnly && type == kClassicType;
    if (quick && m_quickSetting->isHidden())
        m_quickSwitch->setChecked(m_handle->showQuickEmoji());
    m_quickSetting->setVisible(quick);
    LOG_INFO("vorq::EmojiMainWidget::showEmojis leave");
}

bool EmojiMainWidget::event(QEvent* event)
{
    // The base class handles the event first, and its result is returned unchanged. A focus
    // already inside the page is kept, so coming back to the window does not move the user off the
    // current cell.
    const bool done = AutoHideWidget::event(event);
    if (event->type() == QEvent::WindowActivate && m_page && !m_page->isAncestorOf(focusWidget()))
        m_page->setFocus(Qt::OtherFocusReason);
    return done;
}

void EmojiMainWidget::chooseEmoji(int emojiType, const QString& path, const QString& code)
{
    // The code goes out for the classic type alone; for the others it is empty and the receiver
    // has the path. Closing comes last, so sigClickedEmojName is sent before sigClosed.
    m_handle->chooseEmoji(path);
    emit sigClickedEmojName(path, emojiType == kClassicType ? code : QString());
    closeEmojiWidget();
}

bool EmojiMainWidget::confirm(const QString& text)
{
    CommonTipDialog dialog(ConfirmCancelButtons);
    // Plain text, as the question may contain a group name: one such as "<b>x</b>" is shown as
    // typed and not as markup.
    dialog.setTipInfo(text, Qt::PlainText);
    bool confirmed = false;
    connect(&dialog, &CommonTipDialog::sigConfirm, this, [&confirmed] { confirmed = true; });
    // The loop has to run before the flag is read, hence this order. Closing the dialog without
    // confirming, or closing the picker meanwhile, gives false, so callers may use their members
    // after true.
    return runDialog([&dialog] { dialog.exec(); }) && confirmed;
}

bool EmojiMainWidget::runDialog(const std::function<void()>& exec)
{
    // The guard on the page is what makes showEmojis see it as held and wait; the guard on the
    // picker tells afterwards whether it was closed during the loop. On that path the function
    // returns without touching a member, and callers must do the same when they get false.
    NestedLoop picker(this);
    NestedLoop page(m_page);
    showChildWindow(true);
    exec();
    if (picker.openerGone())
        return false;
    showChildWindow(false);
    return true;
}

void EmojiMainWidget::addGroup()
{
    CommonModifyInfoDialog dialog(tr("add team"), QString());
    dialog.setMaxLength(kGroupNameMost);
    connect(&dialog, &CommonModifyInfoDialog::sigText, m_handle, &EmojiHandle::createGroup);
    // The result can be ignored because nothing of the picker is used afterwards; the name has
    // gone to the handle by signal while the dialog ran.
    runDialog([&dialog] { dialog.exec(); });
}

void EmojiMainWidget::renameGroup(int index)
{
    const QString old = m_handle->groupNameAt(index);
    CommonModifyInfoDialog dialog(tr("rename team"), QString());
    dialog.setMaxLength(kGroupNameMost);
    dialog.setContentText(old);
    // The old name is captured by value, as it was when the dialog opened. An unchanged name or
    // one over the limit is dropped without a message: a size of 10 passes, 11 does not.
    connect(&dialog, &CommonModifyInfoDialog::sigText, this, [this, index, old](const QString& text) {
        if (text != old && text.size() <= kGroupNameMost)
            m_handle->renameGroup(index, text);
    });
    runDialog([&dialog] { dialog.exec(); });
}

void EmojiMainWidget::deleteGroup(int index)
{
    // An index without a name is refused before the user is asked anything.
    if (m_handle->groupNameAt(index).isEmpty())
        return;
    if (confirm(tr("Delete the group \"%1\" with all its emojis?").arg(m_handle->groupNameAt(index))))
        m_handle->deleteGroup(index);
}

void EmojiMainWidget::deleteEmoji(u64 groupId, u64 emojiId)
{
    if (confirm(tr("Delete this emoji?")))
        m_handle->deleteEmoji(groupId, emojiId);
}

QString EmojiMainWidget::chooseFile(const QString& caption, const QString& filter, bool save,
                                    const QString& defaultName)
{
    // An empty path covers both a cancelled dialog and a picker closed meanwhile. A caller that
    // goes on only with a non-empty path therefore knows that the picker is still open and may use
    // the handle.
    const FileChooser& chooser = fileChooser();
    QString path;
    const bool open = runDialog([&] {
        path = chooser ? chooser(this, caption, filter, save, defaultName)
                       : systemChooser(this, caption, filter, save, defaultName);
    });
    return open ? path : QString();
}

void EmojiMainWidget::addEmojiFromFile(u64 groupId)
{
    const QString path = chooseFile(tr("please select file"),
                                    tr("Image (*.bmp *.jpg *.jpeg *.gif *.png *.BMP *.JPG *.JPEG *.GIF *.PNG);;"),
                                    false, QString());
    if (!path.isEmpty())
        m_handle->addEmoji(groupId, path);
}

void EmojiMainWidget::importPackage()
{
    const QString path = chooseFile(tr("slect inport face file"), QStringLiteral("zip (*.zip *.ZIP);;"),
                                    false, QString());
    if (!path.isEmpty())
        EmojiImporter::showWidget(path, nullptr);
}

void EmojiMainWidget::setQuickCode(int type, quint64, const QString& path, const QString& code)
{
    // On the heap, as it is a child of the picker and could be destroyed with it while its loop
    // runs; the QPointer below turns null then, and the dialog is not deleted twice.
    auto* dialog = new SetQucikCodeWidget(this);
    connect(m_handle, &EmojiHandle::sigUpdateQuickCode, dialog, &SetQucikCodeWidget::updateQuickCodeResult);
    connect(dialog, &SetQucikCodeWidget::sigSucceeded, this,
            [this](const QString& message) { Toast::show(Toast::Success, message, this, false, kToastMs); });
    const QRect picker = frameGeometry();
    // Centred on the picker with the bottom edges level. QRect::bottom() is the last row inside,
    // hence the 1: a picker from y 100 with height 330 ends at 429, so a dialog 130 high goes to
    // 300 and also ends at 429.
    dialog->move(picker.center().x() - dialog->width() / 2, picker.bottom() + 1 - dialog->height());
    dialog->setEmojiHandle(m_handle);
    dialog->setEmojiInfo(type, path, code);
    QPointer<SetQucikCodeWidget> shown(dialog);
    runDialog([dialog] { dialog->exec(); });
    if (shown)
        shown->deleteLater();
}

void EmojiMainWidget::exportGroup(u64 groupId, const QString& defaultName)
{
    QString path = chooseFile(tr("select export path"), QStringLiteral("zip (*.zip *.ZIP);;"), true, defaultName);
    if (path.isEmpty())
        return;
    // A chooser may return a name with another suffix or none: "faces.old" becomes
    // "faces.old.zip", while "faces.ZIP" is left alone.
    if (!path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        path += QStringLiteral(".zip");
    m_handle->exportEmojis(groupId, path);
}

void EmojiMainWidget::showExported(int code)
{
    switch (code) {
    case 1:
        Toast::show(Toast::Success, tr("Export succeeded"), this, false, kToastMs);
        return;
    case -1:
        Toast::show(Toast::Error, tr("No emoticon grouping"), this, false, kToastMs);
        return;
    case -2:
        Toast::show(Toast::Error, tr("Failed to create export file"), this, false, kToastMs);
        return;
    case -3:
        Toast::show(Toast::Error, tr("Failed to write export file"), this, false, kToastMs);
        return;
    // A code without a message of its own, such as 0 or -4, is reported as a general failure.
    default:
        Toast::show(Toast::Error, tr("Export failed"), this, false, kToastMs);
    }
}

void EmojiMainWidget::setEditMode(bool edit)
{
    // Kept as well as passed on, since the page may be replaced or absent: showEmojis and
    // rebuildTabs read the flag later.
    m_editMode = edit;
    m_tabBar->setEditMode(edit);
    if (m_page)
        m_page->setEditMode(edit);
}

void EmojiMainWidget::dragMove(const QPoint& pt)
{
    // The point is in the scroll area's viewport, where the page lies.
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    const QPoint inView = m_page ? m_scrollArea->viewport()->mapFrom(m_page->parentWidget(), pt) : pt;
    const int edge = DpiTool::scaleDefault(kAutoScrollEdge);
    // One step for each call, so the scrolling goes on as long as drag moves keep coming. With an
    // edge of 60 and a viewport 280 high, y 59 scrolls up, 60 to 220 do nothing and 221 scrolls
    // down; the bar stops at its ends by itself.
    if (inView.y() < edge)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (inView.y() > m_scrollArea->viewport()->height() - edge)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void EmojiMainWidget::preview(const QPoint& pt, const QRect& rc, const QString& path)
{
    if (path.isEmpty()) {
        if (m_preview) {
            // A picture still being read must not show it again.
            m_preview->setPreview(QRect(), QString());
            m_preview->hide();
        }
        return;
    }
    if (!m_preview) {
        // Made on first use and as a child of the picker, not of the page, so it outlives a change
        // of page and is reused.
        m_preview = new EmojiPreview(this);
        m_preview->setFixedSize(DpiTool::scaleDefault(QSize(200, 200)));
    }
    // The point is in the page's coordinates; the page lies inside the picker.
    const QPoint inPicker = m_page && isAncestorOf(m_page) ? m_page->mapTo(this, pt) : pt;
    m_preview->move(EmojiPreview::placeFor(inPicker, width()));
    // False means that there is nothing to show yet. The label then keeps its state, an earlier
    // picture included, until the picture arrives and it shows itself.
    if (m_preview->setPreview(rc, path)) {
        m_preview->show();
        m_preview->raise();
    }
}

void EmojiMainWidget::closeSelf()
{
    // Goes through the static close, so that sigClosed is sent on this way out too.
    closeEmojiWidget();
}

void EmojiMainWidget::adjustForDpi()
{
    // Computed from the unscaled size, not from the present one, so that repeated changes of scale
    // do not add up rounding errors.
    setFixedSize(DpiTool::scaleDefault(kPickerSize));
}

} // namespace vorq
