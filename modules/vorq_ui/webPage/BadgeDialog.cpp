/*
 * Offers a badge on a card over the owner window and records the answer. showBadgeDialog()
 * replaces the card on display, and ShownCard holds the current one. The buttons and the static
 * close lead to closeBadge(), which releases the card from ShownCard, saves the choice in the wear
 * form and closes the window. The destructor covers a card that goes away without closeBadge();
 * whether ShownCard still holds the card tells the two cases apart, so a card records its answer
 * once. An event filter on the owner moves, shows and hides the card with it.
 */
#include "BadgeDialog.h"

#include "vorq_base/ImageUtils.h"
#include "vorq_base/Logger.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/AnimatedPicture.h"
#include "vorq_ui_base/AvatarImageCache.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/CommonDialogs.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SingleDialog.h"
#include "vorq_ui_base/UiUtils.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vorq {

namespace {

using ShownCard = SingleDialog<BadgeDialog>;

// ImageUtils' kind of a GIF file.
const int kGifImage = 4;

// Gives the top-left corner that puts a box of this size on the owner's centre: a centre of (960,
// 540) and a size of 385 x 544 give (768, 268). A child widget's centre is mapped to global
// coordinates, as the card is a window of its own.
QPoint centredOver(const QWidget* owner, const QSize& size)
{
    // A window's own geometry: its platform window may still stand where it was hidden.
    const QPoint centre = owner->isWindow() ? owner->geometry().center() : owner->mapToGlobal(owner->rect().center());
    return QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
}

} // namespace

void BadgeDialog::showBadgeDialog(bool wear, const QString& badgeName, const QString& tip, const QString& picturePath,
                                  const QString& title, const QString& subtitle, QWidget* owner)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (!core || !owner)
        return;
    // A badge is offered to be worn once.
    if (wear && badgeName == core->badgeName())
        return;
    core->setBadgeName(badgeName);
    // An unanswered card gives way to the new one, and in the wear form counts as declined under
    // its own m_badgeName. This goes before hold(), because closeBadge() acts only on the card
    // ShownCard still holds.
    if (BadgeDialog* shown = ShownCard::current())
        shown->closeBadge(false, false);
    auto* card = new BadgeDialog(wear, badgeName, tip, picturePath, title, subtitle, owner);
    ShownCard::hold(card);
    // closeBadge() ends in close(), which with this attribute also deletes the card.
    card->setAttribute(Qt::WA_DeleteOnClose);
    // A hidden main window shows the card when it comes back.
    if (owner->isVisible())
        card->show();
    if (wear)
        VORQCore::epPoint("badge_getWindow_expose", std::string(), std::string());
}

void BadgeDialog::closeBadgeDialog()
{
    if (BadgeDialog* shown = ShownCard::current())
        shown->closeBadge(false, false);
}

bool BadgeDialog::hasBadgeDialog()
{
    return ShownCard::current() != nullptr;
}

BadgeDialog* BadgeDialog::current()
{
    return ShownCard::current();
}

BadgeDialog::BadgeDialog(bool wear, const QString& badgeName, const QString& tip, const QString& picturePath,
                         const QString& title, const QString& subtitle, QWidget* owner)
    : BaseWidget(owner)
    , m_wear(wear)
    , m_badgeName(badgeName)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("BadgeDialog"));
    // Changing window flags hides a widget, so this is done before the card is first shown.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    BorderUtils::takeTranslucency(this);
    // The size comes first: the background is rendered to width() and height(), and the centring
    // uses size().
    setFixedSize(DpiTool::scaleDefault(QSize(385, 544)));
    ImageUtils::readImage(QStringLiteral(":/svg/guide/badge_bg.svg"), width(), height(), m_background);
    if (m_owner) {
        m_owner->installEventFilter(this);
        move(centredOver(m_owner, size()));
    }
    initUi(tip, picturePath, title, subtitle);
    connect(m_closeButton, &QPushButton::clicked, this, &BadgeDialog::slotClose);
    connect(m_mainButton, &QPushButton::clicked, this, &BadgeDialog::slotWear);
}

