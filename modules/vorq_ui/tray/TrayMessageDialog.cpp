#include "TrayMessageDialog.h"

#include "NoReplyBadge.h"
#include "TrayPeerObservers.h"
#include "TrayTimings.h"
#include "vorq_base/TimeCorrector.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_ui/MessageUtil.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/RoundWidgets.h"
#include "vorq_ui_base/UiUtils.h"
#include "vorq_ui_base/UserHeadWidget.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QSvgRenderer>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vorq {

namespace {

TrayMessageDialog*& popup()
{
    static TrayMessageDialog* value = nullptr;
    return value;
}

// The arrow at the right of the popup, drawn once per scale: a popup made after the scale
// changed takes it at its own size.
const QPixmap& arrowPicture()
{
    static QPixmap picture;
    const int side = DpiTool::scaleDefault(12);
    if (picture.isNull() || picture.width() != side) {
        QSvgRenderer renderer(QStringLiteral(":svg/base/arrow_right.svg"));
        if (!renderer.isValid()) {
            picture = QPixmap();
            return picture;
        }
        QPixmap drawn(side, side);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();
        picture = drawn;
    }
    return picture;
}

QLabel* nameLabel(const QString& objectName, int fontSize, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFixedHeight(DpiTool::scaleDefault(22));
    label->setAttribute(Qt::WA_NoSystemBackground);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(UiUtils::getDefaultFont(fontSize, 50));
    return label;
}

} // namespace

TrayMessageDialog* TrayMessageDialog::showTrayMessage(const QString& title, const QSessionInfo& session,
                                                      QWidget* mainWindow, QWidget* parent)
{
    TrayMessageDialog* made = nullptr;
    if (!popup())
        made = popup() = new TrayMessageDialog(title, mainWindow, parent);
    popup()->m_mainWindow = mainWindow;
    popup()->setSessionInfo(session);
    return made;
}

void TrayMessageDialog::hideDialog()
{
    if (popup())
        popup()->closePopup();
}

void TrayMessageDialog::setAside()
{
    if (!popup())
        return;
    popup()->m_timer->stop();
    popup()->hide();
}

void TrayMessageDialog::hideSessionDialog(const QSessionInfo& session)
{
    if (session.sessionID.isEmpty() || !popup() || popup()->m_session.sessionID != session.sessionID)
        return;
    hideDialog();
}

TrayMessageDialog* TrayMessageDialog::current()
{
    return popup();
}

TrayMessageDialog::TrayMessageDialog(const QString& title, QWidget* mainWindow, QWidget* parent)
    : PopupWindow(parent, false, true), m_mainWindow(mainWindow)
{
    setWindowFlags(windowFlags() | Qt::Window | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_timer = new QTimer(this);
    initUi(title);
    connect(m_timer, &QTimer::timeout, this, &TrayMessageDialog::slotCheckHover);
}

TrayMessageDialog::~TrayMessageDialog()
{
    m_timer->stop();
    removeObservers();
    if (popup() == this)
        popup() = nullptr;
}

void TrayMessageDialog::initUi(const QString& title)
{
    setFixedSize(DpiTool::scaleDefault(QSize(420, 148)));
    setTitleName(title, 16);

    // The whole message is one button: its click (on the release) or key opens the chat.
    m_content = new ClickableCard(this);
    connect(m_content, &ClickableCard::clicked, this, &TrayMessageDialog::openShownSession);
    // Laid out as the plain content it replaces, not as a button of fixed height.
    m_content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(m_content);
    layout->setSpacing(DpiTool::scaleDefault(8));
    layout->setContentsMargins(DpiTool::scaleDefault(22), DpiTool::scaleDefault(15), DpiTool::scaleDefault(22), 0);
    addContentWidget(m_content);

    auto* row = new QHBoxLayout;
    row->setMargin(0);
    row->setSpacing(DpiTool::scaleDefault(10));
    m_head = new UserHeadWidget(m_content);
    m_head->showStatus(false);
    m_head->setHeadSize(QSize(46, 46));
    row->addWidget(m_head);

    auto* column = new QVBoxLayout;
    column->setMargin(0);
    column->setSpacing(DpiTool::scaleDefault(10));
    auto* names = new QHBoxLayout;
    names->setMargin(0);
    names->setSpacing(DpiTool::scaleDefault(2));
    m_name = nameLabel(QStringLiteral("userName"), 14, m_content);
    m_shop = nameLabel(QStringLiteral("shopName"), 12, m_content);
    names->addWidget(m_name);
    names->addWidget(m_shop);
    names->addStretch();
    column->addLayout(names);
    m_message = new ElidedLabelEx(16, m_content);
    m_message->setObjectName(QStringLiteral("messageLbl"));
    m_message->setAttribute(Qt::WA_NoSystemBackground);
    m_message->setFixedHeight(DpiTool::scaleDefault(22));
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_message);
    row->addLayout(column);

    m_badge = new RoundedWidget(m_content);
    m_badge->setObjectName(QStringLiteral("NoReplyTime"));
    m_badge->setAttribute(Qt::WA_NoSystemBackground);
    m_badge->setFixedHeight(DpiTool::scaleDefault(22));
    m_badge->hide();
    row->addWidget(m_badge);

    m_arrow = new QLabel(m_content);
    m_arrow->setAttribute(Qt::WA_NoSystemBackground);
    m_arrow->setAlignment(Qt::AlignCenter);
    m_arrow->setFixedSize(DpiTool::scaleDefault(QSize(12, 12)));
    if (arrowPicture().isNull())
        m_arrow->hide();
    else
        m_arrow->setPixmap(arrowPicture());
    row->addWidget(m_arrow);
    layout->addLayout(row);
    layout->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(DpiTool::scaleDefault(15), 0, DpiTool::scaleDefault(15), 0);
    addBottomLayout(10, bottom);
}

