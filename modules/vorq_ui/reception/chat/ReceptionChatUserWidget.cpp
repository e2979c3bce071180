#include "ReceptionChatUserWidget.h"

#include "vorq_ui/reception/mark/BizTagWidget.h"

#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/FocusMark.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/UiUtils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

namespace vorq {

namespace {

const int kCardTypingMs = 5000;
const int kCardPillMax = 120;
const int kCardAreaHeight = 18;

int cardDp(int value)
{
    return DpiTool::scaleDefault(value);
}

QFont cardTagFont()
{
    return UiUtils::getDefaultFont(12, 50);
}

bool cardTagsAllowed()
{
    auto waiter = fromCore<&VORQCore::waiterService>();
    return waiter && waiter->isVenderInBizTagWhiteList();
}

} // namespace

// --- Business-tag area ---------------------------------------------------------------------------

BizTagAreaWidget::BizTagAreaWidget(QWidget* parent)
    : ClickableCard(parent)
{
    setObjectName(QStringLiteral("BizTagAreaWidget"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(cardDp(kCardAreaHeight));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if ((hasNamedTag() || placeholderAllowed()) && m_clicked)
            m_clicked();
    });
    changed();
}

void BizTagAreaWidget::setTags(const QVector<QCustomerBizTag>& tags)
{
    m_tags = tags;
    changed();
}

void BizTagAreaWidget::setSid(const QString& sid)
{
    m_sid = sid;
    changed();
}

void BizTagAreaWidget::setHovered(bool hovered)
{
    m_hovered = hovered;
    changed();
}

void BizTagAreaWidget::changed()
{
    // A control while a tag shows or one may be set, by Tab only (a click opens the popup
    // and leaves no placeholder behind); the reader hears what a click opens. Otherwise it
    // shows nothing and does nothing: disabled, not hidden, it keeps the card's spacing.
    const bool acts = hasNamedTag() || (!m_sid.isEmpty() && cardTagsAllowed());
    setEnabled(acts);
    setFocusPolicy(acts ? Qt::TabFocus : Qt::NoFocus);
    // Nothing to the pointer or to a reader then: a picture of nothing, not a nameless button.
    setAttribute(Qt::WA_TransparentForMouseEvents, !acts);
    const QCustomerBizTag* tag = firstNamedTag();
    setAccessibleName(!acts ? QString() : tag ? tag->tagName : tr("business"));
    setFixedWidth(preferredWidth());
    updateGeometry();
    update();
}

const QCustomerBizTag* BizTagAreaWidget::firstNamedTag() const
{
    for (const QCustomerBizTag& tag : m_tags)
        if (!tag.tagName.isEmpty())
            return &tag;
    return nullptr;
}

bool BizTagAreaWidget::hasNamedTag() const
{
    return firstNamedTag() != nullptr;
}

bool BizTagAreaWidget::placeholderAllowed() const
{
    // The keyboard on it shows it as the pointer over the card does.
    return (m_hovered || (hasFocus() && FocusMark::keyboardInput())) && !m_sid.isEmpty() && cardTagsAllowed();
}

void BizTagAreaWidget::focusInEvent(QFocusEvent* event)
{
    ClickableCard::focusInEvent(event);
    changed();
}

void BizTagAreaWidget::focusOutEvent(QFocusEvent* event)
{
    ClickableCard::focusOutEvent(event);
    changed();
}

void BizTagAreaWidget::changeEvent(QEvent* event)
{
    ClickableCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        changed();
}

int BizTagAreaWidget::preferredWidth() const
{
    if (const QCustomerBizTag* tag = firstNamedTag())
        return cardDp(6) + std::min(UiUtils::getTextWidth(tag->tagName, cardTagFont()) + cardDp(8), cardDp(kCardPillMax));
    if (placeholderAllowed())
        return UiUtils::getTextWidth(tr("business"), cardTagFont()) + cardDp(8);
    return 0;
}

QSize BizTagAreaWidget::sizeHint() const
{
    return QSize(preferredWidth(), cardDp(kCardAreaHeight));
}

void BizTagAreaWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(cardTagFont());
    const int radius = cardDp(4);
    if (const QCustomerBizTag* tag = firstNamedTag()) {
        const int nameWidth = UiUtils::getTextWidth(tag->tagName, cardTagFont());
        const int pill = std::min({nameWidth + cardDp(8), cardDp(kCardPillMax), width() - cardDp(6)});
        setToolTip(pill < nameWidth + cardDp(8) ? UiUtils::plainToolTip(tag->tagName) : QString());
        if (pill < 1)
            return;
        QColor outline(QStringLiteral("#8C8C8C"));
        QColor text(QStringLiteral("#333333"));
        if (tag->tagLevel == QLatin1String("1")) {
            outline = QColor(QStringLiteral("#ADC7FC"));
            text = QColor(QStringLiteral("#3768FA"));
        } else if (tag->tagLevel == QLatin1String("2")) {
            outline = QColor(QStringLiteral("#FDB1B3"));
            text = QColor(QStringLiteral("#F33B50"));
        }
        const QRectF box(cardDp(6) + 0.5, 0.5, pill - 1, cardDp(kCardAreaHeight) - 1);
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setPen(text);
        // Cut only when the pill is narrower than the whole name needs.
        const QString shown = pill < nameWidth + cardDp(8)
                                  ? QFontMetrics(cardTagFont()).elidedText(tag->tagName, Qt::ElideRight, pill - cardDp(8))
                                  : tag->tagName;
        painter.drawText(box, Qt::AlignCenter, shown);
        return;
    }
    setToolTip(QString());
    if (!placeholderAllowed())
        return;
    const QString text = tr("business");
    const QRectF box(0.5, 0.5, UiUtils::getTextWidth(text, cardTagFont()) + cardDp(8) - 1, cardDp(17));
    QPen pen(QColor(QStringLiteral("#B0B2B8")), 1, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.drawPath(path);
    painter.setPen(QColor(QStringLiteral("#515357")));
    painter.drawText(box, Qt::AlignCenter, text);
}


// --- The card ------------------------------------------------------------------------------------

ReceptionChatUserWidget::ReceptionChatUserWidget(QWidget* parent)
    : BaseWidget(parent)
{
    setObjectName(QStringLiteral("ReceptionChatUserWidget"));
    initUi();
    adjustForDpi();
}

ReceptionChatUserWidget::~ReceptionChatUserWidget()
{
    delete m_typingTimer;
}

void ReceptionChatUserWidget::initUi()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(cardDp(6), 0, 0, 0);
    layout->setSpacing(cardDp(2));
    auto label = [this](const char* name) {
        auto* created = new Label(this);
        created->setObjectName(QLatin1String(name));
        return created;
    };
    m_nameLabel = label("UserNameLbl");
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setEnableCopy();
    m_tagArea = new BizTagAreaWidget(this);
    m_tagArea->setClickCallback([this] { onBizTagAreaClicked(); });
    m_shopLabel = label("ShopNameLbl");
    m_shopLabel->setAlignment(Qt::AlignCenter);
    m_shopLabel->setEnableCopy();
    m_typingLabel = label("KeyTypingLbl");
    m_typingLabel->setText(tr("(typing...)"));
    m_typingLabel->hide();
    m_entranceLabel = label("EntranceLabel");
    m_entranceLabel->setAlignment(Qt::AlignCenter);
    m_separator = new QFrame(this);
    m_separator->setObjectName(QStringLiteral("FrameSpaceStoreLineZaved"));
    m_separator->hide();
    m_storeLabel = label("StoreNameLabel");
    m_storeLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_tagArea);
    layout->addWidget(m_shopLabel);
    layout->addWidget(m_typingLabel);
    layout->addStretch();
    layout->addWidget(m_entranceLabel);
    layout->addWidget(m_separator);
    layout->addWidget(m_storeLabel);
    m_shopLabel->hide();
    m_entranceLabel->hide();
    m_storeLabel->hide();
}

