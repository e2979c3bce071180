#pragma once

#include "BaseWidget.h"
#include "DpiAdapterManager.h"
#include "vorq_ui_base_export.h"

#include <QPixmap>
#include <QSize>

#include <memory>

namespace vorq {

class ClickableCard;
class Label;
class PushButton;
struct AvatarImageObserver;

// A person's round avatar from the shared avatar cache (grey when offline, the blacklisted
// picture when so marked), with an optional badge frame over it, a presence button
// ("statusSwitchButton") in the bottom-right corner, an optional application icon at the
// bottom centre and an optional mobile-presence icon. While the avatar file is read the
// widget waits in the cache; destroying it takes it out. Once something listens to
// sigHeadClicked the avatar is a control: a card over it (ClickableCard, "HeadButton")
// takes Tab and reports a click, Space or Return.
class VORQ_UI_BASE_EXPORT UserHeadWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit UserHeadWidget(QWidget* parent = nullptr);
    ~UserHeadWidget() override;

    void init();
    // A plain avatar of the design size, without a frame.
    void setHeadSize(const QSize& size);
    // An avatar of the side inside a frame of the larger side (32 and 42 for a badge).
    void setHeadSize(int avatarSide, int frameSide);
    // A path that does not exist shows the merchant's or a default avatar; the same path
    // again repaints only through forceUpdateLogo.
    void updateLogo(const QString& path, const QString& appId);
    void forceUpdateLogo(const QString& path, const QString& appId);
    QString getLogoUrl() const;
    void resetUI(const QString& appId);
    void setGray(bool gray);
    void setBlack(bool black);
    void setHeadStatus(const QString& imagePath);
    void showStatus(bool show);
    // Moves the caller's button to the bottom-right corner.
    void setBtnPosition(QWidget* button);
    // Moves the caller's widget to the bottom centre (it is not re-parented).
    void setStatusWidget(QWidget* widget);
    // The badge frame, read off the main thread at the frame's size (it shows once read); an
    // unreadable file removes the frame.
    void showBadge(const QString& imagePath);
    // Read alike at the icon's size; an unreadable file hides the icon, an empty path
    // before any icon makes none.
    void showAppIcon(const QString& imagePath);
    // Presence 1, 3 or 6 of the phone; status 6 hides the icon.
    void showMobileStatus(int status, int mobileStatus, const QString& toolTip);
    // What a reader calls the avatar where it is a control ("Avatar" unless set).
    void setClickName(const QString& name);
    void adjustForDpi() override;

signals:
    void sigHeadClicked(const QString& headPath);
    void sigStatusClicked();

private slots:
    void slotStatusBtnClicked();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    // The card's name follows the interface language.
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setLogo(const QString& path, const QString& appId, bool force);
    void refreshHeadImage(const QString& path);
    void repaintHead();
    void updateHeadSize();
    void initForDpi();
    void initStatusSwitchButton();
    void moveToCorner(QWidget* widget);
    void takeBadge(const QString& path, const QPixmap& pixmap);
    void takeAppIcon(const QString& path, const QPixmap& pixmap, bool refused);

    QSize m_headSize{32, 32};
    QSize m_statusSize{16, 16};
    PushButton* m_statusButton = nullptr;
    Label* m_appIcon = nullptr;
    QString m_defaultStatusImage;
    QString m_statusImage;
    std::unique_ptr<AvatarImageObserver> m_observer;
    QPixmap m_head;
    QPixmap m_frameImage;
    QString m_badgePath;
    QString m_appIconPath;
    int m_frameSide = 0;
    Label* m_mobileStatus = nullptr;
    ClickableCard* m_clicker = nullptr;
    QString m_clickName;
};

} // namespace vorq