BadgeDialog::~BadgeDialog()
{
    // closeBadge() has already released the card and saved the answer; saving again here would
    // turn a worn badge into a declined one.
    if (ShownCard::current() != this)
        return;
    // Destroyed with its owner, without a choice: the badge counts as declined.
    ShownCard::take();
    if (m_wear) {
        VORQCore::epPoint("badgeClose_click", std::string(), std::string());
        saveWearFlag(false, false);
    }
}

void BadgeDialog::initUi(const QString& tip, const QString& picturePath, const QString& title,
                         const QString& subtitle)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(DpiTool::scaleDefault(15), DpiTool::scaleDefault(15), DpiTool::scaleDefault(15),
                               DpiTool::scaleDefault(5));
    layout->setSpacing(0);

    m_closeButton = new PushButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeBtn"));
    Accessibility::nameTranslated(m_closeButton, staticMetaObject.className(), QT_TR_NOOP("Close"));
    m_closeButton->setFixedSize(DpiTool::scaleDefault(QSize(24, 24)));
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_closeButton->setIcon(QIcon(QStringLiteral(":/svg/base/close.svg")));
    m_closeButton->setIconSize(DpiTool::scaleDefault(QSize(16, 16)));
    layout->addWidget(m_closeButton, 0, Qt::AlignRight);

    m_tipLabel = new QLabel(this);
    // A QLabel on its default format renders text that looks like HTML as rich text, so the texts
    // passed in are set as plain text.
    UiUtils::setPlainText(m_tipLabel, tip);
    m_tipLabel->setObjectName(QStringLiteral("tipLabel"));
    m_tipLabel->setFixedHeight(DpiTool::scaleDefault(32));
    m_tipLabel->setFont(UiUtils::getDefaultFont(14));
    m_tipLabel->setAlignment(Qt::AlignCenter);
    // Half the fixed height less one gives the pill shape: 32 px makes a radius of 15. The height
    // has to be fixed before this line.
    m_tipLabel->setStyleSheet(
        QStringLiteral("background-color:qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #FAE3C6,stop:1 #FFFFFF);"
                       "border-radius:%1px;padding:2px 20px;color:#934500;font-weight:500;")
            .arg(m_tipLabel->height() / 2 - 1));
    layout->addWidget(m_tipLabel, 0, Qt::AlignHCenter);

    layout->addSpacing(DpiTool::scaleDefault(10));
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setObjectName(QStringLiteral("pictureLabel"));
    m_pictureLabel->setFixedSize(DpiTool::scaleDefault(QSize(347, 226)));
    m_pictureLabel->setStyleSheet(QStringLiteral("background:transparent;"));
    // The picture comes from the server: read, and an animation played, off the main thread
    // at the label's size; the label stretches a smaller one over its place.
    m_pictureLabel->setScaledContents(true);
    const qreal density = m_pictureLabel->devicePixelRatioF();
    const ImageAttribute attribute = ImageUtils::imageAttribute(picturePath.toStdString());
    if (attribute.imageType == kGifImage) {
        auto* animation = new AnimatedPicture(m_pictureLabel);
        QLabel* label = m_pictureLabel;
        // Frames are in device pixels: at density 2 a 347 x 226 label asks for 694 x 452, and the
        // ratio set on the pixmap brings it back to the label's logical size.
        animation->setObserver({[label, density](const QImage& frame) {
                                    QPixmap shown = QPixmap::fromImage(frame);
                                    shown.setDevicePixelRatio(density);
                                    label->setPixmap(shown);
                                },
                                [] { LOG_WARN("badge picture is not a valid animation"); }});
        animation->play(picturePath, (QSizeF(m_pictureLabel->size()) * density).toSize());
    } else {
        QLabel* label = m_pictureLabel;
        // One handler for both ways a picture arrives: the value scaledPicture() returns at once,
        // and the callback passed to it. A null pixmap that is not refused leaves the label as it
        // is.
        const auto take = [label](const ScaledPicture& picture) {
            if (picture.refused)
                LOG_WARN("badge picture could not be read");
            else if (!picture.pixmap.isNull())
                label->setPixmap(picture.pixmap);
        };
        take(AvatarImageCache::shareCache()->scaledPicture(picturePath, m_pictureLabel->size(), density,
                                                            m_pictureLabel, take));
    }
    layout->addWidget(m_pictureLabel, 0, Qt::AlignHCenter);

    layout->addSpacing(DpiTool::scaleDefault(10));
    m_titleLabel = new QLabel(this);
    UiUtils::setPlainText(m_titleLabel, title);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setStyleSheet(QStringLiteral("color:#5e2222;font-weight:bold;"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setFont(UiUtils::getDefaultFont(28));
    layout->addWidget(m_titleLabel, 0, Qt::AlignHCenter);

    layout->addSpacing(DpiTool::scaleDefault(12));
    m_subtitleLabel = new QLabel(this);
    UiUtils::setPlainText(m_subtitleLabel, subtitle);
    m_subtitleLabel->setObjectName(QStringLiteral("subtitleLabel"));
    m_subtitleLabel->setStyleSheet(QStringLiteral("color:#555;"));
    m_subtitleLabel->setAlignment(Qt::AlignCenter);
    m_subtitleLabel->setFont(UiUtils::getDefaultFont(18));
    layout->addWidget(m_subtitleLabel, 0, Qt::AlignHCenter);

    layout->addSpacing(DpiTool::scaleDefault(40));
    m_mainButton = new PushButton(m_wear ? tr("wear") : tr("accept"), this);
    m_mainButton->setObjectName(QStringLiteral("badgeMainBtn"));
    m_mainButton->setFixedSize(DpiTool::scaleDefault(QSize(110, 42)));
    m_mainButton->setStyleSheet(
        QStringLiteral("QPushButton{background:#222;border-radius:4px;color:#fff;}QPushButton:hover{background:#222;}"));
    m_mainButton->setFont(UiUtils::getDefaultFont(18));
    layout->addWidget(m_mainButton, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void BadgeDialog::paintEvent(QPaintEvent* event)
{
    BaseWidget::paintEvent(event);
    if (m_background.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, m_background);
}

// Keeps the card with its owner. A card created while the owner was hidden is first shown here, on
// the owner's Show event, after it has been centred again. The events are watched, not consumed:
// each goes on to the base class.
bool BadgeDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
        switch (event->type()) {
        case QEvent::Move:
            updatePosition();
            break;
        case QEvent::Show:
            updatePosition();
            show();
            break;
        case QEvent::Hide:
        case QEvent::Close:
            hide();
            break;
        default:
            break;
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

void BadgeDialog::updatePosition()
{
    if (m_owner)
        move(centredOver(m_owner, size()));
}

// The accept form closes at once. The wear form asks first: open() returns immediately, so the
// answer arrives through sigConfirm, and cancelling leaves the card up with nothing saved. The
// card is the connection's context, so a confirm after the card is gone calls nothing.
void BadgeDialog::slotClose()
{
    if (!m_wear) {
        closeBadge(false, true);
        return;
    }
    auto* confirm = new CommonTipDialog(ConfirmCancelButtons, this);
    confirm->setObjectName(QStringLiteral("badgeDeclineConfirm"));
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->setTipInfo(tr("After closing, it cannot be worn again. Are you sure not to wear the badge?"));
    connect(confirm, &CommonTipDialog::sigConfirm, this, [this] { closeBadge(false, true); });
    confirm->open();
}

void BadgeDialog::slotWear()
{
    closeBadge(true, true);
}

// The one path for an answer. A second call, such as a click on a card already closing, finds that
// ShownCard no longer holds it and does nothing. The release comes before close() so that the
// destructor does not record a decline on top of the answer.
void BadgeDialog::closeBadge(bool got, bool byUser)
{
    if (ShownCard::current() != this)
        return;
    ShownCard::take();
    if (m_wear) {
        saveWearFlag(got, byUser);
        VORQCore::epPoint(got ? "badgeGet_click" : "badgeClose_click", std::string(), std::string());
    }
    close();
}

// Saves nothing without a core, a badge name or the wear form; the choice is stored as 1 for worn,
// 0 for declined.
void BadgeDialog::saveWearFlag(bool got, bool byUser)
{
    std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    if (core && !m_badgeName.isEmpty() && m_wear)
        core->saveBadgeWearFlag(m_badgeName, got ? 1 : 0, byUser);
}

} // namespace vorq
