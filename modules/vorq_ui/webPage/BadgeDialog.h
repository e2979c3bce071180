#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_export.h"

#include <QPixmap>

class QLabel;

namespace vorq {

class PushButton;

// The card that offers the agent a badge, centred over the main window and hidden with
// it. In the wear form the agent wears the badge or declines it (after confirming, as a
// declined badge cannot be worn later) and the choice is saved; in the accept form the
// card only informs. At most one card exists.
class VORQ_UI_EXPORT BadgeDialog : public BaseWidget
{
    Q_OBJECT
public:
    static void showBadgeDialog(bool wear, const QString& badgeName, const QString& tip, const QString& picturePath,
                                const QString& title, const QString& subtitle, QWidget* owner);
    // Closes a shown card as declined, without the agent (the application quits).
    static void closeBadgeDialog();
    static bool hasBadgeDialog();
    // The shown card, or null.
    static BadgeDialog* current();

    BadgeDialog(bool wear, const QString& badgeName, const QString& tip, const QString& picturePath,
                const QString& title, const QString& subtitle, QWidget* owner);
    ~BadgeDialog() override;

    bool isWearForm() const { return m_wear; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void slotClose();
    void slotWear();

private:
    void initUi(const QString& tip, const QString& picturePath, const QString& title, const QString& subtitle);
    // By user: the agent chose, and the waiter refreshes the badge it shows.
    void closeBadge(bool got, bool byUser);
    void saveWearFlag(bool got, bool byUser);
    void updatePosition();

    bool m_wear = false;
    QString m_badgeName;
    QWidget* m_owner = nullptr;
    QLabel* m_tipLabel = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_subtitleLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    PushButton* m_mainButton = nullptr;
    QPixmap m_background;
};

} // namespace vorq
