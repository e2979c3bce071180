/*
 * Builds the rows of colour marks and the two popups made of them, one setting a customer's marks,
 * the other filtering the customer list. A set of marks travels as one int in which each colour
 * owns a bit: it becomes ticks when a popup is filled and is read back from the ticks when the
 * agent is done. The mark popup sends nothing while rows are clicked; closeSelf compares the ticks
 * with the flags it was opened with and sends a difference. The filter acts on its confirm button
 * alone and is thrown away when it hides. Each popup is reached through a static pointer that its
 * closing paths and its destructor clear, so a later call never meets a dead one.
 */
#include "MarkWidget.h"

#include "vorq_ui/setting/AppSetting.h"

#include "vorq_ui/reception/CustomerToolPages.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/BuryingPointService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/Menu.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/Toast.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/ZorvanShortcut.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <json/value.h>

namespace vorq {

namespace {

const int kMarkToastMs = 2000;
// Goes out with sigWaiterSettings when the mark setting row is clicked.
const int kMarkSettingItem = 4;
// A popup opened by the pointer comes up just above-left of it.
const QPoint kMarkPointerOffset(-10, -40);

// Ties a colour's bit to its row. The table order below is the order of the rows in both popups.
struct MarkColour
{
    // One bit per colour, never 0: rows with flag 0 are treated as commands, and a shop entry
    // without an id reads as 0 and must match no colour.
    int flag;
    // Becomes the row's object name, by which a style sheet can tell the colours apart.
    const char* objectName;
    // Source text, not yet translated; makeMarkColourItems translates it when a row is made, when
    // a translator can be in place.
    const char* text;
};

const MarkColour kMarkColours[] = {{1, "YellowMark", QT_TRANSLATE_NOOP("vorq::MarkItemWidget", "yellow")},
                           {2, "GreenMark", QT_TRANSLATE_NOOP("vorq::MarkItemWidget", "green")},
                           {4, "BlueMark", QT_TRANSLATE_NOOP("vorq::MarkItemWidget", "blue")},
                           {8, "RedMark", QT_TRANSLATE_NOOP("vorq::MarkItemWidget", "red")}};

// Makes one row per table entry, ticked where its bit is set: flags 5 is 1 | 4, so yellow and blue
// come up ticked. The parent owns the rows; the caller still has to put them in a layout.
QVector<MarkItemWidget*> makeMarkColourItems(int flags, QWidget* parent)
{
    QVector<MarkItemWidget*> items;
    for (const MarkColour& colour : kMarkColours) {
        // The lookup has to go through MarkItemWidget::tr, because the table's texts are
        // registered under that class as their context.
        auto* item = new MarkItemWidget(MarkItemWidget::tr(colour.text), colour.flag, (flags & colour.flag) != 0,
                                        parent);
        item->setObjectName(QLatin1String(colour.objectName));
        items.append(item);
    }
    return items;
}

// Sets every row from flags, clearing as well as ticking, so 0 unticks them all. It emits no
// sigSelectState.
void tickMarkColours(const QVector<MarkItemWidget*>& colours, int flags)
{
    for (MarkItemWidget* item : colours)
        item->setChecked((flags & item->flag()) != 0);
}

// The shop may name the colours: "tagList" [{"id": flag, "tagName"}].
void applyShopMarkNames(const QVector<MarkItemWidget*>& colours)
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    Json::Value setting;
    // Without the service or a readable object the rows keep the names they have. The isObject
    // test comes before the lookup by key, which jsoncpp allows only on an object or null.
    if (!waiter || !JSONUtils::parseJSON(waiter->getSettingMark(), setting) || !setting.isObject())
        return;
    const Json::Value& list = setting["tagList"];
    if (!list.isArray())
        return;
    for (const Json::Value& entry : list) {
        if (!entry.isObject())
            continue;
        // An entry {"id": 4, "tagName": "VIP"} renames the blue row. An id that is no colour's bit
        // matches nothing and is passed over.
        const int id = JSONUtils::optInt("id", entry, 0);
        for (MarkItemWidget* item : colours)
            if (item->flag() == id)
                item->setMarkText(QString::fromStdString(JSONUtils::optString("tagName", entry, std::string())));
    }
}

// The reverse of tickMarkColours: ORs the bits of the ticked rows, so green and red ticked give 2
// | 8 = 10, and no tick gives 0.
int checkedMarkFlags(const QVector<MarkItemWidget*>& colours)
{
    int flags = 0;
    for (MarkItemWidget* item : colours)
        if (item->isChecked())
            flags |= item->flag();
    return flags;
}

// Holds the mark popup now open, or null. It returns a reference so that callers can assign the
// pointer as well as read it.
MarkWidget*& openMark()
{
    static MarkWidget* popup = nullptr;
    return popup;
}

// The same kind of slot for the filter popup, kept apart from the mark popup's so both can be open
// independently.
MarkFilterWidget*& openFilter()
{
    static MarkFilterWidget* popup = nullptr;
    return popup;
}

} // namespace