void TrayMessageDialog::setSessionInfo(const QSessionInfo& session)
{
    m_hoverCount = 0;
    if (session.appID == m_session.appID && session.pin == m_session.pin && !session.pin.isEmpty()) {
        const u64 noReplyTime = m_session.noReplyTime;
        m_session = session;
        m_session.noReplyTime = noReplyTime;
    } else {
        removeObservers();
        m_session = session;
        addObservers();
    }
    m_badge->hide();
    m_message->setLabelText(MessageUtil::messageSummary(m_session.lastMsg.toStdString()));
    nameCard();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    move(area.right() - width(), area.bottom() - height());
    show();
    if (!m_timer->isActive())
        m_timer->start(TrayTimings::current().popupHoverTick);
}

void TrayMessageDialog::resetSession()
{
    m_timer->stop();
    removeObservers();
    m_hoverCount = 0;
    m_session = QSessionInfo();
}

void TrayMessageDialog::addObservers()
{
    // The session's own display name until the user service answers.
    setNames(!m_session.maskedPin.isEmpty() ? m_session.maskedPin : m_session.pin, QString(), QString());
    TrayPeerObservers::News news;
    news.session = [this](const QSessionInfo& session) { onSessionChanged(session); };
    news.user = [this](const QUserInfo& user) { onUserChanged(user); };
    news.group = [this](const QGroupInfo& group) { onGroupChanged(group); };
    m_peer.follow({m_session.sessionType, m_session.appID, m_session.pin, m_session.sessionID, m_session.ownerType},
                  std::move(news), true);
}

void TrayMessageDialog::removeObservers()
{
    m_peer.stop();
}

void TrayMessageDialog::onSessionChanged(const QSessionInfo& session)
{
    if (session.sessionID != m_session.sessionID)
        return;
    m_session.noReplyTime = session.noReplyTime;
    refreshNoReplyTime();
}

void TrayMessageDialog::onUserChanged(const QUserInfo& user)
{
    const QString name = !user.showName.isEmpty() ? user.showName : !user.nickname.isEmpty() ? user.nickname : user.pin;
    setNames(name, user.userName, user.shopName);
    m_head->updateLogo(user.avatar, user.app);
}

void TrayMessageDialog::onGroupChanged(const QGroupInfo& group)
{
    setNames(group.nickname, QString(), QString());
    m_head->updateLogo(group.avatar, QString());
}

void TrayMessageDialog::setNames(const QString& name, const QString& alias, const QString& shop)
{
    m_nameText = name;
    m_aliasText = alias;
    m_shopText = shop;
    const QString& shownName = !alias.isEmpty() ? alias : name;
    if (!shownName.isEmpty()) {
        m_nameWidth = UiUtils::getTextWidth(shownName, m_name->font()) + 2;
        m_name->setMaximumWidth(m_nameWidth);
        m_name->show();
    } else {
        m_nameWidth = 0;
        m_name->hide();
    }
    m_shopWidth = 0;
    if (!shop.isEmpty()) {
        m_shopWidth = UiUtils::getTextWidth(QStringLiteral("@") + shop, m_shop->font()) + 2;
        m_shop->setMaximumWidth(m_shopWidth);
        m_shop->show();
    }
    layoutNames();
}

