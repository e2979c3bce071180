#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QRect>

#include <vector>

class QSessionInfo;
class QTimer;

namespace vorq {

class TreeWidget;

// The unread sessions, opened from the tray icon: a row per session, "Ignore All" and
// "View All". A hover card beside the icon, never over it (a right click there still meets
// the icon and its menu): closed at the first tick that finds the cursor on neither.
// At most one open; deleted when it closes.
class VORQ_UI_EXPORT TrayMessageListDialog : public DialogBase
{
    Q_OBJECT
public:
    // Rows shown without scrolling.
    static constexpr int kRowsWithoutScrolling = 5;

    // `icon` is the tray icon on the screen, empty when the tray does not tell.
    static TrayMessageListDialog* showMessageList(const QString& title, const std::vector<QSessionInfo*>& sessions,
                                                  QWidget* parent, const QRect& icon = QRect());
    static void closeMessageList();

    TreeWidget* tree() const { return m_tree; }

signals:
    // 1 "Ignore All", 2 "View All".
    void sigConfirm(int choice);
    void sigSessionClicked(int sessionType, QString sessionID);

public slots:
    void slotCheckHover();

private slots:
    void slotSessionClicked(int sessionType, const QString& sessionID);
    void slotIgnoreAll();
    void slotViewAll();

private:
    TrayMessageListDialog(const QString& title, QWidget* parent);
    void initUi(const QString& title);
    void setSessions(const std::vector<QSessionInfo*>& sessions);
    // At the screen's bottom right corner, moved beside the icon when it would cover it.
    void place();

    TreeWidget* m_tree = nullptr;
    QTimer* m_timer = nullptr;
    int m_hoverCount = 0;
    QRect m_icon;
};

} // namespace vorq