// --- One row -------------------------------------------------------------------------------------

MarkItemWidget::MarkItemWidget(const QString& text, int flag, bool checked, QWidget* parent)
    : ClickableCard(parent)
    , m_text(text)
    , m_flag(flag)
    , m_checked(checked)
{
    // The child widgets must exist first: the three calls after this one size, name and tick them
    // through their pointers.
    initUi();
    adjustForDpi();
    setMarkText(text);
    setChecked(checked);
    // QAbstractButton::clicked covers mouse and keyboard alike, so flip is the single place where
    // a user's action changes the row.
    connect(this, &QAbstractButton::clicked, this, &MarkItemWidget::flip);
}

void MarkItemWidget::initUi()
{
    setMouseTracking(true);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(8));
    layout->setContentsMargins(DpiTool::scaleDefault(10), 0, DpiTool::scaleDefault(10), 0);
    auto button = [this](const char* name) {
        auto* created = new PushButton(this);
        created->setObjectName(QLatin1String(name));
        created->setCheckable(true);
        created->setFlat(true);
        created->setAttribute(Qt::WA_NoSystemBackground);
        // Mouse events pass through to the row beneath, which makes a click on the colour or the
        // tick count as a click on the row.
        created->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The row's colour and tick: the row takes the keys, these are only drawn.
        created->setFocusPolicy(Qt::NoFocus);
        return created;
    };
    m_zavedButton = button("MarkZavedBtn");
    m_textLabel = new Label(this);
    m_textLabel->setObjectName(QStringLiteral("MarkTips"));
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setAttribute(Qt::WA_NoSystemBackground);
    m_checkButton = button("CheckMarkBtn");
    m_checkButton->hide();
    layout->addWidget(m_zavedButton);
    layout->addWidget(m_textLabel, 1);
    layout->addWidget(m_checkButton);
}

void MarkItemWidget::adjustForDpi()
{
    setFixedHeight(DpiTool::scaleDefault(32));
    m_zavedButton->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_checkButton->setFixedSize(DpiTool::scaleDefault(QSize(14, 14)));
    m_textLabel->setFixedHeight(DpiTool::scaleDefault(20));
    m_textLabel->setFont(UiUtils::getDefaultFont(14, 50));
}

void MarkItemWidget::setChecked(bool checked)
{
    m_checked = checked;
    m_checkButton->setVisible(checked);
}

// Keeps the accessible name in step with the visible text, so a shop's own colour name is also the
// one a screen reader gets.
void MarkItemWidget::setMarkText(const QString& text)
{
    m_text = text;
    m_textLabel->setText(text);
    setAccessibleName(text);
}

// Qt does not restyle a widget by itself when a dynamic property changes, so the style has to be
// refreshed after the property is set.
void MarkItemWidget::setHovered(bool hovered)
{
    setProperty("hovered", hovered);
    UiUtils::updateStyle(this);
}