void ReceptionChatUserWidget::adjustForDpi()
{
    // A label is as tall as the design says or as its font's line, whichever is more: the
    // skin's font has a taller line than the design's heights, which cut the descenders of
    // a name ("g", "p", "y").
    const auto fitLine = [](Label* label, int pixelSize, int height) {
        label->setFont(UiUtils::getDefaultFont(pixelSize, 50));
        label->setFixedHeight(std::max(cardDp(height), label->fontMetrics().height()));
    };
    fitLine(m_nameLabel, 14, 18);
    fitLine(m_shopLabel, 12, 18);
    fitLine(m_typingLabel, 12, 16);
    for (Label* right : {m_entranceLabel, m_storeLabel}) {
        fitLine(right, 12, 16);
        right->setMinimumWidth(cardDp(80));
    }
    m_separator->setFixedSize(cardDp(1), cardDp(10));
    m_tagArea->setFixedHeight(cardDp(kCardAreaHeight));
    relayoutLabels();
}

QSize ReceptionChatUserWidget::sizeHint() const
{
    return QSize(BaseWidget::sizeHint().width(), linesHeight());
}

QSize ReceptionChatUserWidget::minimumSizeHint() const
{
    return QSize(BaseWidget::minimumSizeHint().width(), linesHeight());
}

