/*
 * Offers the custom emoji matching a typed key as a row of cells above an anchor point. search
 * asks the service, and its answer builds the cells, selects the first and shows the window. A
 * click or a key passed to handleKey then sends the picture together with the key it was found
 * for. The key last requested and the key shown are kept apart, since an answer can arrive after a
 * newer request.
 */
#include "EmojiQuickSelector.h"

#include "EmojiHandle.h"
#include "EmojiItem.h"

#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kSelectorItem = 96;
const int kSelectorGap = 4;
const int kSelectorMostShown = 5;
const int kSelectorWindowExtraWidth = 36;
const int kSelectorWindowExtraHeight = 32;

} // namespace

EmojiQuickSelector::EmojiQuickSelector(const QPoint& anchor, QWidget* parent)
    : BaseWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_alive(std::make_shared<WeakFlag>())
    , m_anchor(anchor)
{
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    if (translucent)
        BorderUtils::setDefaultShandow(this, 40, 10, false);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    const int margin = translucent ? DpiTool::scaleDefault(8) : 0;
    layout->setContentsMargins(margin, margin, margin, margin);
    auto* contentsWidget = new BaseWidget(this);
    contentsWidget->setObjectName(QStringLiteral("contentsWidget"));
    layout->addWidget(contentsWidget);
    auto* inner = new QVBoxLayout(contentsWidget);
    inner->setSpacing(0);
    inner->setContentsMargins(DpiTool::scaleDefault(QMargins(8, 0, 8, 4)));
    m_scrollArea = new QScrollArea(contentsWidget);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_contents = new BaseWidget(m_scrollArea);
    m_contents->setObjectName(QStringLiteral("ScrollContentsWidget"));
    m_scrollArea->setWidget(m_contents);
    inner->addWidget(m_scrollArea);
}

EmojiQuickSelector::~EmojiQuickSelector()
{
    // Expires the token before the members are destroyed; the callback in search tests it.
    m_alive.reset();
}

void EmojiQuickSelector::search(const QString& key)
{
    // A key equal to the last one requested is not searched again, even if its answer is still on
    // the way. Without a service nothing is recorded, so the same key can be tried later.
    if (m_requested == 1 && key == m_requestedKey)
        return;
    const std::shared_ptr<EmojiService> service = fromCore<&VORQCore::emojiService>();
    if (!service)
        return;
    m_requested = 1;
    m_requestedKey = key;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    // The token is tested first, because m_requestedKey may be read only while the selector
    // exists. The answer's emoji belong to the receiver, so a dropped answer must delete them too.
    service->searchCustomEmojis(key, [this, alive, key](const QVector<QEmoji*>& emojis) {
        // An answer to an older key is dropped: it would replace the newer one.
        if (alive.expired() || key != m_requestedKey) {
            qDeleteAll(emojis);
            return;
        }
        showAnswer(emojis);
        m_shownKey = key;
    });
}

void EmojiQuickSelector::showAnswer(const QVector<QEmoji*>& emojis)
{
    // Without a match the window asks to be closed; the cells of an earlier answer are left as
    // they are.
    if (emojis.isEmpty()) {
        emit sigCloseSelf();
        return;
    }
    qDeleteAll(m_items);
    m_items.clear();
    const int item = DpiTool::scaleDefault(kSelectorItem);
    // Unscaled, a step is 96 + 4 = 100, so the third cell lies at x 200.
    const int step = item + DpiTool::scaleDefault(kSelectorGap);
    for (const QEmoji* emoji : emojis) {
        auto* cell = new EmojiItem(m_contents, emoji->emojiType, emoji->localName, emoji->emojiCode,
                                   QSize(item, item), 2);
        cell->setToolTip(UiUtils::plainToolTip(emoji->emojiName));
        // The slot uses the path from the signal and not the emoji, which is deleted at the end of
        // this function. If no sendable picture comes back, the click sends nothing.
        connect(cell, &EmojiItem::sigLeftCicked, this, [this](int, const QString& path, const QString&) {
            const QString picture = EmojiHandle::sendablePicture(path);
            if (!picture.isEmpty())
                emit sigClickedEmoji(m_shownKey, picture);
        });
        cell->move(m_items.size() * step, DpiTool::scaleDefault(kSelectorGap));
        cell->show();
        m_items.push_back(cell);
    }
    m_items.front()->setSelected(true);
    // One step of the bar equals one cell, which select relies on.
    m_scrollArea->horizontalScrollBar()->setSingleStep(step);
    m_contents->setFixedWidth(m_items.size() * step);
    qDeleteAll(emojis);
    // Seven cells give contents 700 wide but a window of 5 * 100 + 36 = 536, and the rest is
    // reached by scrolling. The height is 96 + 32 = 128, and the window is placed that far above
    // the anchor so that it ends there.
    const int w = std::min(int(m_items.size()), kSelectorMostShown) * step + DpiTool::scaleDefault(kSelectorWindowExtraWidth);
    const int h = item + DpiTool::scaleDefault(kSelectorWindowExtraHeight);
    setGeometry(m_anchor.x(), m_anchor.y() - h, w, h);
    show();
}

QString EmojiQuickSelector::shownKey() const
{
    return m_shownKey;
}

const QVector<EmojiItem*>& EmojiQuickSelector::items() const
{
    return m_items;
}

int EmojiQuickSelector::selectedIndex() const
{
    // At most one cell is meant to be selected, as select clears the old one before it sets the
    // new. An empty row gives -1.
    for (int i = m_items.size() - 1; i >= 0; --i)
        if (m_items[i]->isSelected())
            return i;
    return -1;
}

void EmojiQuickSelector::select(int from, int to)
{
    // Both indexes must be valid and are neighbours in handleKey's calls. The row scrolls by one
    // cell with each move, even if the new cell was already in sight, and the bar stops at its
    // ends.
    m_items[from]->setSelected(false);
    m_items[to]->setSelected(true);
    QScrollBar* bar = m_scrollArea->horizontalScrollBar();
    bar->triggerAction(to > from ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

void EmojiQuickSelector::handleKey(int key)
{
    // Keys do nothing before the first answer, when there are no cells. Return acts like a click
    // on the selected cell, and the arrows stop at the first and last cell without wrapping round.
    const int selected = selectedIndex();
    if (selected < 0)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QString picture = EmojiHandle::sendablePicture(m_items[selected]->filePath());
        if (!picture.isEmpty())
            emit sigClickedEmoji(m_shownKey, picture);
    }
    else if (key == Qt::Key_Left && selected > 0)
        select(selected, selected - 1);
    else if (key == Qt::Key_Right && selected + 1 < m_items.size())
        select(selected, selected + 1);
}

} // namespace vorq
