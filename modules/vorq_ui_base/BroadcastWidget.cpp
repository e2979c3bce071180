/*
 * Cycles a list of announcements through a strip of three icon labels and one clickable text card.
 * A new list goes to startChangeShowText, which restarts the timer, sets m_index to 0 and calls
 * ShowBroadcastInfo; timerEvent then advances m_index and draws again. Drawing, clicks and late
 * icon deliveries share m_index and m_infos, and check the one against the other before reading an
 * entry. Building the widgets is kept apart from sizing them, so that a DPI change repeats the
 * sizing alone.
 */
#include "BroadcastWidget.h"

#include "AvatarImageCache.h"
#include "ClickableCard.h"
#include "DpiTool.h"
#include "Label.h"
#include "UiTimings.h"
#include "UiUtils.h"

#include <QHBoxLayout>
#include <QTimerEvent>

namespace vorq {

BroadcastWidget::BroadcastWidget(QWidget* parent)
    : QWidget(parent)
{
    init();
}

BroadcastWidget::~BroadcastWidget()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
}

void BroadcastWidget::init()
{
    // The order matters: initForDpi dereferences the labels and the layout that initUi creates.
    initUi();
    initForDpi();
}

void BroadcastWidget::initUi()
{
    // Built once: a second call finds the labels.
    if (m_text)
        return;
    setAutoFillBackground(false);
    // Without this attribute a QWidget subclass does not paint a style sheet's background.
    setAttribute(Qt::WA_StyledBackground);
    auto makeIcon = [this](const char* name) {
        auto* label = new Label(this);
        label->setObjectName(name);
        label->setScaledContents(true);
        return label;
    };
    m_icon = makeIcon("Icon");
    m_hotIcon = makeIcon("BroadcastHot");
    m_newIcon = makeIcon("BroadcastNew");
    // The text is the control: the card takes the pointer's clicks (the label lets them
    // through to it) and the keyboard's.
    m_textCard = new ClickableCard(this);
    m_textCard->setObjectName("BroadcastCard");
    m_textCard->setCursor(Qt::PointingHandCursor);
    connect(m_textCard, &ClickableCard::clicked, this, [this] {
        // For an empty list m_index is 0, so it is the upper bound that stops the read.
        if (m_index >= 0 && m_index < m_infos.size())
            emit sigOpenBroadcastUrl(m_infos.at(m_index).url);
    });
    m_text = new Label(m_textCard);
    m_text->setObjectName("BroadcastLabel");
    // Announcements are the server's text: shown as it is, never as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(UiUtils::getDefaultFont(12, 50));
    auto* cardLayout = new QHBoxLayout(m_textCard);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(m_text);
    m_layout = new QHBoxLayout(this);
    for (Label* label : {m_icon, m_hotIcon, m_newIcon})
        m_layout->addWidget(label, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_textCard, 0, Qt::AlignVCenter);
    m_icon->hide();
    m_hotIcon->hide();
    m_newIcon->hide();
    m_textCard->hide();
}

void BroadcastWidget::initForDpi()
{
    const QSize iconSize = DpiTool::scaleDefault(QSize(16, 16));
    for (Label* label : {m_icon, m_hotIcon, m_newIcon})
        label->setFixedSize(iconSize);
    m_text->setFixedHeight(DpiTool::scaleDefault(40));
    m_text->setFont(UiUtils::getDefaultFont(12, 50));
    m_layout->setSpacing(DpiTool::scaleDefault(4));
    m_layout->setContentsMargins(DpiTool::scaleDefault(16), 0, DpiTool::scaleDefault(16), 0);
}

void BroadcastWidget::adjustForDpi()
{
    initForDpi();
}

void BroadcastWidget::setBroadcastInfo(QVector<BroadcastInfo>& infos)
{
    // The list is copied, so later edits to the caller's vector show up only after another call.
    m_infos = infos;
    startChangeShowText();
}

void BroadcastWidget::startChangeShowText()
{
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = -1;
    }
    // A single announcement has nothing to rotate to, so m_timerId stays -1.
    if (m_infos.size() > 1)
        m_timerId = startTimer(UiTimings::current().broadcastPeriod, Qt::CoarseTimer);
    m_index = 0;
    ShowBroadcastInfo();
}

void BroadcastWidget::ShowBroadcastInfo()
{
    if (!m_icon || !m_hotIcon || !m_newIcon || !m_text)
        return;
    m_icon->hide();
    m_hotIcon->hide();
    m_newIcon->hide();
    // An empty list shows no announcement at all.
    if (m_index < 0 || m_index >= m_infos.size()) {
        m_text->clear();
        m_text->setToolTip(QString());
        m_textCard->hide();
        return;
    }
    const BroadcastInfo& info = m_infos.at(m_index);
    // Without a path the icon goes by position: indices 0 and 2 show m_hotIcon, index 1 shows
    // m_newIcon.
    if (!info.iconPath.isEmpty()) {
        // The server's icon: read off the main thread at the icon's size, shown once read.
        Label* icon = m_icon;
        const QString path = info.iconPath;
        // A picture can arrive after the rotation has moved on. One read for entry 0 is dropped if
        // entry 1, with another path, is showing by then, so it cannot replace the newer icon.
        const auto take = [icon, path, this](const ScaledPicture& picture) {
            if (m_index >= 0 && m_index < m_infos.size() && m_infos.at(m_index).iconPath == path)
                icon->setPixmap(picture.pixmap);
        };
        // The same check serves both ways in: the picture returned by the call and one delivered
        // later through the callback.
        take(AvatarImageCache::shareCache()->scaledPicture(path, icon->size(), icon->devicePixelRatioF(), icon, take));
        m_icon->show();
    } else {
        (m_index % 2 == 0 ? m_hotIcon : m_newIcon)->show();
    }
    // An announcement without text hides the card, which leaves its icon showing with nothing to
    // click.
    if (!info.text.isEmpty()) {
        m_textCard->show();
        m_text->show();
        m_text->setText(info.text);
        m_text->setToolTip(UiUtils::plainToolTip(info.text));
        m_textCard->setAccessibleName(info.text);
    } else {
        m_textCard->hide();
        m_text->hide();
    }
}

void BroadcastWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // Hidden, the rotation waits where it is.
    if (!isVisible() || m_infos.isEmpty())
        return;
    // Wraps at the end: three announcements run 0, 1, 2, 0.
    if (++m_index >= m_infos.size())
        m_index = 0;
    ShowBroadcastInfo();
}

} // namespace vorq