void TrayMessageDialog::layoutNames()
{
    const int available = DpiTool::scaleDefault(420) - (m_badge->isVisible() ? m_badge->width() : 0) - m_head->width()
                          - DpiTool::scaleDefault(100);
    const int minimum = DpiTool::scaleDefault(30);
    int n = m_nameWidth;
    int s = m_shopWidth;
    if (n + s > available) {
        if (n > available) {
            n = minimum;
            s = available - minimum;
        } else {
            n = std::max(minimum, available - s);
            s = available - n;
        }
    }
    n = std::max(n, 0);
    s = std::max(s, 0);
    const auto elided = [](QLabel* label, const QString& text, int width) {
        UiUtils::setPlainText(label, QFontMetrics(label->font()).elidedText(UiUtils::boundedText(text), Qt::ElideRight, width));
        label->setFixedWidth(width);
        label->setToolTip(UiUtils::plainToolTip(text));
    };
    nameCard();
    if (!m_aliasText.isEmpty() && !m_shopText.isEmpty()) {
        elided(m_name, m_aliasText, n);
        m_name->setVisible(true);
        elided(m_shop, QStringLiteral("@") + m_shopText, s);
        m_shop->setVisible(true);
    } else {
        elided(m_name, m_nameText, n);
        m_name->setVisible(!m_nameText.isEmpty());
        m_shop->hide();
    }
}

void TrayMessageDialog::nameCard()
{
    // The reader hears whom the message is from, then the message; the message alone when
    // no name is shown.
    const QString from = UiUtils::boundedText(!m_aliasText.isEmpty() ? m_aliasText : m_nameText);
    const QString message = m_message->getLabelText();
    m_content->setAccessibleName(!from.isEmpty() ? from : message);
    m_content->setAccessibleDescription(!from.isEmpty() ? message : QString());
}

void TrayMessageDialog::refreshNoReplyTime()
{
    const NoReplyBadge badge =
        m_session.sessionType == QSessionInfo::TypeConsultation
            ? noReplyBadge(NoReplyBadgeStyle::TrayMessage, static_cast<qint64>(m_session.noReplyTime),
                           static_cast<qint64>(TimeCorrector::currentTimestamp()))
            : NoReplyBadge();
    if (!badge.shown()) {
        m_badge->hide();
        layoutNames();
        return;
    }
    const int width = noReplyBadgeWidth(badge, 12);
    const bool relayout = m_badge->isHidden() || m_badge->width() != width;
    m_badge->setDrawText(badge.text);
    m_badge->setFixedWidth(width);
    m_badge->setDrawZaved(badge.textColour, badge.fill);
    m_badge->show();
    m_badge->update();
    if (relayout)
        layoutNames();
}

void TrayMessageDialog::slotCheckHover()
{
    // The agent reads it by the keyboard it was given: it stays until a key closes or
    // opens it. (Not isActiveWindow, which a tool window is whenever the program is.)
    if (!testAttribute(Qt::WA_ShowWithoutActivating) && QApplication::activeWindow() == this) {
        m_hoverCount = 0;
        refreshNoReplyTime();
        return;
    }
    if (frameGeometry().contains(QCursor::pos()))
        m_hoverCount = 0;
    else
        ++m_hoverCount;
    const bool workbenchActive = QApplication::applicationState() == Qt::ApplicationActive && m_mainWindow
                                 && m_mainWindow->isWindow() && m_mainWindow->isVisible();
    if (m_hoverCount >= kTicksOutside || workbenchActive) {
        closePopup();
        return;
    }
    refreshNoReplyTime();
}

void TrayMessageDialog::takeKeyboard()
{
    if (m_session.sessionID.isEmpty())
        return;
    QWidget* before = QApplication::activeWindow();
    m_keyboardWasIn = before != this ? before : nullptr;
    // Flags changed hide the window: shown again, now one that takes the activation.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    show();
    raise();
    activateWindow();
    m_content->setFocus(Qt::ShortcutFocusReason);
    if (!m_timer->isActive())
        m_timer->start(TrayTimings::current().popupHoverTick);
}

void TrayMessageDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        PopupWindow::keyPressEvent(event);
        return;
    }
    const QPointer<QWidget> back = m_keyboardWasIn;
    closePopup();
    if (back && back->isVisible())
        back->activateWindow();
}

void TrayMessageDialog::openShownSession()
{
    const int type = m_session.sessionType;
    const QString id = m_session.sessionID;
    closePopup();
    emit sigViewSession(type, id);
}

void TrayMessageDialog::closePopup()
{
    hide();
    resetSession();
    m_keyboardWasIn = nullptr;
    if (!testAttribute(Qt::WA_ShowWithoutActivating)) {
        setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
}

} // namespace vorq
