/*
 * Builds the popup that lists the assistance items and reports which one the agent picks. The
 * popup makes a row for each item up to a limit, and a row keeps its own copy of the item and
 * draws itself from the status code in it. A choice travels up as an item code: the row emits it,
 * the popup passes it on and then closes, without changing a mode itself. A settings link takes
 * another path: the row asks for the close and then opens the target on its own. initUi installs
 * the popup's layout, so it is meant for one call on a new popup.
 */
#include "RobotMenuWidget.h"

#include "vorq_ui/SignalCenter.h"

#include "vorq_base/LogMask.h"
#include "vorq_base/Logger.h"
#include "vorq_base/TextUtils.h"
#include "vorq_browser/VORQBrowser.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace vorq {

namespace {

// A menu longer than this would not fit any screen; the rest is left out (logged).
const int kMaxEntries = 50;
// Texts are cut here before they reach the labels, which elide at their fixed width anyway.
const int kMaxText = 200;

// A style sheet rule that matches a dynamic property is not evaluated again when the property
// changes, so the style is refreshed after the write, in this order.
void setState(QWidget* widget, const char* state)
{
    widget->setProperty("state", QString::fromLatin1(state));
    UiUtils::updateStyle(widget);
}

} // namespace

// --- RobotMenuItem ---------------------------------------------------------------------------------------------

RobotMenuItem::RobotMenuItem(QWidget* parent)
    : ClickableCard(parent)
    , m_iconLabel(new Label(this))
    , m_nameLabel(new Label(this))
    , m_descLabel(new Label(this))
    , m_urlBtn(new TextButton(this))
{
    // The whole row is the button. A click on a disabled row or on the one in use emits nothing,
    // so the popup stays open. m_disabled starts true, so a row that was given no item ignores
    // clicks too.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_disabled && !m_checked)
            emit sigChecked(m_item.itemCode);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(DpiTool::scaleDefault(5));
    layout->setContentsMargins(DpiTool::scaleDefault(12), DpiTool::scaleDefault(8), DpiTool::scaleDefault(8),
                               DpiTool::scaleDefault(8));
    auto* first = new QHBoxLayout;
    first->setSpacing(DpiTool::scaleDefault(5));
    first->setContentsMargins(0, 0, 0, 0);
    m_iconLabel->setFixedSize(DpiTool::scaleDefault(QSize(20, 20)));
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setObjectName(QStringLiteral("NameLbl"));
    m_nameLabel->setFixedHeight(DpiTool::scaleDefault(20));
    m_nameLabel->setFont(UiUtils::getDefaultFont(14, 50));
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    first->addWidget(m_iconLabel);
    first->addWidget(m_nameLabel);
    first->addStretch();
    auto* second = new QHBoxLayout;
    second->setSpacing(DpiTool::scaleDefault(5));
    second->setContentsMargins(0, 0, 0, 0);
    m_descLabel->setObjectName(QStringLiteral("DescLbl"));
    m_descLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_urlBtn->setObjectName(QStringLiteral("UrlBtn"));
    m_urlBtn->setFont(UiUtils::getDefaultFont(12, 50));
    // The link has its own path, which checks neither m_disabled nor m_checked: the settings of an
    // unavailable item can still be opened.
    connect(m_urlBtn, &QPushButton::clicked, this, &RobotMenuItem::openLink);
    second->addWidget(m_descLabel);
    second->addWidget(m_urlBtn);
    second->addStretch();
    layout->addLayout(first);
    layout->addLayout(second);
    setFixedSize(DpiTool::scaleDefault(QSize(290, 60)));
}

RobotMenuItem::~RobotMenuItem() = default;

void RobotMenuItem::setRobotMenuItem(const QRobotMenuItem& item)
{
    m_item = item;
    // Status 3 makes the row unavailable and 2 marks it as in use; another value, 1 for example,
    // leaves a plain row that can be chosen.
    m_disabled = item.statusCode == 3;
    m_checked = !m_disabled && item.statusCode == 2;
    const QString icon = m_disabled ? QStringLiteral(":/svg/base/AI_disable.svg") : QStringLiteral(":/svg/base/AI.svg");
    // A hidden label takes no room in the layout, so without the icon the name moves to the left
    // edge.
    if (item.isMessagingItem) {
        m_iconLabel->showIcon(icon);
        m_iconLabel->show();
    } else {
        m_iconLabel->clear();
        m_iconLabel->hide();
    }
    m_nameLabel->setText(item.titleName.left(kMaxText));
    m_descLabel->setText(item.desc.left(kMaxText));
    // A reader hears the row as it reads: its name, then what it does.
    setAccessibleName(item.desc.isEmpty() ? m_nameLabel->text()
                                          : m_nameLabel->text() + QStringLiteral(", ") + m_descLabel->text());
    // Either target is enough for a link: a web address, a left bar entry, or both. Without a text
    // of its own the link gets the translated default.
    if (!item.settingJumpUrl.isEmpty() || !item.leftbarId.isEmpty()) {
        m_urlBtn->setText(item.urlText.isEmpty() ? tr("setting") : item.urlText.left(kMaxText));
        m_urlBtn->show();
    } else {
        m_urlBtn->hide();
    }
    updateState();
}