void MarkItemWidget::enterEvent(QEvent* event)
{
    ClickableCard::enterEvent(event);
    setHovered(true);
}

void MarkItemWidget::leaveEvent(QEvent* event)
{
    ClickableCard::leaveEvent(event);
    setHovered(false);
}

void MarkItemWidget::flip()
{
    // The colour button ignores the mouse, so it is clicked from here to toggle its own checked
    // state.
    m_zavedButton->click();
    m_checked = !m_checked;
    // Rows with flag 0 are commands such as cancel and mark setting; they report the click but
    // never show a tick.
    if (m_flag != 0)
        m_checkButton->setVisible(m_checked);
    emit sigSelectState(m_flag);
}

void MarkItemWidget::changeEvent(QEvent* event)
{
    ClickableCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_textLabel->setText(m_text);
}

// --- The mark popup ------------------------------------------------------------------------------

void MarkWidget::showMarkWidget(const QString& appId, const QString& pin, int flags, QWidget* opener)
{
    // The former popup is closed before the new one takes the slot, since closeMarkWidget clears
    // whatever the slot holds.
    closeMarkWidget();
    auto* popup = new MarkWidget;
    popup->setAttribute(Qt::WA_DeleteOnClose);
    openMark() = popup;
    popup->setMarkData(appId, pin, flags, opener);
}

bool MarkWidget::isShowing()
{
    return openMark() != nullptr;
}

MarkWidget* MarkWidget::instance()
{
    return openMark();
}

void MarkWidget::closeMarkWidget()
{
    MarkWidget* popup = openMark();
    // The slot is emptied before close(), so code that runs during the close already finds no
    // popup open. commitMarkState is not called here, and ticks not yet sent are lost.
    openMark() = nullptr;
    if (popup)
        popup->close();
}

MarkWidget::MarkWidget(QWidget* parent)
    : AutoHideWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("MarkWidget"));
    setMouseTracking(true);
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    m_translucent = BorderUtils::takeTranslucency(this);
    if (m_translucent)
        BorderUtils::setDefaultShandow(this, 40, 10);
    // Has to follow the translucency step: initUi reads m_translucent to decide whether the window
    // keeps a margin.
    initUi();
    adjustForDpi();
}

MarkWidget::~MarkWidget()
{
    // Deletion on close is deferred, so a successor may already hold the slot by now; only the
    // popup's own entry is cleared.
    if (openMark() == this)
        openMark() = nullptr;
}

void MarkWidget::initUi()
{
    auto* layout = new QVBoxLayout(this);
    const int margin = m_translucent ? 1 : 0;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    auto* inner = new BaseWidget(this);
    inner->setObjectName(QStringLiteral("MarkInnerWidget"));
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    auto* tipRow = new QHBoxLayout;
    tipRow->setContentsMargins(0, DpiTool::scaleDefault(8), 0, DpiTool::scaleDefault(8));
    m_tipLabel = new QLabel(inner);
    m_tipLabel->setObjectName(QStringLiteral("TipLabel"));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    m_tipLabel->setText(
        tr("%1 Marking").arg(ShortcutKeyInfo::shortcutKeyString(Qt::CTRL | Qt::Key_Q, QKeySequence::NativeText)));
    tipRow->addWidget(m_tipLabel);
    innerLayout->addLayout(tipRow);
    m_colours = makeMarkColourItems(0, inner);
    for (MarkItemWidget* item : m_colours)
        innerLayout->addWidget(item);
    // Both command rows carry flag 0 and stay out of m_colours, so they never add to the flags
    // that are sent.
    m_clearItem = new MarkItemWidget(tr("cancel"), 0, false, inner);
    m_clearItem->setObjectName(QStringLiteral("GreyMark"));
    m_settingItem = new MarkItemWidget(tr("mark setting"), 0, false, inner);
    m_settingItem->setObjectName(QStringLiteral("SettingMark"));
    innerLayout->addWidget(m_clearItem);
    innerLayout->addWidget(m_settingItem);
    innerLayout->addSpacing(DpiTool::scaleDefault(8));
    layout->addWidget(inner);
    // Only the command rows are connected. A colour row needs no slot, as its tick is read when
    // the popup closes.
    connect(m_clearItem, &MarkItemWidget::sigSelectState, this, &MarkWidget::slotStateChange);
    connect(m_settingItem, &MarkItemWidget::sigSelectState, this, &MarkWidget::slotStateChange);
}

