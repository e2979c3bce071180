#pragma once

#include "vorq_ui_export.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui/windows/IWidgetViewDelegate.h"

#include <QString>
#include <QVector>
#include <QWeakPointer>

#include <memory>

class QNewFeatureInfo;

namespace vorq {

class MainLeftbarCenter;

// The narrow column at the left of the classic layout: the search button, the button
// column, the upgrade button (shown once a newer version exists) and the version label.
// It feeds the column's badges and item lists from the core's services, sums the unread
// counts for the other accounts and the host workbench, and turns a web page's request
// to open a customer's session into a session switch.
class VORQ_UI_EXPORT MainLeftBar : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // Builds the object only; the delegate is not kept.
    MainLeftBar(QWeakPointer<IWidgetViewDelegate> delegate, QWidget* parent = nullptr);
    ~MainLeftBar() override;

    // Builds the widgets and registers the observers; once, right after construction.
    void init();
    // The button column (the window's title strip drags by it).
    QWidget* centerWidget() const;
    MainLeftbarCenter* center() const;
    // Checks the button of that page ("Reception", "Chat", "Contacts", "App", "Data", "Todo").
    void changePanelWidget(const QString& name);
    // The agent's login state (1 or 3 logged in, 6 logged out).
    void onUserStatusChanged(int status);
    void showHasVersion();
    // After a skin change: asks for the new skin's items when the name changed.
    void refreshCurrentTheme();
    void adjustForDpi() override;

public slots:
    // The page stack shows a page that belongs to no navigation button.
    void slotNoNavWidgetChecked();
    // The agent leaves that page: the button of the page before it opens that page again.
    void slotLeavePageWithoutButton();

signals:
    void sigCurWidgetChanged(QString strBtnName);
    void sigSwitchNewUI();

protected slots:
    void slotSearchBtn();
    void slotCloseSearchPopup();
    void slotSearchItemClicked();
    void slotDialogFrameChangeUnRead(int count);
    // A web page asks to open a customer's session: {"pin", "appId", "type"} or
    // {"isXid": true, "xid", "appKey"}.
    void slotPluginFrameSwitchSession(const QString& request);
    void slotCheckUpdate();
    // The first request registers for the waiter service's notices, which open the
    // new-features window beside the column; later ones change nothing.
    void slotShowNewFeatures();
    // An open new-features window follows the column.
    void slotMainWindowMoved();
    void slotVersionLabelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showNewFeatures(const QVector<QNewFeatureInfo>& notices);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vorq
