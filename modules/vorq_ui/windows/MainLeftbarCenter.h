#pragma once

#include "vorq_ui_export.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>

class QButtonGroup;
class QLeftbarItem;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

namespace vorq {

class LeftbarButton;
class PushButton;

// The left bar's column of buttons: navigation buttons (one checked, each opening a page
// of the page stack) above a stretch, tool buttons below it. Item lists come from the
// plug-in service (built-in defaults when it has none); when the column is too short the
// last buttons of each group go into the "more" menu. Buttons are pooled and reused by
// every rebuild; badges, the checked item and the last delivered lists survive rebuilds.
// Above the buttons, the AI assistant's entry shows while the waiter service says the
// assistant may be opened, switched on or switched to.
class VORQ_UI_EXPORT MainLeftbarCenter : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit MainLeftbarCenter(QWidget* parent = nullptr);
    ~MainLeftbarCenter() override;

    // Rebuilds the column; takes the items over and deletes them.
    void updateLeftbarItems(const QString& theme, const QVector<QLeftbarItem*>& navItems,
                            const QVector<QLeftbarItem*>& toolItems);
    // Refills the pool button of that id when the theme is the one shown.
    void updateLeftbarItem(const QString& theme, const QLeftbarItem& item);
    // 0 removes the badge; a count for an id without a button is kept for later rebuilds.
    void setUnreadCount(const QString& itemId, int count);
    // "Reception", "Chat", "Contacts", "App", "Data" or "Todo": checks that page's button.
    void changePanelWidget(const QString& name);
    // The agent's real type: 2, 3 and 22 have no customer-service support button.
    void changeSupportCenter(int realType);
    // The login state (1 or 3 logged in, 6 logged out): the assistant's state is asked
    // again, or forgotten.
    void onUserStatusChanged(int state);
    // Where the vender id is read while the assistant's state is asked; the core's when
    // empty.
    void setVenderIdReader(std::function<std::string()> reader);
    // Global position of the point beside the column's lower end for a popup that high.
    QPoint popupPoint(int height) const;
    void adjustForDpi() override;
    // Any height: the fitting hides the buttons that do not fit.
    QSize minimumSizeHint() const override;

public slots:
    // A page without a navigation button is shown: no button stays checked.
    void slotNoNavWidgetChecked();
    // Leaving that page: the page of the button checked before it opens again (the
    // reception when there was none).
    void slotLeavePageWithoutButton();

signals:
    void sigCurWidgetChanged(QString strBtnName);
    void sigSwitchNewUI();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vorq
