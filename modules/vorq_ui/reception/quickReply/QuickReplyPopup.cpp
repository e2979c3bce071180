/*
 * Searches quick replies for the text typed in the input box and lists the hits in a window sized
 * to them. Each search goes to the waiter service and returns through applyAnswer, which picks a
 * row by digit, asks to be closed, or fills the tree through showResults. Clicks, Enter and digits
 * all end in choose, which reports the phrase by signal. The key last asked for and the key the
 * rows belong to are kept apart, and Enter waits while they differ. Whether the search tip is
 * still due is shared by the popups of the process.
 */
#include "QuickReplyPopup.h"

#include "QRPreviewDialog.h"
#include "QuickReplyCell.h"
#include "QuickReplyDelegate.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui/setting/AppSetting.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/InfoTipWidget.h"
#include "vorq_ui_base/tree/TreeNode.h"
#include "vorq_ui_base/tree/TreeWidget.h"

#include <QItemSelectionModel>
#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kPopupRowHeight = 26;
const int kPopupTipHeight = 28;
const char* const kSettingLink = "vorq://goto_setting";

// A function-local static, so one value outlives the single popups. The constructor reads it once
// to decide whether to build the search tip at all.
int& processSearchTipState()
{
    static int state = 0;
    return state;
}

} // namespace

QuickReplyPopup::QuickReplyPopup(const QPoint& anchor, const QString& sessionId, QWidget* parent)
    : BaseWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_anchor(anchor)
    , m_sessionId(sessionId)
    , m_alive(std::make_shared<WeakFlag>())
{
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    if (translucent)
        BorderUtils::setDefaultShandow(this, 40, 10, false);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int margin = translucent ? DpiTool::scaleDefault(8) : 0;
    outer->setContentsMargins(margin, margin, margin, margin);
    auto* contents = new BaseWidget(this);
    contents->setObjectName("contentsWidget");
    outer->addWidget(contents);
    auto* inner = new QVBoxLayout(contents);
    inner->setSpacing(0);
    const int inset = DpiTool::scaleDefault(4);
    inner->setContentsMargins(inset, inset, inset, inset);

    // For other mall types, or without a service, m_cardTip stays null, so each use of it has to
    // check.
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (service && service->mallType() == 33) {
        m_cardTip = new InfoTipWidget(contents);
        m_cardTip->setFixedHeight(DpiTool::scaleDefault(kPopupTipHeight));
        m_cardTip->setIconName("newIcon");
        m_cardTip->setCloseVisible(true);
        m_cardTip->hide();
        inner->addWidget(m_cardTip);
        connect(m_cardTip, &InfoTipWidget::sigCloseClicked, this, [] {
            if (const std::shared_ptr<WaiterService> waiterService = fromCore<&VORQCore::waiterService>())
                waiterService->updateQRSearchCardTipsState(1);
        });
    }

    m_delegate = new QuickReplyDelegate(this, true, false);
    m_tree = new TreeWidget(m_delegate, contents);
    connect(m_tree, &QAbstractItemView::pressed, m_delegate, &QuickReplyDelegate::rowPressed);
    Accessibility::nameTranslated(m_tree, staticMetaObject.className(), QT_TR_NOOP("Quick replies"));
    inner->addWidget(m_tree, 1);
    // The delegate reports a click as loose values. They are packed into a phrase again so that a
    // click takes the same way through choose as Enter and digits do.
    connect(m_delegate, &QuickReplyDelegate::sigCurQuickReply, this,
            [this](int qrType, uint64_t groupID, uint64_t phraseID, QString content, QString url, QString path) {
                QQuickReplyPhrase phrase;
                phrase.qrType = qrType;
                phrase.groupID = groupID;
                phrase.phraseID = phraseID;
                phrase.content = content;
                phrase.url = url;
                phrase.localName = path;
                choose(phrase);
            });
    // Arrow keys, clicks and the selection made by showResults all change the current row, so this
    // one connection drives the preview for all of them.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { currentNodeChanged(m_tree->currentNode()); });

    if (processSearchTipState() == 0) {
        m_searchTip = new InfoTipWidget(contents);
        m_searchTip->setFixedHeight(DpiTool::scaleDefault(kPopupTipHeight));
        m_searchTip->setIconName("infoIcon");
        m_searchTip->setCloseVisible(false);
        m_searchTip->hide();
        inner->addWidget(m_searchTip);
        connect(m_searchTip, &InfoTipWidget::sigCloseClicked, this, &QuickReplyPopup::dismissSearchTip);
        connect(m_searchTip, &InfoTipWidget::linkActivated, this, &QuickReplyPopup::linkActivated);
    }
}

QuickReplyPopup::~QuickReplyPopup()
{
    // Stopped first, so that no pending timeout opens a preview once closePreview has run below.
    if (m_previewTimer) {
        m_previewTimer->stop();
        m_previewTimer->deleteLater();
    }
    // Searches still under way hold only a weak pointer to this flag. Their answers find it
    // expired, leave the popup alone and just free the phrases.
    m_alive.reset();
    QRPreviewDialog::closePreview();
}

