/*
 * Shows quick replies in one tree under tabs for personal, team and, for some mall types, card
 * phrases, with search, refresh, add, import, export and a CSV template. loadQuickReplies
 * subscribes to one type at a time; deliveries reach fillTree, which turns the records into nodes
 * and then frees them. Typing a key leaves browse mode: answers then come through runSearch, and a
 * delivery from the subscription only causes the search to run again. m_qrType and m_browseMode
 * tell which of these the tree shows, and late answers are checked against them. Callbacks given
 * to the service hold a weak copy of m_alive and test it before touching the panel.
 */
#include "QuickReplyPanel.h"

#include "AddQuickReplyDialog.h"
#include "QuickReplyDelegate.h"
#include "QRPreviewDialog.h"
#include "QuickReplyCell.h"
#include "QuickReplyImporter.h"
#include "vorq_base/CsvData.h"
#include "vorq_base/CsvWriter.h"
#include "vorq_base/FileUtils.h"
#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/NestedLoop.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QCursor>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextCodec>
#include <QVBoxLayout>

namespace vorq {

namespace {

// One chooser shared by all panels, returned by reference so that setSaveChooser can assign to it.
// While it is empty, saveFilePath opens Qt's own file dialog.
QuickReplyPanel::SaveChooser& saveChooser()
{
    static QuickReplyPanel::SaveChooser chooser;
    return chooser;
}

// Delivered records belong to the receiver.
void freeReplies(const QVector<QTeamInfo*>& groups, const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases)
{
    // qDeleteAll frees the records but leaves the containers holding dangling pointers, so nothing
    // may read through them after this call. Null entries do no harm, as deleting null does
    // nothing.
    qDeleteAll(groups);
    for (const QVector<QQuickReplyPhrase*>& list : phrases)
        qDeleteAll(list);
}

// The template's sample rows: quick code, phrase, group.
const char* const kTemplateRows[][3] = {
    {"hy", "亲，欢迎光临本店，请问有什么可以帮您？", "售前"},
    {"zd", "亲，您好，我在的，请问有什么可以帮您的呢？", "售前"},
    {"yh", "亲，本店正在做活动，满减优惠可以叠加使用哦。", "售前"},
    {"kc", "亲，您看中的这款有现货，今天下单当天发出。", "售前"},
    {"cm", "亲，您可以告诉我身高体重，我帮您推荐尺码。", "售前"},
    {"fh", "亲，我们默认发快递，一般三到五天送达。", "售前"},
    {"bj", "亲，本店商品都是正品，支持验货后再签收。", "售前"},
    {"zp", "亲，下单即送小礼品一份，数量有限送完为止。", "售前"},
    {"sc", "亲，喜欢的话可以先收藏店铺，上新会第一时间通知您。", "售前"},
    {"xx", "亲，感谢您的咨询，祝您生活愉快！", "售前"},
    {"wl", "亲，您的包裹已经在路上了，请耐心等待。", "售后"},
    {"th", "亲，收到商品七天内不影响二次销售可以申请退换。", "售后"},
    {"tk", "亲，退款已经处理，款项会原路退回，请留意查收。", "售后"},
    {"pj", "亲，收到后满意的话请给我们一个好评哦，谢谢！", "售后"},
    {"wt", "亲，给您带来不便非常抱歉，我们马上为您处理。", "售后"},
    {"bx", "亲，本店商品享受一年保修，有问题随时联系我们。", "售后"},
    {"企业客户", "亲，企业客户如何开通账号？\r\n请提供营业执照，我们会在一个工作日内为您开通。", "企业用户相关"},
    {"企业客户", "亲，企业账号可以开发票吗？\r\n可以的，下单时填写抬头和税号即可。", "企业用户相关"},
    {"企业客户", "亲，企业采购有优惠吗？\r\n批量采购可以联系客服申请专属价格。", "企业用户相关"},
    {"企业客户", "亲，企业账号可以多人使用吗？\r\n可以的，管理员可以在后台添加子账号。", "企业用户相关"},
};

} // namespace

// m_alive has to exist before init runs, because the callbacks registered there take their weak
// copies from it.
QuickReplyPanel::QuickReplyPanel(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
{
    init();
}

QuickReplyPanel::~QuickReplyPanel()
{
    // Expired first: an answer still pending for a search, refresh, export or rights query then
    // finds the flag gone and leaves the panel alone.
    m_alive.reset();
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    // The observer is removed under the type it was added for. loadQuickReplies changes m_qrType
    // and m_observer together, so the two still match here.
    if (service && m_observer)
        service->removeQuickReplyObserver(m_qrType, m_observer);
    if (service && m_typeObserver)
        service->removeWaiterRealTypeObserver(m_typeObserver);
}

// Affects every panel, including those already open; an empty chooser brings back the Qt dialog.
void QuickReplyPanel::setSaveChooser(SaveChooser chooser)
{
    saveChooser() = std::move(chooser);
}

// The steps depend on their order: initUi creates the widgets that initForDpi sizes,
// initConnectSignals connects and adjustForLanguage labels.
void QuickReplyPanel::init()
{
    LOG_INFO("QuickReplyPanel::init enter");
    initUi();
    initForDpi();
    // The panel opens on the person tab, loaded by initUi: checked before the tab bar is
    // connected, so that opening is not recorded as the agent's click on it.
    m_tabBar->setChecked(1);
    initConnectSignals();
    adjustForLanguage();
    LOG_INFO("QuickReplyPanel::init leave");
}

void QuickReplyPanel::initUi()
{
    auto* main = new QVBoxLayout(this);
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    m_topRow = top;
    m_search = new SearchFrame(this);
    m_search->setObjectName("quickSearch");
    m_expandAll = new PushButton(this);
    m_expandAll->setObjectName("ExpandAll");
    m_foldAll = new PushButton(this);
    m_foldAll->setObjectName("FoldAll");
    // Expand and fold share one place in the row. showExpandAll shows one and hides the other;
    // fillTree hides both over an empty list.
    m_foldAll->hide();
    m_hide = new PushButton(this);
    m_hide->setObjectName("hideQuick");
    top->addWidget(m_search);
    top->addWidget(m_expandAll);
    top->addWidget(m_foldAll);
    top->addWidget(m_hide);
    main->addLayout(top);

    m_tabBar = new HorizontalNavBar(this);
    m_tabBar->setSplitWidth(1);
    m_tabBar->setSpacing(DpiTool::scaleDefault(4));
    m_tabBar->setContentsMargins(0, 0, 0, 0);
    m_personTab = new PushButton(this);
    m_teamTab = new PushButton(this);
    // The button ids are the same numbers as the phrase types: 1 personal, 2 team, 3 card.
    // slotQuickReplyTypeSwitch and the red dot in fillTree rely on this.
    m_tabBar->addButton(m_personTab, 1);
    m_tabBar->addButton(m_teamTab, 2);
    // May add nothing yet if the mall type is not known at this point; the type observer set up in
    // initConnectSignals tries again.
    addCardButton();
    main->addWidget(m_tabBar);

    m_noResult = new QLabel(tr("Sorry, I can't find relevant search results"), this);
    m_noResult->setObjectName("NoSearchReusltTip");
    m_noResult->setAlignment(Qt::AlignCenter);
    m_noResult->setWordWrap(true);
    m_noResult->hide();
    main->addWidget(m_noResult);

    m_delegate = new QuickReplyDelegate(this, false, true);
    m_tree = new TreeWidget(m_delegate, this);
    m_tree->setObjectName("QRTree");
    connect(m_tree, &QAbstractItemView::pressed, m_delegate, &QuickReplyDelegate::rowPressed);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Quick replies"));
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(true);
    m_tree->setDragDropOverwriteMode(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setAutoScrollMargin(50);
    // The stretch gives the tree the height the other rows leave over.
    main->addWidget(m_tree, 1);

    auto* bottom = new QHBoxLayout;
    m_bottomRow = bottom;
    m_refresh = new PushButton(this);
    m_refresh->setObjectName("Refresh");
    m_add = new PushButton(this);
    m_add->setObjectName("addQuick");
    m_import = new PushButton(this);
    m_import->setObjectName("importQuick");
    m_export = new PushButton(this);
    m_export->setObjectName("exportQuick");
    m_template = new PushButton(this);
    m_template->setObjectName("downQuick");
    bottom->addWidget(m_refresh);
    bottom->addWidget(m_add);
    bottom->addWidget(m_import);
    bottom->addWidget(m_export);
    bottom->addWidget(m_template);
    bottom->addStretch();
    main->addLayout(bottom);

    // Comes last because it clears the tree and sets the delegate's type, so both must exist by
    // now.
    loadQuickReplies(1);
}

// Runs again on each DPI change, so it only sets sizes and fonts and creates nothing. Fixed sizes
// added elsewhere would keep their old scale.
void QuickReplyPanel::initForDpi()
{
    // Tight round the field: in the narrowest column (132) its hint still shows whole.
    m_topRow->setSpacing(DpiTool::scaleDefault(5));
    m_topRow->setContentsMargins(DpiTool::scaleDefault(QMargins(8, 9, 4, 10)));
    m_bottomRow->setSpacing(DpiTool::scaleDefault(17));
    m_bottomRow->setContentsMargins(DpiTool::scaleDefault(QMargins(17, 11, 19, 11)));
    m_search->setFixedHeight(DpiTool::scaleDefault(28));
    for (PushButton* button : {m_expandAll, m_foldAll, m_hide})
        button->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    for (PushButton* button : {m_refresh, m_add, m_import, m_export, m_template})
        button->setFixedSize(DpiTool::scaleDefault(QSize(16, 16)));
    m_tabBar->setFixedHeight(DpiTool::scaleDefault(32));
    // m_cardTab stays null until addCardButton creates it, hence the check in the loop.
    for (PushButton* tab : {m_personTab, m_teamTab, m_cardTab}) {
        if (tab)
            tab->setFont(UiUtils::getDefaultFont(14, 50));
    }
    fitCardTab();
    m_noResult->setFont(UiUtils::getDefaultFont(12, 50));
    m_noResult->setFixedHeight(DpiTool::scaleDefault(34));
}

void QuickReplyPanel::adjustForDpi()
{
    initForDpi();
}

void QuickReplyPanel::initConnectSignals()
{
    connect(m_tabBar, &HorizontalNavBar::sigButtonClicked, this, &QuickReplyPanel::slotQuickReplyTypeSwitch);
    connect(m_search, &SearchFrame::sigTextChanged, this, &QuickReplyPanel::slotDoSerach);
    connect(m_hide, &QPushButton::clicked, this, &QuickReplyPanel::slotHideQuick);
    connect(m_delegate, &QuickReplyDelegate::sigCurQuickReply, this, &QuickReplyPanel::slotQuickReplyClick);
    connect(m_delegate, &QuickReplyDelegate::sigCollapseAll, this, &QuickReplyPanel::slotCollapseAll);
    connect(m_expandAll, &QPushButton::clicked, this, &QuickReplyPanel::slotExpandAll);
    connect(m_foldAll, &QPushButton::clicked, this, &QuickReplyPanel::slotCollapseAll);
    connect(m_refresh, &QPushButton::clicked, this, &QuickReplyPanel::slotRefreshQR);
    connect(m_add, &QPushButton::clicked, this, &QuickReplyPanel::slotAddQuick);
    connect(m_import, &QPushButton::clicked, this, &QuickReplyPanel::slotImportMenu);
    connect(m_export, &QPushButton::clicked, this, &QuickReplyPanel::slotExport);
    connect(m_template, &QPushButton::clicked, this, &QuickReplyPanel::slotWriteTemplate);
    connect(m_tree, &TreeWidget::sigExpandedNode, this, &QuickReplyPanel::slotExpandedNode);

    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    // The check on m_typeObserver keeps a second registration from replacing the pointer the
    // destructor needs to remove the first.
    if (service && !m_typeObserver) {
        m_typeObserver = new WaiterTypeObserver;
        std::weak_ptr<WeakFlag> alive = m_alive;
        // The new type passed in is ignored, as addCardButton asks the service for the mall type
        // itself.
        m_typeObserver->onRealTypeChanged = [this, alive](int) {
            if (!alive.expired())
                addCardButton();
        };
        service->addWaiterRealTypeObserver(m_typeObserver);
    }
}

// Runs once from init and again on every language change, so a text that must follow the language
// belongs here. The card tab may not exist yet.
void QuickReplyPanel::adjustForLanguage()
{
    // A short hint that fits the narrowest column, the whole on hover.
    m_search->setPlaceholderText(tr("search"));
    m_search->setToolTip(tr("search key/quick code"));
    m_hide->setToolTip(tr("Close"));
    m_expandAll->setToolTip(tr("expand all"));
    m_foldAll->setToolTip(tr("fold all"));
    m_refresh->setToolTip(tr("refresh"));
    m_add->setToolTip(tr("add"));
    m_import->setToolTip(tr("import"));
    m_export->setToolTip(tr("export"));
    m_template->setToolTip(tr("download"));
    m_personTab->setText(tr("person"));
    m_teamTab->setText(tr("team"));
    if (m_cardTab)
        m_cardTab->setText(tr("card"));
}

void QuickReplyPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        adjustForLanguage();
    BaseWidget::changeEvent(event);
}

// Can be called any number of times: once the tab exists it returns at once. A later change of
// mall type does not take the tab away again.
void QuickReplyPanel::addCardButton()
{
    if (m_cardTab)
        return;
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    // Without a service the type counts as 0, which is none of the three accepted values, so no
    // tab is added and a later call can still do it.
    const int mallType = service ? service->mallType() : 0;
    if (mallType != 22 && mallType != 33 && mallType != 44)
        return;
    m_cardTab = new PushButton(tr("card"), this);
    m_cardTab->setFont(UiUtils::getDefaultFont(14, 50));
    // Needed here as well as in initForDpi, because the tab may be created long after the sizes
    // were applied.
    fitCardTab();
    m_tabBar->addButton(m_cardTab, 3);
}

void QuickReplyPanel::fitCardTab()
{
    // Room on the right for the reminder dot, which the bar draws just after the text: in
    // the narrow column the tabs share, the text would otherwise run into it.
    if (m_cardTab)
        m_cardTab->setStyleSheet(QStringLiteral("padding-right: %1px;").arg(DpiTool::scaleDefault(10)));
}

// Sends the type shown at the moment of the call as text, for example "2" on the team tab, so call
// it before anything that switches the type.
void QuickReplyPanel::performance(const char* event)
{
    const std::shared_ptr<BuryingPointService> points = fromCore<&VORQCore::buryingPoint>();
    if (points)
        points->performanceInfo(event, std::to_string(m_qrType));
}

// Moves the subscription to another type, or renews it for the same one, and returns the panel to
// browse mode. A caller that wants search results must call runSearch afterwards, as the tab
// switch does.
void QuickReplyPanel::loadQuickReplies(int qrType)
{
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    // Has to happen while m_qrType still holds the old type, since the observer was registered
    // under it.
    if (service && m_observer)
        service->removeQuickReplyObserver(m_qrType, m_observer);
    // Cleared before the service check, so that without a service no pointer to the removed
    // observer is left for the destructor or the next load.
    m_observer = nullptr;
    m_tree->removeAll();
    m_delegate->setQRType(qrType);
    m_qrType = qrType;
    m_browseMode = true;
    if (!service)
        return;
    m_observer = new QQuickReplyObserver;
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The type is captured by value. A delivery meant for a type left meanwhile still carries its
    // old number, and fillTree then frees it without showing it.
    m_observer->onQuickReplyChanged = [this, alive, qrType](const QVector<QTeamInfo*>& groups,
                                                            const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases,
                                                            bool reminder) {
        // Tested before m_browseMode is read: once the panel is gone, reading any member would be
        // invalid. The records are freed in this case too.
        if (alive.expired()) {
            freeReplies(groups, phrases);
        } else if (!m_browseMode) {
            // While searching the tree shows the results: an edit, a deletion, a move or an
            // import changes them, so the key is searched again.
            freeReplies(groups, phrases);
            // The search uses the key last typed and asks for the type now shown, so nothing from
            // the delivery itself is needed.
            runSearch();
        } else {
            fillTree(qrType, false, groups, phrases, reminder);
        }
    };
    // Registered only once the callback is set, so that no delivery can find it empty.
    service->addQuickReplyObserver(qrType, m_observer);
}

// Takes over the records and frees them on every path, so callers must not free them again. A type
// other than the current one means free without showing; runSearch passes -1 for that.
void QuickReplyPanel::fillTree(int qrType, bool isSearch, const QVector<QTeamInfo*>& groups,
                               const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases, bool cardReminder)
{
    QVector<TreeNode*> nodes;
    // Nodes are built only for the type on show; otherwise the list stays empty and no node is
    // left without an owner.
    if (qrType == m_qrType && m_tree) {
        for (const QTeamInfo* group : groups) {
            if (!group)
                continue;
            // Phrases are keyed by the group's id as decimal text: the group with numericID 42
            // finds its phrases under "42". A group without an entry is left out, while one whose
            // entry is an empty list still gets its node.
            const auto entry = phrases.constFind(QString::number(group->numericID));
            if (entry == phrases.constEnd())
                continue;
            TreeNode* node = QuickReplyDelegate::newGroupNode(*group);
            for (const QQuickReplyPhrase* phrase : *entry) {
                if (!phrase)
                    continue;
                m_delegate->appendPhraseNode(node, *phrase);
                // A picture that came, or failed, while its preview was open.
                QRPreviewDialog::pictureChanged(
                    phrase->qrType, phrase->groupID, phrase->phraseID, phrase->localName,
                    QuickReplyCell::pictureState(*phrase) == QQuickReplyPhrase::ImageDownloading);
            }
            nodes.append(node);
        }
    }
    // The nodes hold copies.
    freeReplies(groups, phrases);
    // Returns only after the records are freed, and before the tree, the buttons or the red dot
    // change.
    if (qrType != m_qrType || !m_tree)
        return;

    QStringList expands;
    // Browsing reopens the groups kept for this type. With none kept, the open groups are taken
    // from the tree as it stands, which must happen before replaceNodes swaps its content. A
    // search passes an empty list, and runSearch opens the results itself.
    if (!isSearch) {
        if (const QStringList* kept = expandsOf(qrType))
            expands = *kept;
        showExpandAll(expands.isEmpty());
        if (expands.isEmpty())
            m_tree->expandNodeList(expands);
    }
    m_tree->replaceNodes(nodes, expands);
    // Over an empty list there is nothing to open or fold.
    if (nodes.isEmpty()) {
        m_expandAll->hide();
        m_foldAll->hide();
    }
    // 3 is the card tab's id, so the dot needs that tab to exist; -1 is the id of none of the tabs
    // added here.
    m_tabBar->setRedDot(cardReminder && m_cardTab ? 3 : -1);
}

// Types 1 to 3 map to slots 0 to 2, so the team type 2 uses m_expands[1]. Any other value gives
// null, which callers must check.
QStringList* QuickReplyPanel::expandsOf(int qrType)
{
    return qrType >= 1 && qrType <= 3 ? &m_expands[qrType - 1] : nullptr;
}

// Call it while the tree still shows the given type, since the list is read from the tree. It also
// sets the buttons: no group open offers expand, a single open group already offers fold.
void QuickReplyPanel::cacheExpands(int qrType)
{
    QStringList* kept = expandsOf(qrType);
    if (!kept)
        return;
    m_tree->expandNodeList(*kept);
    showExpandAll(kept->isEmpty());
}

void QuickReplyPanel::showExpandAll(bool bVisable)
{
    m_expandAll->setVisible(bVisable);
    m_foldAll->setVisible(!bVisable);
}

void QuickReplyPanel::slotExpandAll()
{
    m_tree->expandAllNode(true);
    // Read after the tree has opened, so that the list kept holds the groups just opened.
    cacheExpands(m_qrType);
}

void QuickReplyPanel::slotCollapseAll()
{
    m_tree->expandAllNode(false);
    // After folding, the list kept is empty, so the expand button returns.
    cacheExpands(m_qrType);
}

void QuickReplyPanel::slotExpandedNode(TreeNode* node)
{
    // During a search nothing is recorded: groups opened among the results must replace neither
    // the tab's kept list nor the group proposed for a new phrase.
    if (!node || !m_browseMode)
        return;
    // The last group opened is remembered separately for team (2) and personal (1) phrases;
    // slotAddQuick starts the new phrase in it. groupOf gives null for a node that is no group.
    if (const QTeamInfo* group = QuickReplyDelegate::groupOf(node)) {
        if (group->teamType == 2)
            m_lastTeamGroup = group->numericID;
        else if (group->teamType == 1)
            m_lastPersonalGroup = group->numericID;
    }
    cacheExpands(m_qrType);
}

// The buttons and the delegate change together, so that the tree does not offer editing the
// buttons deny. Refresh is left out, as it stays available on every tab.
void QuickReplyPanel::applyEditRights(bool editable)
{
    m_add->setVisible(editable);
    m_import->setVisible(editable);
    m_export->setVisible(editable);
    m_template->setVisible(editable);
    m_delegate->setEditable(editable);
}

// m_qrType still names the tab being left until loadQuickReplies runs, so whatever belongs to the
// old tab must be saved before that.
void QuickReplyPanel::slotQuickReplyTypeSwitch(int btnID)
{
    // Any id other than 1 and 2 counts as the card tab, which is read-only.
    int qrType = 3;
    if (btnID == 1) {
        qrType = 1;
        applyEditRights(true);
        VORQCore::clickBuryingPoint("Tallo_QuickReply_Own");
    } else if (btnID == 2) {
        qrType = 2;
        // The last known right applies at once, and queryTeamAuth corrects it if the answer
        // differs. The tab therefore does not wait for the service.
        applyEditRights(m_teamAuth == 1);
        queryTeamAuth();
        VORQCore::clickBuryingPoint("Tallo_QuickReply_Team");
    } else {
        applyEditRights(false);
        VORQCore::clickBuryingPoint("Tallo_QuickReply_Card");
    }
    // The search result's open groups are not the tab's.
    if (m_browseMode)
        cacheExpands(m_qrType);
    // A click on the tab already shown renews its rights but keeps the tree as it is.
    if (qrType == m_qrType)
        return;
    loadQuickReplies(qrType);
    // The key typed stays in the box: the other tab shows what matches it.
    if (!m_searchKey.isEmpty())
        runSearch();
}

void QuickReplyPanel::queryTeamAuth()
{
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->teamQRAuth([this, alive](int auth) {
        // Only 0 and 1 count as answers. Any other value keeps the last known right, and an
        // unchanged answer needs no update.
        if (alive.expired() || (auth != 0 && auth != 1) || auth == m_teamAuth)
            return;
        m_teamAuth = auth;
        // The right is stored whichever tab is open but applied only on the team tab, because the
        // other two have fixed rights. The next switch to the team tab reads the stored value.
        if (m_qrType == 2)
            applyEditRights(auth == 1);
    });
}

void QuickReplyPanel::slotDoSerach(const QString& serchKey)
{
    // Raised here as well as in runSearch, because clearing the key starts no new search and an
    // answer still on its way must be outdated all the same.
    ++m_searchSerial;
    // On the first character the tree still shows the tab itself, so this is the last moment to
    // keep its open groups. Later characters find browse mode off and leave that list alone.
    if (m_browseMode) {
        cacheExpands(m_qrType);
        m_browseMode = false;
    }
    // Stored even when empty, so that a later tab switch does not search for a key already
    // cleared.
    m_searchKey = serchKey;
    if (serchKey.isEmpty()) {
        m_noResult->hide();
        // Subscribing again to the same type returns to browse mode and replaces the results with
        // the full list on the next delivery.
        loadQuickReplies(m_qrType);
        return;
    }
    performance("Tallo_QuickReply_Serach");
    runSearch();
}

void QuickReplyPanel::runSearch()
{
    // From 0, typing "a" raises the serial to 1 in slotDoSerach and to 2 here, and "ab" raises it
    // to 4. The answer for "a" still carries 2, no longer matches and is dropped.
    const unsigned search = ++m_searchSerial;
    // Needed after a tab switch, where loadQuickReplies has just turned browse mode on again.
    m_browseMode = false;
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return;
    const QString serchKey = m_searchKey;
    std::weak_ptr<WeakFlag> alive = m_alive;
    const int qrType = m_qrType;
    service->searchQR(qrType, serchKey,
                      [this, alive, qrType, search](const QVector<QTeamInfo*>& groups,
                                                    const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases,
                                                    bool reminder) {
                          // Only the latest key's answer is shown: an older one may come later.
                          if (alive.expired() || search != m_searchSerial) {
                              // This callback received the records, so it frees them even when the
                              // panel is gone or the answer is outdated.
                              freeReplies(groups, phrases);
                              return;
                          }
                          // An answer for a type left meanwhile changes nothing.
                          const bool current = qrType == m_qrType && !m_browseMode;
                          // The hint appears only when both containers are empty, and an answer
                          // for another type leaves it as it was.
                          if (current)
                              m_noResult->setVisible(groups.isEmpty() && phrases.isEmpty());
                          // -1 matches none of the types shown, so fillTree merely frees the
                          // records.
                          fillTree(current ? qrType : -1, true, groups, phrases, reminder);
                          if (!current)
                              return;
                          // Has to follow fillTree, which replaces the nodes: a search opens every
                          // group so that the matches are visible straight away.
                          m_tree->expandAllNode(true);
                          showExpandAll(false);
                      });
}

void QuickReplyPanel::slotHideQuick()
{
    hide();
    emit sigQuickReplyFold();
}

void QuickReplyPanel::slotQuickReplyClick(int qrType, uint64_t groupID, uint64_t phraseID, QString content,
                                          QString url, QString path)
{
    // A missing local picture is only logged, with link and path masked; the reply is still passed
    // on. A phrase without a picture has an empty link and is not logged.
    if (!url.isEmpty() && !FileUtils::fileExists(path))
        LOG_WARN("QuickReplyPanel::slotQuickReplyClick image not exists "
                 << LogMask::text(LogMask::url(url.toStdString())) << " \n " << LogMask::text(path.toStdString(), 260));
    emit sigSelectedQuickReply(qrType, groupID, phraseID, content, url, path);
}

void QuickReplyPanel::slotRefreshQR()
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core)
        return;
    if (!core->isLogged()) {
        Toast::show(1, tr("Please switch to online or suspend before refreshing"), this, false, 2000);
        return;
    }
    const std::shared_ptr<WaiterService> service = core->waiterService();
    if (!service)
        return;
    queryTeamAuth();
    std::weak_ptr<WeakFlag> alive = m_alive;
    // The callback brings only a code: 1 passes silently, anything else shows the failure message.
    // The phrases themselves reach the tree through the observer.
    service->refreshQR(m_qrType, [this, alive](int code) {
        if (!alive.expired() && code != 1)
            Toast::show(1, tr("Refresh failed, please try again later"), this, false, 2000);
    });
    performance("Tallo_QuickReply_Refresh");
}

