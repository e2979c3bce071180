#pragma once

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QString>

#include <memory>
#include <string>

namespace vorq {

class BroadcastWidget;
class ConsultedWidget;
class ConsultingWidget;
class GroupSessionList;
class InfoTipWidget;
class ReceptionSessionTitle;
class ReceptionSessionTop;

// The reception screen's session column: the agent's title strip, the waiter service's
// reception banner, the switch between the current, consulted and group session pages,
// the one page that exists at a time, and the rotating announcements at the bottom. It
// builds and starts itself in its constructor; the page follows the agent's switch and
// the session service's requests to show a kind of session.
class VORQ_UI_EXPORT ReceptionSessionPanel : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit ReceptionSessionPanel(QWidget* parent = nullptr);
    ~ReceptionSessionPanel() override;

    // Both run once: the constructor has run them.
    void init();
    void initUi();
    void adjustForDpi() override;

    // The pieces the container and the tests look at; a page that does not exist is null.
    ReceptionSessionTitle* sessionTitle() const;
    ReceptionSessionTop* sessionTop() const;
    InfoTipWidget* receptionBanner() const;
    BroadcastWidget* broadcastBar() const;
    ConsultingWidget* consultingPage() const;
    ConsultedWidget* consultedPage() const;
    GroupSessionList* groupPage() const;
    // The existing page; its object name is the page's name.
    QWidget* currentPage() const;

protected:
    void changeEvent(QEvent* event) override;
    void initForDpi();
    void initConnectSignals();
    void addObserbers();
    void removeObservers();
    void changePanelWidget(int type);
    void getBroadcastResources();

protected slots:
    void slotSwitchWidget(QString strWidgetName);
    void slotOpenOutSideUrl(QString url);
    void showReceptionBanner(int type, int isDisplay, std::string msg, std::string url);
    void showTips();
    void showBroadcastInfo(std::string data);
    void batchSetStarredChanged(int batchState, int result);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vorq