void MarkWidget::adjustForDpi()
{
    setFixedSize(DpiTool::scaleDefault(QSize(152, 236)));
    m_tipLabel->setFont(UiUtils::getDefaultFont(12, 50));
}

void MarkWidget::setMarkData(const QString& appId, const QString& pin, int flags, QWidget* opener)
{
    m_appId = appId;
    m_pin = pin;
    // The baseline commitMarkState compares with: opened with 3 and closed with 3, nothing is
    // sent, whatever was clicked in between.
    m_flags = flags;
    tickMarkColours(m_colours, flags);
    m_clearItem->setChecked(false);
    m_settingItem->setChecked(false);
    // Runs on every opening, so a name the shop has changed since shows up in the next popup.
    applyShopMarkNames(m_colours);
    // Placed before show() so that the window does not first appear somewhere else, and once more
    // when it is on screen.
    Menu::placePopup(this, opener, kMarkPointerOffset);
    show();
    Menu::placePopup(this, opener, kMarkPointerOffset);
    activateWindow();
    raise();
}

void MarkWidget::slotStateChange(int iStateValue)
{
    if (iStateValue != 0)
        return;
    // Both command rows report 0, so the sender tells them apart. This works only while the slot
    // is called through their signal; a direct call does nothing.
    if (sender() == m_clearItem) {
        // Only unticks the colours. The popup stays open, and the cleared marks are sent when it
        // closes through closeSelf.
        tickMarkColours(m_colours, 0);
        VORQCore::clickBuryingPoint("Tallo_Mark_Clear");
    } else if (sender() == m_settingItem) {
        // Commits the ticks made so far before the settings open. Deletion on close is deferred,
        // so this object still exists for the lines that follow.
        closeSelf();
        emit AppSetting::instance()->sigWaiterSettings(kMarkSettingItem);
    }
}

// Sends the whole set of flags, not the difference: with 1 at the start and yellow swapped for
// red, the call carries 8.
void MarkWidget::commitMarkState()
{
    const int flags = checkedMarkFlags(m_colours);
    if (flags == m_flags)
        return;
    VORQCore::clickBuryingPoint("Tallo_Mark_Zaved");
    auto waiter = fromCore<&VORQCore::waiterService>();
    if (!waiter)
        return;
    // The popup is usually gone by the answer: the toast stands at the pointer, or at the
    // keyboard's control.
    waiter->modifyCustomerStarredFlag(m_appId, m_pin, flags, [](int code, int) {
        // 1 is the success answer. Any other code brings the toast and the log line, but only a
        // positive one is also reported as a performance error; 0 or a negative code is not.
        if (code == 1)
            return;
        Toast::show(Toast::Error, tr("Marking failed!"), Menu::openingPoint(), kMarkToastMs);
        LOG_ERROR("modifyCustomerStarredFlag failed! code: " << code);
        if (code > 0) {
            if (auto points = fromCore<&VORQCore::buryingPoint>())
                points->performanceError("customer_marking", "Marking failed, " + std::to_string(code));
        }
    });
}

void MarkWidget::closeSelf()
{
    // The ticks are read before the popup is closed, while the rows and the customer's ids are
    // still there.
    commitMarkState();
    MarkWidget* popup = openMark();
    openMark() = nullptr;
    if (popup)
        popup->close();
}