void QuickReplyPanel::slotAddQuick()
{
    performance("Tallo_QuickReply_Add");
    QQuickReplyPhrase phrase;
    phrase.qrType = m_qrType;
    // Proposes the group last opened on this tab. Type 2 takes the team group, type 1 the personal
    // one and any other type 0.
    phrase.groupID = m_qrType == 2 ? m_lastTeamGroup : m_qrType == 1 ? m_lastPersonalGroup : 0;
    AddQuickReplyDialog editor(tr("quick reply settings"), true, m_qrType, this);
    editor.setCurQuickReplyPhrase(phrase);
    NestedLoop loop(this);
    editor.exec();
}

// Returns an empty path both when the dialog is cancelled and when the panel was destroyed while
// it was open. Callers must test the path before touching a member.
QString QuickReplyPanel::saveFilePath()
{
    const QString proposed = m_qrType == 1 ? tr("Quick phrase(individual)") : tr("Quick phrase(team)");
    const QString filter = QStringLiteral("CSV (*.csv);;");
    // The file dialog runs its own event loop, in which the panel can be destroyed. The guard is
    // created before it opens, so that openerGone can tell afterwards.
    NestedLoop loop(this);
    const QString path = saveChooser() ? saveChooser()(this, tr("save file"), proposed, filter)
                                       : QFileDialog::getSaveFileName(this, tr("save file"), proposed, filter);
    return loop.openerGone() ? QString() : path;
}

