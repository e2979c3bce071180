/*
 * Fills a single row with clickable faces obtained from the emoji service. loadEmojis sends the
 * request and its callback hands the records to showEmojis, which replaces the old cells,
 * positions the new ones by hand and frees the records. A DPI change repeats the whole load, so
 * the cells are rebuilt at the new scale.
 */
#include "QuickEmojiWidget.h"

#include "EmojiHandle.h"
#include "EmojiItem.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui/ResMgrService.h"

#include "vorq_base/Logger.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/UiUtils.h"

#include <QEvent>

namespace vorq {

namespace {

const int kStripLeft = 12;
const int kStripTop = 4;
const int kStripItem = 24;
const int kStripGap = 4;
const int kStripHeight = 36;

} // namespace

QuickEmojiWidget::QuickEmojiWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_alive(std::make_shared<WeakFlag>())
    , m_cells(new CardGroup(this))
{
    loadEmojis();
}

QuickEmojiWidget::~QuickEmojiWidget()
{
    m_alive.reset();
}

void QuickEmojiWidget::loadEmojis()
{
    const std::shared_ptr<EmojiService> service = fromCore<&VORQCore::emojiService>();
    if (!service)
        return;
    // The callback may outlive the strip, so it holds the flag weakly and tests it before touching
    // this. The records belong to the callback even then and have to be freed.
    const std::weak_ptr<WeakFlag> alive = m_alive;
    service->quickEmojis([this, alive](const QVector<QEmoji*>& emojis) {
        if (alive.expired()) {
            qDeleteAll(emojis);
            return;
        }
        showEmojis(emojis);
    });
}

void QuickEmojiWidget::showEmojis(const QVector<QEmoji*>& emojis)
{
    LOG_INFO("vorq::QuickEmojiWidget::showEmojis enter");
    qDeleteAll(m_items);
    m_items.clear();
    const QString folder = UiUtils::emojiDirPath();
    const QSize size = DpiTool::scaleDefault(QSize(kStripItem, kStripItem));
    // Unscaled, the faces start at x 12, 40 and 68: each step is 24 for the face plus 4 for the
    // gap.
    int x = DpiTool::scaleDefault(kStripLeft);
    const int y = DpiTool::scaleDefault(kStripTop);
    for (const QEmoji* emoji : emojis) {
        if (!emoji)
            continue;
        // A record without a file name gets an empty path instead of the bare folder.
        const QString path = emoji->localName.isEmpty() ? QString() : folder + QLatin1Char('/') + emoji->localName;
        auto* item = new EmojiItem(this, emoji->emojiType, path, emoji->emojiCode, size, 2);
        item->setToolTip(UiUtils::plainToolTip(ResMgrService::Instance()->getFaceText(emoji->emojiCode)));
        connect(item, &EmojiItem::sigLeftCicked, this, &QuickEmojiWidget::itemLeftClicked);
        m_cells->add(item);
        item->move(x, y);
        m_items.push_back(item);
        x += size.width() + DpiTool::scaleDefault(kStripGap);
    }
    setFixedHeight(DpiTool::scaleDefault(kStripHeight));
    // Tab reaches the faces where the strip is drawn, over the input box, not at the window's
    // end where widgets made late are put.
    UiUtils::setTabOrderAfter(this, QVector<QWidget*>(m_items.begin(), m_items.end()));
    showWholeFaces();
    setVisible(!emojis.isEmpty());
    qDeleteAll(emojis);
    LOG_INFO("vorq::QuickEmojiWidget::showEmojis leave");
}

void QuickEmojiWidget::itemLeftClicked(int, const QString& path, const QString& code)
{
    emit sigClickedEmoji(path, code);
}

void QuickEmojiWidget::showWholeFaces()
{
    // right() is the last pixel inside the face: one at x 40 and 24 wide ends at 63, so it shows
    // in a strip 64 wide and hides at 63.
    for (EmojiItem* item : qAsConst(m_items))
        item->setVisible(item->geometry().right() < width());
}

void QuickEmojiWidget::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
    showWholeFaces();
}

void QuickEmojiWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The text is looked up again from the code each cell keeps, so a new language needs no
        // reload.
        for (EmojiItem* item : qAsConst(m_items))
            item->setToolTip(UiUtils::plainToolTip(ResMgrService::Instance()->getFaceText(item->code())));
    }
    BaseWidget::changeEvent(event);
}

void QuickEmojiWidget::adjustForDpi()
{
    loadEmojis();
}

} // namespace vorq