void MarkWidget::leaveEvent(QEvent* event)
{
    AutoHideWidget::leaveEvent(event);
    // Leaving with the pointer ends the marking and sends it, unless deactivateHide() returns
    // false.
    if (deactivateHide())
        closeSelf();
}

// --- The filter popup ----------------------------------------------------------------------------

MarkFilterWidget* MarkFilterWidget::showFilterWidget(int flags)
{
    // A reference to the slot itself, so the assignment below also records the new popup as the
    // open one.
    MarkFilterWidget*& popup = openFilter();
    if (!popup) {
        popup = new MarkFilterWidget;
        // Connected only when the popup is made; doing it on each call would run slotFinish
        // several times for one hide.
        connect(popup, &PopupWidget::sigHide, popup, &MarkFilterWidget::slotFinish);
    } else {
        disconnect(popup, &MarkFilterWidget::sigFilterState, nullptr, nullptr);
    }
    popup->setFilterState(flags);
    return popup;
}

void MarkFilterWidget::filterStarred(int flags)
{
    if (auto waiter = fromCore<&VORQCore::waiterService>())
        waiter->filterCustomerStarred(flags);
}

MarkFilterWidget::MarkFilterWidget(QWidget* parent)
    : PopupWidget(parent, true, false, true)
{
    setObjectName(QStringLiteral("MarkFilterWidget"));
    setMouseTracking(true);
    // The popup takes its translucency and shadow only where they show.
    initUi();
    setFixedSize(DpiTool::scaleDefault(QSize(162, 180)));
}

MarkFilterWidget::~MarkFilterWidget()
{
    if (openFilter() == this)
        openFilter() = nullptr;
}

void MarkFilterWidget::initUi()
{
    QVBoxLayout* layout = innerLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The rows start unticked; setFilterState ticks them for the flags of each opening.
    m_colours = makeMarkColourItems(0, innerWidget());
    for (MarkItemWidget* item : m_colours)
        layout->addWidget(item);
    layout->addStretch();
    auto* block = new QVBoxLayout;
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    auto* line = new QLabel(innerWidget());
    line->setObjectName(QStringLiteral("ConfirmLine"));
    line->setFixedHeight(1);
    auto* confirm = new PushButton(tr("confirm"), innerWidget());
    confirm->setObjectName(QStringLiteral("filterConfirm"));
    confirm->setFixedHeight(DpiTool::scaleDefault(40));
    confirm->setFont(UiUtils::getDefaultFont(14, 50));
    block->addWidget(line);
    block->addWidget(confirm);
    layout->addLayout(block);
    connect(confirm, &QPushButton::clicked, this, &MarkFilterWidget::slotMarkFilterConfirm);
}

void MarkFilterWidget::setFilterState(int flags)
{
    m_flags = flags;
    tickMarkColours(m_colours, flags);
    applyShopMarkNames(m_colours);
    showWidget();
}

// Read from the ticks at the time of the call, so it already includes clicks the agent has not
// confirmed.
int MarkFilterWidget::markState() const
{
    return checkedMarkFlags(m_colours);
}

void MarkFilterWidget::slotMarkFilterConfirm()
{
    // The flags are taken once, so the service and the listener get the same value. With no colour
    // ticked that value is 0, and it is sent all the same.
    const int flags = markState();
    filterStarred(flags);
    emit sigFilterState(flags);
    if (openFilter() == this)
        openFilter() = nullptr;
    // Deferred because this runs inside the confirm button's own clicked signal. Should hiding
    // also call slotFinish, a second deleteLater does no harm.
    deleteLater();
}

// Reached when the popup hides. It sends nothing, so ticks that were not confirmed are dropped,
// and the next showFilterWidget makes a new popup.
void MarkFilterWidget::slotFinish()
{
    if (openFilter() == this)
        openFilter() = nullptr;
    deleteLater();
}

} // namespace vorq