int QuickReplyPopup::searchTipState()
{
    return processSearchTipState();
}

// Counts one row more than there are results, up to 11 rows. Three results and one tip give 26 * 4
// + 28 = 132; from ten results on the rows take 286.
int QuickReplyPopup::popupHeight(int results, int tipsShown)
{
    const int rows = results <= 10 ? kPopupRowHeight * (results + 1) : kPopupRowHeight * 11;
    return rows + kPopupTipHeight * tipsShown;
}

void QuickReplyPopup::search(const QPoint& anchor, int inputHeight, bool autoMatching, const QString& key)
{
    // A repeated key is dropped together with its new anchor. m_searched is needed because
    // m_lastKey starts out empty: without it a first search for an empty key would look like a
    // repeat.
    if (m_searched && key == m_lastKey)
        return;
    m_anchor = anchor;
    m_inputHeight = inputHeight;
    startSearch(autoMatching, key);
    m_searched = true;
    m_lastKey = key;
}

void QuickReplyPopup::startSearch(bool autoMatching, const QString& key)
{
    const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>();
    if (!service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    service->searchQR(key, [this, alive, autoMatching, key](const QVector<QQuickReplyPhrase*>& phrases, int tipState,
                                                            bool cardTipDue) {
        if (!alive.expired())
            applyAnswer(autoMatching, key, phrases, tipState, cardTipDue);
        // The phrases are freed here whether or not the popup still lives, so nothing called from
        // applyAnswer may keep these pointers.
        qDeleteAll(phrases);
    });
}

void QuickReplyPopup::applyAnswer(bool autoMatching, const QString& key, const QVector<QQuickReplyPhrase*>& phrases,
                                  int tipState, bool cardTipDue)
{
    // An Enter that came early is honoured only by the answer for the latest key; an answer for an
    // older key leaves it pending. If the latest answer has no phrases, the pending Enter is
    // dropped.
    const bool chosen = m_chooseOnAnswer && key == m_lastKey;
    if (chosen)
        m_chooseOnAnswer = false;
    m_autoMatching = autoMatching;
    m_resultKey = key;
    // Zero-based row meant by the last character, -1 for none: "hi3" gives row 2 and "hi0" gives
    // row 9.
    int digit = -1;
    if (!key.isEmpty()) {
        const QChar last = key.back();
        if (last >= QLatin1Char('1') && last <= QLatin1Char('9'))
            digit = last.digitValue() - 1;
        else if (last == QLatin1Char('0'))
            digit = 9;
    }
    // The list may contain null entries, so a list that is not empty can still hold no phrase.
    bool anyPhrase = false;
    for (const QQuickReplyPhrase* phrase : phrases)
        anyPhrase = anyPhrase || phrase;
    if (!anyPhrase) {
        // The list of the key without its digit is still shown: the digit picks its row.
        if (digit >= 0) {
            // With the rows of "hi" on screen, "hi2" finds nothing and takes the second row. The
            // signal then carries "hi2", since m_resultKey is already set.
            if (const QQuickReplyPhrase* phrase = QuickReplyDelegate::phraseOf(m_tree->node(digit))) {
                // Passed as a copy because a slot answering the signal may bring down the tree,
                // and the phrase in the node with it.
                choose(QQuickReplyPhrase(*phrase));
                return;
            }
        }
        emit sigCloseSelf();
        return;
    }
    // Both tips are shown or hidden before showResults runs, because it counts the visible ones
    // for the window height.
    if (m_searchTip) {
        processSearchTipState() = tipState;
        if (tipState != 0) {
            m_searchTip->hide();
        } else {
            m_searchTip->setTextFontSize(12);
            m_searchTip->setInfo(tr("Press '/ ' to call a shortcut phrase, or set it to automatically associate "
                                    "shortcut phrases when input"),
                                 "blue");
            m_searchTip->setLinkUrl(kSettingLink, tr("setting"));
            m_searchTip->show();
        }
    }
    if (m_cardTip) {
        if (cardTipDue) {
            m_cardTip->setTextFontSize(12);
            m_cardTip->setInfo(tr("Add a shortcut phrase card template that allows users to directly send "
                                  "confirmation cards for confirmation."),
                               "blue");
            m_cardTip->setIconName("newIcon");
            m_cardTip->show();
        } else {
            m_cardTip->hide();
        }
    }
    showResults(phrases);
    // The rows now belong to m_lastKey, so this Enter is not put off again and takes the current
    // row, which showResults has set to the first.
    if (chosen)
        handleKey(Qt::Key_Return);
}

void QuickReplyPopup::showResults(const QVector<QQuickReplyPhrase*>& phrases)
{
    QVector<TreeNode*> nodes;
    for (const QQuickReplyPhrase* phrase : phrases) {
        if (phrase)
            nodes.append(QuickReplyDelegate::newPhraseNode(*phrase));
    }
    m_tree->replaceNodes(nodes, false);
    if (!nodes.isEmpty())
        m_tree->setCurrentNode(m_tree->node(0));

    int tips = 0;
    // Asks isHidden and not isVisible: until the popup itself is shown its children count as not
    // visible, even after their own show().
    for (const InfoTipWidget* tip : {m_cardTip, m_searchTip})
        tips += tip && !tip->isHidden() ? 1 : 0;
    // The rows and the tips; the window's margins hold the shadow.
    const int height = DpiTool::scaleDefault(popupHeight(nodes.size(), tips));
    // A list taller than the input box ends 20 design pixels above the bottom of that box.
    // Unscaled, with anchor 500, input height 120 and list height 132, y is 468 and the list ends
    // at 600, the box at 620. m_inputHeight is compared with a scaled height, so callers pass real
    // pixels.
    int y = m_anchor.y();
    if (height > m_inputHeight)
        y = m_anchor.y() + m_inputHeight - height - DpiTool::scaleDefault(20);
    setFixedSize(DpiTool::scaleDefault(500), height);
    move(m_anchor.x() + DpiTool::scaleDefault(80), y);
    show();
}

bool QuickReplyPopup::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The agent chooses among the phrases of what was typed, not of a key before it.
        if (m_resultKey != m_lastKey) {
            // The key counts as used although nothing is chosen yet; applyAnswer finishes the job
            // when the answer for m_lastKey arrives.
            m_chooseOnAnswer = true;
            return true;
        }
        if (const QQuickReplyPhrase* phrase = QuickReplyDelegate::phraseOf(m_tree->currentNode())) {
            choose(QQuickReplyPhrase(*phrase));
            return true;
        }
        return false;
    case Qt::Key_Up:
        m_tree->switchPrevNode();
        return true;
    case Qt::Key_Down:
        m_tree->switchNextNode();
        return true;
    default:
        return false;
    }
}