void QuickReplyPanel::slotImportMenu()
{
    // Personal phrases are only ever appended.
    if (m_qrType == 1)
        return slotImport(false);
    // popup returns at once, so the menu must outlive this method and is created on the heap for
    // each opening.
    auto* menu = new Menu(125, 14, this);
    menu->setObjectName("importMenu");
    connect(menu->addAction(tr("Overwrite Import")), &QAction::triggered, this, [this] { slotImport(true); });
    connect(menu->addAction(tr("Append Import")), &QAction::triggered, this, [this] { slotImport(false); });
    // QMenu hides before it emits triggered, so deleting it directly here would lose the choice;
    // deleteLater waits until control is back in the event loop.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(Menu::openingPoint(m_import, QPoint(10, -40)));
}

void QuickReplyPanel::slotImport(bool bOverwrite)
{
    QuickReplyImporter::showImporter(m_qrType, bOverwrite, this);
    // Recorded even when showImporter returns null because another importer is open.
    performance("Tallo_QuickReply_Import");
}

void QuickReplyPanel::slotExport()
{
    const QString path = saveFilePath();
    // Fetched after the dialog has closed, as the service may have changed while its event loop
    // ran.
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (path.isEmpty() || !service)
        return;
    // A cancelled dialog is not recorded, since the path is checked first.
    performance("Tallo_QuickReply_Export");
    std::weak_ptr<WeakFlag> alive = m_alive;
    // lost matters only for code 2: with 5 replaced characters the message names 5 and stays 4
    // seconds instead of 2.
    service->exportQuickReply(m_qrType, path, [this, alive](int code, int lost) {
        if (alive.expired())
            return;
        if (code == 1)
            Toast::show(0, tr("Export shortcut phrase succeeded"), this, false, 2000);
        // 2: written, with characters the file's encoding cannot hold replaced: the file is
        // not the phrases, and importing it back would alter them.
        else if (code == 2)
            Toast::show(2, tr("Export incomplete: %1 characters the file's encoding cannot hold were replaced")
                               .arg(lost),
                        this, false, 4000);
        else
            Toast::show(2, tr("Failed to export shortcut phrase"), this, false, 2000);
    });
}

