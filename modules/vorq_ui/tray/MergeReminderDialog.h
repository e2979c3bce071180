#pragma once

#include "vorq_base/Types.h"
#include "vorq_ui_base/PopupWidget.h"
#include "vorq_ui_export.h"

#include <QPointer>
#include <QVector>

#include <memory>
#include <string>

class MRAccountInfo;
class QLabel;
class QMergeReminder;
class QTimer;
class WeakFlag;

namespace vorq {

class MergeReminderDelegate;
class ReminderMessenger;
class TreeWidget;

// The one reminder window that the account processes of this machine share: the sessions
// with new messages of every account, near the bottom-right corner. Each process has its
// own, named in the account list by its messenger's socket; the selected account's shows
// the list, the others wake it. Made on first use, never deleted before the process ends.
class VORQ_UI_EXPORT MergeReminderDialog : public PopupWindow
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;
    static constexpr int kMaxShownRows = 4;
    // The window's height above its list.
    static constexpr int kChromeHeight = 70;
    // A view request is shown this long after its wake, once the message has been handled.
    static constexpr int kViewDelayMs = 100;

    static MergeReminderDialog* instance(QWidget* mainWindow);
    // Null before the first instance call.
    static MergeReminderDialog* current();
    static void hideDialog();
    static void quitCurrentAccount();
    // The socket name and the title under which the account list records the window.
    static std::string nativeClassName(QWidget* widget);
    static std::string nativeWindowText(QWidget* widget);

    ~MergeReminderDialog() override;

    bool registerWindowMessage(const QString& name);
    // Wakes the window of another process; false when it cannot be reached.
    bool postProcessMessage(const std::string& className, const std::string& title, u64 wParam, i64 lParam);
    // A wake of another process: 1 refresh (unless older than the last list), 2 view.
    bool handleNativeEvent(u64 wParam, i64 lParam);

    // Takes the reminders.
    void updateReminders(int accountCount, int awaitingCount, const QVector<QMergeReminder*>& reminders, u64 refreshId);
    void notifyReminderAccount(const MRAccountInfo& account, u64 refreshId);
    void movePosDisplay(bool unused = false);
    void viewSession(const QMergeReminder& reminder);

    TreeWidget* tree() const { return m_tree; }
    QString titleText() const;
    u64 lastRefreshId() const { return m_lastRefreshId; }
    bool isTicking() const;
    // Where the agent last dragged the window; (0, 0) when never or reset.
    QPoint draggedPos() const { return m_draggedPos; }

    void cancelAction() override;
    void functionAction() override;

public slots:
    void slotClickSession(QMergeReminder* reminder);
    void slotDelMergeReminder(QMergeReminder* reminder);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    explicit MergeReminderDialog(QWidget* mainWindow);
    void setTitle(int accountCount, int awaitingCount);

    std::shared_ptr<WeakFlag> m_alive;
    QPointer<QWidget> m_mainWindow;
    TreeWidget* m_tree = nullptr;
    MergeReminderDelegate* m_delegate = nullptr;
    QTimer* m_timer = nullptr;
    std::unique_ptr<ReminderMessenger> m_messenger;
    u64 m_lastRefreshId = 0;
    QString m_currentPin;
    QString m_title;
    QPoint m_pressPos;
    QPoint m_draggedPos;
};

} // namespace vorq
