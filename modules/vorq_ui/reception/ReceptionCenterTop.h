#pragma once

#include "vorq_ui/windows/IWidgetViewDelegate.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWeakPointer>

#include <memory>
#include <vector>

class QGroupInfo;
class QHBoxLayout;
class QReceptionData;
class QTimer;
class WaiterReceptionDataObserver;
class WeakFlag;

namespace vorq {

class DataLabel;
class InfoAlertDot;
class MainDataWidget;
class PushButton;
class SearchFrame;
class SearchPopupWidget;

// The strip over the reception chat: the global search box and the agent's first four
// reception figures, with a button to the full data panel when there are more. The
// figures follow the waiter service's observer and are asked for again every few
// minutes; two of them jump to the consulted customers without an order or payment.
class VORQ_UI_EXPORT ReceptionCenterTop : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    static constexpr int LabelCount = 4;

    // Builds nothing: init does.
    explicit ReceptionCenterTop(QWeakPointer<IWidgetViewDelegate> viewDelegate, QWidget* parent = nullptr);
    ~ReceptionCenterTop() override;

    void init();
    // The widgets, once; init runs it.
    void initUi();
    void adjustForDpi() override;
    // The waiter service's observer hands every new list of figures (and the new-figure
    // dot) to it.
    void updateReceptionData(int code, const std::vector<QReceptionData>& items, bool dot);

    SearchFrame* searchFrame() const { return m_searchFrame; }
    const QList<DataLabel*>& dataLabels() const { return m_dataLabels; }
    PushButton* expandButton() const { return m_expandButton; }
    // Null until a dot or the panel was first asked for; the popup only while the box has
    // the focus.
    InfoAlertDot* alertDot() const { return m_alertDot; }
    MainDataWidget* dataPanel() const { return m_dataPanel; }
    SearchPopupWidget* searchPopup() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
    void slotExpandDataWidget();
    void slotChangePanel(const QString& strWidgetName);
    void slotSortData();
    void slotDataClicked(vorq::DataLabel* lbl);
    void slotSearchFocus(bool bFocusIn);
    void slotSearchItemClicked();
    void slotJoinGroup(QGroupInfo* info);

private:
    void initForDpi();
    void fitSearchFrame();
    void initConnectSignals();
    void adjustForLanguage();
    void initReceptionDataObserver();
    void startReceptionDataTimer();
    void moveDataDot();
    // The popup while the box has the keyboard: made, shown under the box (searchAgain: the
    // box's text searched anew), closed.
    void makeSearchPopup();
    void showSearchPopup(bool searchAgain);
    void closeSearchPopup();
    void searchTextChanged(const QString& text);

    std::shared_ptr<WeakFlag> m_alive;
    QWeakPointer<IWidgetViewDelegate> m_viewDelegate;
    SearchFrame* m_searchFrame = nullptr;
    QPointer<SearchPopupWidget> m_searchPopup;
    Qt::FocusReason m_searchFocusReason = Qt::OtherFocusReason;
    QList<DataLabel*> m_dataLabels;
    InfoAlertDot* m_alertDot = nullptr;
    MainDataWidget* m_dataPanel = nullptr;
    PushButton* m_expandButton = nullptr;
    QHBoxLayout* m_stripLayout = nullptr;
    QHBoxLayout* m_labelRow = nullptr;
    QTimer* m_pollTimer = nullptr;
    WaiterReceptionDataObserver* m_receptionDataObserver = nullptr;
};

} // namespace vorq