void QuickReplyPanel::slotWriteTemplate()
{
    performance("Tallo_QuickReply_Template");
    csv::StringData rows;
    rows << QStringList{QStringLiteral("快捷短语编码"), QStringLiteral("快捷短语"), QStringLiteral("快捷短语分组"),
                        QStringLiteral("快捷短语图片")};
    // Explains the limits of each column and tells the user to delete this row once editing is
    // done.
    rows << QStringList{QStringLiteral("8位以内中文、英文、数字"),
                        QStringLiteral("700字以内,最多100组，每组最多100条短语。"),
                        QStringLiteral("组名为20位以内中文、英文、数字,（编辑完毕，请务必删除该行）"),
                        QStringLiteral("仅支持从Tallo系统导出的图片链接")};
    // The sample rows have three cells, as none of them has a picture for the fourth column.
    for (const auto& row : kTemplateRows)
        rows << QStringList{QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), QString::fromUtf8(row[2])};
    const QString path = saveFilePath();
    if (path.isEmpty())
        return;
    // Quoting is essential: one explanatory cell contains a comma, and some sample phrases contain
    // line breaks, which would otherwise split cells and rows. The text is encoded as GBK.
    const bool written = csv::Writer::write(path, rows, QStringLiteral(","), QStringLiteral("\""),
                                            csv::Writer::Overwrite, {}, {}, QTextCodec::codecForName("GBK"));
    if (written)
        Toast::show(0, tr("Shortcut phrase template saved"), this, false, 2000);
    else
        Toast::show(2, tr("Template saving failed"), this, false, 2000);
}

} // namespace vorq
