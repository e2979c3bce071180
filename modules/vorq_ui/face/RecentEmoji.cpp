/*
 * Shows recently used emojis in a four-column popup and reports the one clicked. showWidget
 * replaces the held popup and starts the load; the window appears only when showEmojis has
 * something to offer, and an empty result closes it. A choice, the leave timer and closeSelf all
 * end in closeWidget, which works on the held popup. The records stay with the popup because a
 * click looks its record up again for the service.
 */
#include "RecentEmoji.h"

#include "EmojiBaseWidget.h"
#include "EmojiHandle.h"
#include "EmojiItem.h"

#include "vorq_base/Logger.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/EmojiService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace vorq {

namespace {

const int kRecentSide = 160;
const int kRecentItem = 32;
const int kRecentMargin = 8;
const int kRecentGap = 4;
const int kRecentColumns = 4;
const int kRecentLeaveTickMs = 500;
const int kRecentTicksOutside = 2;

using OpenRecent = SingleDialog<RecentEmoji>;

} // namespace

RecentEmoji* RecentEmoji::showWidget(QWidget* parent)
{
    closeWidget();
    auto* popup = new RecentEmoji(parent);
    // The popup is held before loading because showEmojis may close it through the holder. If the
    // service answers at once with nothing to offer, the local pointer is no longer the open
    // popup, hence the return of current().
    OpenRecent::hold(popup);
    popup->loadEmojis();
    return OpenRecent::current();
}

void RecentEmoji::closeWidget()
{
    // Taking the popup out of the holder first lets a nested call, such as one set off by close(),
    // find nothing and return.
    RecentEmoji* popup = OpenRecent::take();
    if (!popup)
        return;
    emit popup->sigClosed();
    popup->m_leaveTimer->stop();
    popup->close();
    // Deletion is deferred because the popup's own slots call this function and are still running
    // on the object. The timer is stopped above so that no tick arrives in the meantime.
    popup->deleteLater();
}

RecentEmoji* RecentEmoji::openWidget()
{
    return OpenRecent::current();
}

