#pragma once

#include "vorq_ui_base/PopupWidget.h"
#include "vorq_ui_export.h"

#include <QPointer>

#include <string>

class QIncomingNoAgentInfo;
class QTimer;

namespace vorq {

class IncomingNoAgentDelegate;
class TreeWidget;

// A customer came in and no agent took them: one row at the top-right corner of the main
// window naming the customer and the store, counting the seconds and showing the alert.
// A click opens the customer's session; it closes itself 30 ticks after its last notice.
// Local to this process: no other account shows or wakes it. At most one.
class VORQ_UI_EXPORT IncomingNoAgentDialog : public PopupWindow
{
    Q_OBJECT
public:
    // The ticks after which it closes.
    static constexpr int kCloseTicks = 30;

    static IncomingNoAgentDialog* instance(QWidget* mainWindow);
    static void hideDialog();
    static void closeDialog();
    static bool isShowing();
    // Whether the notice names a store and a customer: only such a notice shows.
    static bool isShowable(const std::string& notice);

    ~IncomingNoAgentDialog() override;

    void showIncomingNoAgent(const std::string& notice);
    // {"customerPin", "sid", "venderId"} of the row shown; empty without a core.
    std::string trackingParams() const;

    TreeWidget* tree() const { return m_tree; }
    IncomingNoAgentDelegate* delegate() const { return m_delegate; }
    int ticks() const { return m_ticks; }

    void cancelAction() override;
    void functionAction() override;

signals:
    void sigDialogHidden();

private slots:
    void slotClickItem(QIncomingNoAgentInfo* info);
    void slotTick();

private:
    explicit IncomingNoAgentDialog(QWidget* mainWindow);
    void track(const char* event, bool exposure) const;

    QPointer<QWidget> m_mainWindow;
    TreeWidget* m_tree = nullptr;
    IncomingNoAgentDelegate* m_delegate = nullptr;
    QTimer* m_timer = nullptr;
    int m_ticks = 0;
    QString m_storeSid;
    QString m_customerPin;
};

} // namespace vorq