void QuickReplyPopup::choose(const QQuickReplyPhrase& phrase)
{
    // Without a session id the click is not counted, but the phrase is still reported below.
    if (!m_sessionId.isEmpty())
        VORQCore::clickBuryingPoint(phrase.qrType == 3 ? "Tallo_Smart_CardSend" : "Tallo_Smart_TextSend", m_sessionId);
    // Key and matching mode are those of the answer on screen, which may be older than the text
    // last typed.
    emit sigSelQuickReply(m_autoMatching, m_resultKey, phrase.qrType, phrase.groupID, phrase.phraseID, phrase.content,
                          phrase.url, phrase.localName);
}

void QuickReplyPopup::currentNodeChanged(TreeNode* node)
{
    if (!node) {
        if (m_previewTimer) {
            m_previewTimer->stop();
            m_previewTimer->deleteLater();
            m_previewTimer = nullptr;
        }
        return;
    }
    if (!m_previewTimer) {
        m_previewTimer = new QTimer(this);
        m_previewTimer->setSingleShot(true);
        connect(m_previewTimer, &QTimer::timeout, this, &QuickReplyPopup::previewCurrent);
    }
    // Every change of row starts the 200 ms again, so running through the list with the arrows
    // previews only the row where the agent stops.
    m_previewTimer->start(200);
}

void QuickReplyPopup::previewCurrent()
{
    // The node is read at timeout and not remembered from the change, as the rows may have been
    // replaced in between.
    TreeNode* node = m_tree->currentNode();
    const QQuickReplyPhrase* phrase = QuickReplyDelegate::phraseOf(node);
    if (!phrase)
        return;
    // Only type 3 has a preview; moving to another type closes the one left from a card.
    if (phrase->qrType != 3) {
        QRPreviewDialog::closePreview();
        return;
    }
    auto* item = static_cast<QRPhraseItem*>(node->userData);
    QRPreviewDialog::showPreview(this, QPoint(m_tree->width(), m_tree->y()), 3, phrase->groupID, phrase->phraseID,
                                 phrase->quickCode, QuickReplyCell::displayText(*item), phrase->localName, true);
}

void QuickReplyPopup::dismissSearchTip()
{
    // Set before anything else so that popups built later leave the tip out; the service is told
    // as well.
    processSearchTipState() = 1;
    if (m_searchTip)
        m_searchTip->hide();
    if (const std::shared_ptr<WaiterService> service = fromCore<&VORQCore::waiterService>())
        service->updateQRSearchSetTipsState(1);
}

void QuickReplyPopup::linkActivated(const QString& link)
{
    if (link != QLatin1String(kSettingLink))
        return;
    emit AppSetting::instance()->sigWaiterSettings(7);
    dismissSearchTip();
    // Comes last because the owner may delete the popup in answer; no member is touched after it.
    emit sigCloseSelf();
}

} // namespace vorq