RecentEmoji::RecentEmoji(QWidget* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_alive(std::make_shared<WeakFlag>())
    , m_cells(new CardGroup(this))
    , m_leaveTimer(new QTimer(this))
{
    initUi();
    setFixedSize(DpiTool::scaleDefault(QSize(kRecentSide, kRecentSide)));
    connect(m_leaveTimer, &QTimer::timeout, this, &RecentEmoji::slotTimeout);
    m_leaveTimer->start(kRecentLeaveTickMs);
}

RecentEmoji::~RecentEmoji()
{
    // Expiring the flag tells a late service callback not to use this popup. The records are plain
    // objects owned here, unlike the cells, which are child widgets.
    m_alive.reset();
    qDeleteAll(m_emojis);
}

void RecentEmoji::initUi()
{
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    const bool translucent = BorderUtils::takeTranslucency(this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(10));
    const int margin = translucent ? DpiTool::scaleDefault(5) : 0;
    layout->setContentsMargins(margin, margin, margin, margin);
    auto* contents = new BaseWidget(this);
    contents->setObjectName(QStringLiteral("contents"));
    auto* inner = new QVBoxLayout(contents);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    if (translucent)
        BorderUtils::setDefaultShandow(contents, 40, 10, false);
    layout->addWidget(contents);
}

void RecentEmoji::loadEmojis()
{
    const std::shared_ptr<EmojiService> service = fromCore<&VORQCore::emojiService>();
    if (!service)
        return;
    const std::weak_ptr<WeakFlag> alive = m_alive;
    service->recentEmojis([this, alive](const QVector<QEmoji*>& emojis) {
        if (alive.expired()) {
            qDeleteAll(emojis);
            return;
        }
        showEmojis(emojis);
    });
}

// Type 1 is looked up in the emoji folder and type 2 in the skin's face folder; every other type
// counts as a custom picture, whose path the handle decides.
QString RecentEmoji::picturePath(const QEmoji& emoji)
{
    if (emoji.emojiType == 1)
        return emoji.localName.isEmpty() ? QString() : UiUtils::emojiDirPath() + QLatin1Char('/') + emoji.localName;
    if (emoji.emojiType == 2)
        return GlobalSkinManager::Instance()->defaultFaceResPath() + QStringLiteral("/%1").arg(emoji.localName);
    return EmojiHandle::sendablePicture(emoji.localName);
}

void RecentEmoji::showEmojis(const QVector<QEmoji*>& emojis)
{
    LOG_INFO("vorq::RecentEmoji::showEmojis enter");
    // A custom picture that was deleted (or lies outside the emoji folders) is not offered.
    QVector<QEmoji*> offered;
    for (QEmoji* emoji : emojis) {
        // Types 1 and 2 are offered even without a path, others only with one. Whatever is not
        // offered is deleted here, as the popup has taken the records over.
        if (emoji && (emoji->emojiType == 1 || emoji->emojiType == 2 || !picturePath(*emoji).isEmpty()))
            offered.push_back(emoji);
        else
            delete emoji;
    }
    if (offered.isEmpty()) {
        closeWidget();
        return;
    }
    qDeleteAll(m_items);
    m_items.clear();
    qDeleteAll(m_emojis);
    m_emojis = offered;
    const QSize size = DpiTool::scaleDefault(QSize(kRecentItem, kRecentItem));
    for (const QEmoji* emoji : m_emojis) {
        auto* item = new EmojiItem(this, emoji->emojiType, picturePath(*emoji), emoji->emojiCode, size, 2);
        item->setToolTip(UiUtils::plainToolTip(emoji->emojiName));
        item->setEmojiID(emoji->emojiID);
        item->setGroupID(emoji->groupID);
        connect(item, &EmojiItem::sigLeftCicked, this, &RecentEmoji::slotLeftCicked);
        m_cells->add(item);
        m_items.append(item);
    }
    // Unscaled, the step is 32 + 4 = 36, so the columns start at 8, 44, 80 and 116 and the last
    // ends at 148 of the 160 available.
    const int step = size.width() + DpiTool::scaleDefault(kRecentGap);
    const int margin = DpiTool::scaleDefault(kRecentMargin);
    EmojiBaseWidget::placeInRows(m_items, QPoint(margin, margin), QSize(step, step), kRecentColumns);
    show();
    LOG_INFO("vorq::RecentEmoji::showEmojis leave");
}

void RecentEmoji::slotLeftCicked(int type, const QString& strFileName, const QString& strCode)
{
    // Only type 1 passes its code on; for the others the receiver gets an empty code and works
    // from the file name.
    emit sigClickedEmojName(strFileName, type == 1 ? strCode : QString());
    const QEmoji* found = nullptr;
    for (const QEmoji* emoji : m_emojis) {
        if (emoji->emojiType != type)
            continue;
        const bool builtIn = type == 1 || type == 2;
        // Built-in faces are matched by code, custom ones by working their path out again. Without
        // a match the click is still reported, but the service is not told.
        if ((builtIn && emoji->emojiCode == strCode) || (!builtIn && picturePath(*emoji) == strFileName)) {
            found = emoji;
            break;
        }
    }
    const std::shared_ptr<EmojiService> service = fromCore<&VORQCore::emojiService>();
    if (service && found)
        service->chooseEmoji(*found);
    closeWidget();
}

void RecentEmoji::slotTimeout()
{
    if (frameGeometry().contains(QCursor::pos())) {
        m_outside = 0;
        return;
    }
    // The ticks outside must be consecutive, as a tick with the pointer inside resets the count.
    // With 500 ms ticks the popup closes about 500 to 1000 ms after the pointer leaves.
    if (++m_outside >= kRecentTicksOutside)
        closeWidget();
}

void RecentEmoji::closeSelf()
{
    closeWidget();
}

void RecentEmoji::adjustForDpi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(kRecentSide, kRecentSide)));
}

} // namespace vorq