int ReceptionChatUserWidget::linesHeight() const
{
    int height = m_tagArea->minimumHeight();
    for (const Label* label : {m_nameLabel, m_shopLabel, m_typingLabel, m_entranceLabel, m_storeLabel})
        height = std::max(height, label->minimumHeight());
    return height;
}

int ReceptionChatUserWidget::naturalWidth(const Label* label, const QString& text) const
{
    return text.isEmpty() ? 0 : UiUtils::getTextWidth(UiUtils::boundedText(text), label->font()) + cardDp(2);
}

void ReceptionChatUserWidget::setUserInfo(const QString& displayName, const QString& userName, const QString& shopName)
{
    m_displayName = displayName;
    m_userName = userName;
    m_shopName = shopName;
    m_nameWidth = naturalWidth(m_nameLabel, showsShop() ? m_userName : m_displayName);
    m_shopWidth = showsShop() ? naturalWidth(m_shopLabel, QStringLiteral("@") + m_shopName) : 0;
    hideKeyTyping();
}

void ReceptionChatUserWidget::setEntryInfo(const QString& entrance, const QString& searchTerm)
{
    m_entrance = entrance;
    m_searchTerm = searchTerm;
    m_entranceText = searchTerm.isEmpty() ? entrance : tr("%1-User search term:%2").arg(entrance, searchTerm);
    m_entranceLabel->setToolTip(UiUtils::plainToolTip(m_entranceText));
    m_entranceWidth = naturalWidth(m_entranceLabel, m_entranceText);
    relayoutLabels();
}

void ReceptionChatUserWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_typingLabel->setText(tr("(typing...)"));
        setEntryInfo(m_entrance, m_searchTerm);
    }
    BaseWidget::changeEvent(event);
}

void ReceptionChatUserWidget::setStoreName(const QString& venderId, const QString& shopValue)
{
    m_venderId = venderId;
    m_storeText = shopValue.isEmpty() ? venderId : shopValue;
    m_storeWidth = naturalWidth(m_storeLabel, m_storeText);
    relayoutLabels();
}

void ReceptionChatUserWidget::setTagContext(const QString& sid, const QString& customerPin)
{
    m_sid = sid;
    m_customerPin = customerPin;
    m_skuId.clear();
    m_tagArea->setSid(sid);
    m_tagArea->setHovered(m_hovered);
    relayoutLabels();
}

void ReceptionChatUserWidget::setCustomerBizTags(const QVector<QCustomerBizTag>& tags)
{
    m_tags = tags;
    m_tagArea->setTags(tags);
    relayoutLabels();
}

void ReceptionChatUserWidget::showCustomerTools(bool show)
{
    m_toolsShown = show;
    relayoutLabels();
}

void ReceptionChatUserWidget::showKeyTyping()
{
    if (m_typingTimer && m_typingTimer->isActive())
        return;
    m_typingWidth = naturalWidth(m_typingLabel, m_typingLabel->text());
    m_typingLabel->show();
    relayoutLabels();
    if (!m_typingTimer) {
        m_typingTimer = new QTimer;
        m_typingTimer->setSingleShot(true);
        connect(m_typingTimer, &QTimer::timeout, this, &ReceptionChatUserWidget::hideKeyTyping);
    }
    m_typingTimer->start(kCardTypingMs);
}

void ReceptionChatUserWidget::hideKeyTyping()
{
    if (m_typingTimer) {
        m_typingTimer->stop();
        m_typingTimer->deleteLater();
        m_typingTimer = nullptr;
    }
    m_typingLabel->hide();
    m_typingWidth = 0;
    relayoutLabels();
}

void ReceptionChatUserWidget::clearInfo()
{
    m_tags.clear();
    m_sid.clear();
    m_customerPin.clear();
    m_skuId.clear();
    disconnect(m_popupConnection);
    m_tagArea->setTags({});
    m_tagArea->setSid(QString());
    m_tagArea->setHovered(false);
    relayoutLabels();
}

