/*
 * Shows an avatar and the small pictures around it, all sized through DpiTool. The setters store
 * the path, application id and colour flags in m_observer; repaintHead passes that to the shared
 * cache, keeps the returned pixmap in m_head and schedules a paint. When the cache calls back with
 * a path, refreshHeadImage takes the same way again. Badge and application icon come through
 * scaledPicture, and an answer counts only while its path is still the wanted one. Children are
 * placed by the widget's width and height, so its size must be settled before they are moved.
 */
#include "UserHeadWidget.h"

#include "Accessibility.h"
#include "AvatarImageCache.h"
#include "ClickableCard.h"
#include "DpiTool.h"
#include "Label.h"
#include "PushButton.h"

#include "vorq_base/FileUtils.h"

#include <QEvent>
#include <QMetaMethod>
#include <QPainter>

namespace vorq {

namespace {

const char* const kDefaultStatus = ":/svg/userState/user_state_suspend.svg";

// A path as a style-sheet url: quoted, so that no character of it ends the declaration.
QString styleUrl(const QString& path)
{
    QString quoted = path;
    // Backslashes go first: doubled after the quotes, they would also double the one just put
    // before a quote, and that quote would end the string.
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return "\"" + quoted + "\"";
}

// The program's own pictures (resources), fitted in size.
QPixmap resourcePicture(const char* path, const QSize& size)
{
    const QPixmap pixmap(QString::fromLatin1(path));
    // With the ratio kept, the result may be smaller than the size in one direction. A null pixmap
    // goes back as it is, for the caller to test.
    return pixmap.isNull() ? pixmap : pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

UserHeadWidget::UserHeadWidget(QWidget* parent)
    : BaseWidget(parent)
    , m_defaultStatusImage(kDefaultStatus)
    , m_statusImage(kDefaultStatus)
    , m_observer(std::make_unique<AvatarImageObserver>())
{
    setMouseTracking(true);
    // The size comes before the button, which is placed by width() and height(). No avatar is
    // requested yet: m_head stays null until a setter reaches repaintHead.
    updateHeadSize();
    initStatusSwitchButton();
}

// The cache works with the raw pointer that repaintHead gives it, and the callback captures this.
// The members are destroyed after this body, so the observer is still alive while it is taken out.
UserHeadWidget::~UserHeadWidget()
{
    // No read that finishes later may reach this widget.
    AvatarImageCache::shareCache()->removeObserver(m_observer.get());
}

// May be called again on a built widget: the button is made once, but it is shown again and its
// picture goes back to the default.
void UserHeadWidget::init()
{
    setMouseTracking(true);
    updateHeadSize();
    initStatusSwitchButton();
}

void UserHeadWidget::setHeadSize(const QSize& size)
{
    m_headSize = size;
    // Zero selects the plain branch in updateHeadSize and paintEvent; a badge already read is kept
    // but not drawn.
    m_frameSide = 0;
    initForDpi();
}

void UserHeadWidget::setHeadSize(int avatarSide, int frameSide)
{
    m_headSize = QSize(avatarSide, avatarSide);
    m_frameSide = frameSide;
    initForDpi();
}

void UserHeadWidget::updateLogo(const QString& path, const QString& appId)
{
    setLogo(path, appId, false);
}

void UserHeadWidget::forceUpdateLogo(const QString& path, const QString& appId)
{
    setLogo(path, appId, true);
}

void UserHeadWidget::setLogo(const QString& path, const QString& appId, bool force)
{
    m_observer->appId = appId;
    // The path is compared only after the file was found, so an empty or missing one clears
    // avatarPath and repaints on each call, now by appId alone.
    if (!path.isEmpty() && FileUtils::fileExists(path)) {
        if (path == m_observer->avatarPath && !force)
            return;
        m_observer->avatarPath = path;
    } else {
        m_observer->avatarPath.clear();
    }
    repaintHead();
}

QString UserHeadWidget::getLogoUrl() const
{
    return m_observer ? m_observer->avatarPath : QString();
}

void UserHeadWidget::resetUI(const QString& appId)
{
    m_observer->appId = appId;
    m_observer->avatarPath.clear();
    repaintHead();
    m_statusImage = m_defaultStatusImage;
    if (m_statusButton)
        moveToCorner(m_statusButton);
}

void UserHeadWidget::setGray(bool gray)
{
    if (gray == m_observer->gray)
        return;
    // The flag travels to the cache inside the observer, so a change needs a new pixmap and not
    // just another paint.
    m_observer->gray = gray;
    repaintHead();
}

void UserHeadWidget::setBlack(bool black)
{
    if (black == m_observer->black)
        return;
    m_observer->black = black;
    repaintHead();
}

void UserHeadWidget::setHeadStatus(const QString& imagePath)
{
    // Kept even without a button, because initForDpi applies the picture again after a change of
    // size.
    m_statusImage = imagePath;
    if (!m_statusButton)
        return;
    m_statusButton->setStyleSheet("border-style:none;image:url(" + styleUrl(imagePath) + ");");
}

void UserHeadWidget::showStatus(bool show)
{
    if (m_statusButton)
        m_statusButton->setVisible(show);
}

void UserHeadWidget::setBtnPosition(QWidget* button)
{
    if (button)
        moveToCorner(button);
}

// move() counts from the moved widget's own parent, so the place is right only for a child of this
// widget or one sharing its origin. A width of 42 and a child of 20 give x = 21 - 10 = 11.
void UserHeadWidget::setStatusWidget(QWidget* widget)
{
    if (widget)
        widget->move(width() / 2 - widget->width() / 2, height() - widget->height());
}

void UserHeadWidget::showBadge(const QString& imagePath)
{
    // Set before the request, as takeBadge compares with it even for the immediate answer.
    m_badgePath = imagePath;
    const QSize frame = DpiTool::scaleDefault(QSize(42, 42));
    const auto take = [this, imagePath](const ScaledPicture& picture) { takeBadge(imagePath, picture.pixmap); };
    // The same function takes the answer at hand and is passed on for a later one. An empty first
    // answer clears the previous frame until the new one is read.
    take(AvatarImageCache::shareCache()->scaledPicture(imagePath, frame, devicePixelRatioF(), this, take));
}

void UserHeadWidget::takeBadge(const QString& path, const QPixmap& pixmap)
{
    // After a request for A and then one for B, a late answer for A stops here and cannot replace
    // B.
    if (path != m_badgePath)
        return;
    m_frameImage = pixmap;
    repaintHead();
}

void UserHeadWidget::showAppIcon(const QString& imagePath)
{
    // Only the first call can stop on an empty path; once the label exists, an empty path goes to
    // the cache as well, and its answer decides.
    if (!m_appIcon) {
        if (imagePath.isEmpty())
            return;
        m_appIcon = new Label(this);
        m_appIcon->setObjectName("HeadAppIcon");
        m_appIcon->setFixedSize(DpiTool::scaleDefault(QSize(34, 14)));
    }
    m_appIconPath = imagePath;
    const auto take = [this, imagePath](const ScaledPicture& picture) {
        takeAppIcon(imagePath, picture.pixmap, picture.refused);
    };
    take(AvatarImageCache::shareCache()->scaledPicture(imagePath, m_appIcon->size(), devicePixelRatioF(), this,
                                                        take));
}

void UserHeadWidget::takeAppIcon(const QString& path, const QPixmap& pixmap, bool refused)
{
    if (path != m_appIconPath)
        return;
    // Tested before the null pixmap: a refusal without a picture would otherwise count as still
    // being read, and the previous icon would stay.
    if (refused) {
        m_appIcon->hide();
        return;
    }
    if (pixmap.isNull())
        return; // still being read
    m_appIcon->setPixmap(pixmap);
    m_appIcon->move((width() - m_appIcon->width()) / 2, height() - m_appIcon->height());
    m_appIcon->show();
    // The presence button stays reachable above the icon.
    if (m_statusButton)
        m_statusButton->raise();
}

void UserHeadWidget::showMobileStatus(int status, int mobileStatus, const QString& toolTip)
{
    if (!m_mobileStatus) {
        if (status == 6 || mobileStatus == 0)
            return;
        m_mobileStatus = new Label(this);
        m_mobileStatus->setObjectName("HeadMobileStatus");
    }
    if (status == 6) {
        m_mobileStatus->hide();
        return;
    }
    // A value without a picture, 0 or 2 for instance, gives nullptr, then a null pixmap, and hides
    // the label.
    const char* image = mobileStatus == 1   ? ":/svg/userState/mobile_online.svg"
                        : mobileStatus == 3 ? ":/svg/userState/mobile_suspend.svg"
                        : mobileStatus == 6 ? ":/svg/userState/mobile_offline.svg"
                                            : nullptr;
    // Comes before the picture is loaded, which is fitted to the label's size.
    m_mobileStatus->setFixedSize(DpiTool::scaleDefault(QSize(12, 14)));
    const QPixmap icon = image ? resourcePicture(image, m_mobileStatus->size()) : QPixmap();
    if (icon.isNull()) {
        m_mobileStatus->hide();
        return;
    }
    m_mobileStatus->setPixmap(icon);
    m_mobileStatus->move(width() - m_mobileStatus->width() - DpiTool::scaleDefault(5),
                         height() - m_mobileStatus->height());
    m_mobileStatus->show();
    m_mobileStatus->setToolTip(toolTip);
}

void UserHeadWidget::adjustForDpi()
{
    initForDpi();
}

void UserHeadWidget::slotStatusBtnClicked()
{
    emit sigStatusClicked();
}

// Qt calls this on each connection to a signal of this object, in the connecting thread. The first
// one to sigHeadClicked creates a widget, so it must be made in the interface thread.
void UserHeadWidget::connectNotify(const QMetaMethod& signal)
{
    BaseWidget::connectNotify(signal);
    if (m_clicker || signal != QMetaMethod::fromSignal(&UserHeadWidget::sigHeadClicked))
        return;
    m_clicker = new ClickableCard(this);
    m_clicker->setObjectName("HeadButton");
    m_clicker->setAccessibleName(m_clickName.isEmpty() ? tr("Avatar") : m_clickName);
    m_clicker->setGeometry(rect());
    // Under the presence button and the icons, which answer the pointer themselves.
    m_clicker->lower();
    m_clicker->show();
    // The path is read at the click, so the listener gets the present one and not that of the time
    // of connecting.
    connect(m_clicker, &QAbstractButton::clicked, this, [this] { emit sigHeadClicked(m_observer->avatarPath); });
}

void UserHeadWidget::changeEvent(QEvent* event)
{
    BaseWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_clicker && m_clickName.isEmpty())
        m_clicker->setAccessibleName(tr("Avatar"));
}

void UserHeadWidget::setClickName(const QString& name)
{
    // Remembered for a card that connectNotify may create later.
    m_clickName = name;
    if (m_clicker)
        m_clicker->setAccessibleName(name);
}

void UserHeadWidget::resizeEvent(QResizeEvent* event)
{
    BaseWidget::resizeEvent(event);
    if (m_clicker)
        m_clicker->setGeometry(rect());
}

void UserHeadWidget::paintEvent(QPaintEvent* event)
{
    BaseWidget::paintEvent(event);
    QPainter painter(this);
    if (m_frameSide <= 0) {
        painter.drawPixmap(0, 0, m_head);
        return;
    }
    // An avatar of 32 in a frame of 42 is inset by (42 - 32) / 2 = 5 at scale 1, the same across
    // and down because this mode is square.
    const int inset = (width() - DpiTool::scaleDefault(m_headSize).width()) / 2;
    painter.drawPixmap(inset, inset, m_head);
    if (!m_frameImage.isNull()) {
        // The frame fills the widget's frame side whatever the size the file had.
        const QSize own = m_frameImage.size() / m_frameImage.devicePixelRatio();
        // The own size is in logical units: 84 pixels at ratio 2 count as 42. A picture of 84 by
        // 42 units is drawn 42 by 21 from the top left corner.
        painter.drawPixmap(QRect(QPoint(0, 0), own.scaled(DpiTool::scaleDefault(QSize(42, 42)), Qt::KeepAspectRatio)),
                           m_frameImage);
    }
}

void UserHeadWidget::refreshHeadImage(const QString& path)
{
    // The avatar may have changed during the read; a notice for another path is dropped.
    if (path == m_observer->avatarPath)
        repaintHead();
}

void UserHeadWidget::repaintHead()
{
    // Set before the observer first reaches the cache, so that a read started by roundPixmap can
    // report back.
    if (!m_observer->callback)
        m_observer->callback = [this](const QString& path) { refreshHeadImage(path); };
    const QSize size = DpiTool::scaleDefault(m_headSize);
    m_observer->width = size.width();
    m_observer->height = size.height();
    m_head = AvatarImageCache::shareCache()->roundPixmap(m_observer.get());
    // Painted with the next frame: a synchronous repaint composes the whole window.
    update();
}

void UserHeadWidget::updateHeadSize()
{
    setFixedSize(m_frameSide > 0 ? DpiTool::scaleDefault(QSize(m_frameSide, m_frameSide))
                                 : DpiTool::scaleDefault(m_headSize));
}

void UserHeadWidget::initForDpi()
{
    // The new size comes first, as the button below is moved to a corner computed from it.
    updateHeadSize();
    // The avatar shown is of the old size.
    if (!m_head.isNull())
        repaintHead();
    if (!m_statusButton)
        return;
    m_statusButton->setFixedSize(DpiTool::scaleDefault(m_statusSize));
    moveToCorner(m_statusButton);
    setHeadStatus(m_statusImage);
}

void UserHeadWidget::initStatusSwitchButton()
{
    if (!m_statusButton) {
        m_statusButton = new PushButton(this);
        connect(m_statusButton, &QPushButton::clicked, this, &UserHeadWidget::slotStatusBtnClicked);
    }
    m_statusButton->setCursor(Qt::ArrowCursor);
    m_statusButton->setObjectName("statusSwitchButton");
    // QT_TR_NOOP only marks the text for the translation tools; the class name passed along is the
    // context it is filed under.
    Accessibility::nameTranslated(m_statusButton, staticMetaObject.className(), QT_TR_NOOP("Choose the presence"));
    setHeadStatus(m_defaultStatusImage);
    m_statusButton->show();
    // The size must be fixed before the move, which subtracts it.
    m_statusButton->setFixedSize(DpiTool::scaleDefault(m_statusSize));
    moveToCorner(m_statusButton);
}

void UserHeadWidget::moveToCorner(QWidget* widget)
{
    // A head of 32 and a button of 16 give (16, 16).
    widget->move(width() - widget->width(), height() - widget->height());
}

} // namespace vorq