void RobotMenuItem::setChecked(bool checked)
{
    // The status code in m_item is left as it was, so the next setRobotMenuItem decides again from
    // its own data.
    m_checked = checked;
    updateState();
}

void RobotMenuItem::setCheckedItem(const QString& itemCode)
{
    // Calling this on all rows with one code moves the mark: the old row clears itself, the new
    // one sets itself, and the rest skip the style refresh.
    const bool checked = itemCode == m_item.itemCode;
    if (checked != m_checked)
        setChecked(checked);
}

void RobotMenuItem::updateState()
{
    // Disabled wins over checked. The labels are set back to normal below because the same row may
    // have been drawn disabled for an earlier item.
    if (m_disabled) {
        for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(m_nameLabel),
                                static_cast<QWidget*>(m_descLabel)})
            setState(widget, "disable");
        return;
    }
    setState(m_nameLabel, "normal");
    setState(m_descLabel, "normal");
    setState(this, m_checked ? "select" : "normal");
}

void RobotMenuItem::openLink()
{
    // Copies: the close deletes the menu, and this entry with it, later.
    const QString leftbarId = m_item.leftbarId;
    QString address = m_item.settingJumpUrl;
    // Dropping the address does not drop the link: with a left bar id the entry is still selected,
    // just with an empty address. With neither left, the press only closes the menu.
    if (!address.isEmpty() && !TextUtils::isHttpUrl(address.trimmed().toStdString())) {
        LOG_WARN("robot menu link dropped, not a web address, item " << LogMask::text(m_item.itemCode.toStdString()));
        address.clear();
    }
    emit sigClose();
    if (!leftbarId.isEmpty())
        emit SignalCenter::instance()->sigSelectLeftbar(leftbarId, address);
    else if (!address.isEmpty())
        VORQBrowser::Instance()->OpenOutSideUrl(address, true);
}

void RobotMenuItem::enterEvent(QEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    ClickableCard::enterEvent(event);
}

void RobotMenuItem::leaveEvent(QEvent* event)
{
    ClickableCard::leaveEvent(event);
    update();
}

// --- RobotMenuWidget -------------------------------------------------------------------------------------------

RobotMenuWidget::RobotMenuWidget(QWidget* parent)
    : AutoHideWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    // Without translucency the margin the shadow falls in would come out black: the
    // contents fill the window then.
    m_translucent = BorderUtils::takeTranslucency(this);
    if (m_translucent)
        BorderUtils::setDefaultShandow(this, 40, 10, false);
}

RobotMenuWidget::~RobotMenuWidget() = default;

void RobotMenuWidget::initUi(const QVector<QRobotMenuItem>& items)
{
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    const int margin = m_translucent ? DpiTool::scaleDefault(4) : 0;
    outer->setContentsMargins(margin, margin, margin, margin);
    auto* contents = new BaseWidget(this);
    contents->setObjectName(QStringLiteral("contentsWidget"));
    outer->addWidget(contents);
    auto* box = new QVBoxLayout(contents);
    const int inner = DpiTool::scaleDefault(12);
    box->setContentsMargins(inner, inner, inner, inner);
    box->setSpacing(DpiTool::scaleDefault(5));
    auto* title = new Label(contents);
    title->setObjectName(QStringLiteral("TitleLbl"));
    title->setText(tr("Please select the model"));
    title->setFixedHeight(DpiTool::scaleDefault(22));
    title->setFont(UiUtils::getDefaultFont(14, 50));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->addWidget(title);
    if (items.size() > kMaxEntries)
        LOG_WARN("robot menu shows " << kMaxEntries << " of " << items.size() << " items");
    for (int i = 0; i < items.size() && i < kMaxEntries; ++i) {
        // The layout moves the row under the contents widget when it is added, so rows are deleted
        // together with the popup. With 60 items, 50 rows are built and the log tells both
        // numbers.
        auto* entry = new RobotMenuItem(this);
        entry->setRobotMenuItem(items[i]);
        connect(entry, &RobotMenuItem::sigChecked, this, &RobotMenuWidget::slotSelectItem);
        connect(entry, &RobotMenuItem::sigClose, this, &RobotMenuWidget::closeSelf);
        box->addWidget(entry);
    }
    box->addStretch();
}

void RobotMenuWidget::slotSelectItem(const QString& itemCode)
{
    // The owner hears the code before the popup closes.
    emit sigSelectItem(itemCode);
    closeSelf();
}

void RobotMenuWidget::closeSelf()
{
    // With Qt::WA_DeleteOnClose set by the opener, close() defers the deletion to the event loop,
    // so the row whose click led here can finish its handler.
    close();
}

} // namespace vorq