void ReceptionChatUserWidget::enterEvent(QEvent* event)
{
    BaseWidget::enterEvent(event);
    m_hovered = true;
    m_tagArea->setHovered(true);
    relayoutLabels();
}

void ReceptionChatUserWidget::leaveEvent(QEvent* event)
{
    BaseWidget::leaveEvent(event);
    m_hovered = false;
    m_tagArea->setHovered(false);
    relayoutLabels();
}

void ReceptionChatUserWidget::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
    relayoutLabels();
}

// Widths by rule: all natural when they fit; else the right side (entrance and store)
// and the left side (name, shop, typing) share the room, each side's texts elided.
void ReceptionChatUserWidget::relayoutLabels()
{
    int available = width() - cardDp(20);
    if (m_tagArea->hasNamedTag())
        available -= m_tagArea->preferredWidth();
    const int n = m_nameWidth;
    const int s = m_shopWidth;
    const int k = m_typingWidth;
    const int e = m_entranceWidth;
    const int t = m_storeWidth;
    int name = n, shop = s, entrance = e, store = t;
    if (n + s + k + e + t > available) {
        const int half = available / 2;
        int right = half;
        int left = half;
        if (n + s + k < half) {
            right = available - n - s - k;
        } else if (e + t < half) {
            right = e + t + cardDp(4);
            left = available - right;
        }
        // The entrance keeps its width whenever both right-hand texts fit.
        entrance = e + t <= right ? e : std::min(e, right / 2);
        store = right - entrance;
        const int room = left - k - cardDp(2);
        if (n + s > room) {
            const int least = cardDp(30);
            name = n > room ? least : std::max(room - s, least);
            shop = room - name;
        }
    }
    const QString shownName = showsShop() ? m_userName : m_displayName;
    applyWidth(m_nameLabel, shownName, name, !shownName.isEmpty());
    applyWidth(m_shopLabel, showsShop() ? QStringLiteral("@") + m_shopName : QString(), shop, showsShop());
    if (m_typingLabel->isVisible())
        m_typingLabel->setFixedWidth(std::max(0, k));
    applyWidth(m_entranceLabel, m_entranceText, entrance, m_toolsShown && !m_entranceText.isEmpty());
    applyWidth(m_storeLabel, m_storeText, store, m_toolsShown && !m_storeText.isEmpty());
    m_separator->setVisible(m_toolsShown && m_entranceLabel->isVisibleTo(this) && m_storeLabel->isVisibleTo(this)
                            && entrance >= 1 && store >= 1);
}

void ReceptionChatUserWidget::applyWidth(Label* label, const QString& text, int width, bool visible)
{
    width = std::max(0, width);
    // Eliding shapes the whole text, and a session switch lays the card out several times:
    // a label is cut again only when its text, its room or its font changed.
    const QString laidOut = QString::number(width) + QLatin1Char('/') + label->font().key() + QLatin1Char('/') + text;
    if (label->property("laidOut").toString() != laidOut) {
        label->setMinimumWidth(0);
        label->setFixedWidth(width);
        const QString shown = QFontMetrics(label->font()).elidedText(UiUtils::boundedText(text), Qt::ElideRight, width);
        label->setText(shown);
        label->setToolTip(UiUtils::plainToolTip(text));
        // An agent by keys sees no tool tip: a reader says what the label shows cut.
        label->setAccessibleName(shown == text ? QString() : UiUtils::boundedText(text));
        label->setProperty("laidOut", laidOut);
    }
    label->setVisible(visible);
}

void ReceptionChatUserWidget::onBizTagAreaClicked()
{
    if (m_sid.isEmpty() || !cardTagsAllowed())
        return;
    BizTagWidget::showBizTagWidget(m_sid, m_customerPin, m_tags, m_skuId, m_venderId, m_tagArea);
    disconnect(m_popupConnection);
    if (BizTagWidget* popup = BizTagWidget::instance()) {
        m_popupConnection = connect(popup, &BizTagWidget::sigBizTagChanged, this,
                                    [this](const QString& sid, const QCustomerBizTags& tags) {
                                        if (sid != m_sid)
                                            return;
                                        m_tags = tags;
                                        m_tagArea->setTags(tags);
                                        relayoutLabels();
                                    });
    }
}

} // namespace vorq
