#pragma once

#include "TransferReasonWidget.h"
#include "vorq_ui/reception/AskedChat.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <QMap>
#include <QVector>

#include <memory>
#include <string>

class QAdvisoryGroup;
class QUserInfo;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class BaseWidget;
class HorizontalNavBar;
class LoadingWidget;
class SearchFrame;
class TransferDelegate;
class TreeWidget;

// Hands the open customer session to another agent of the shop ("Person"), a skill group
// ("Select Group") or, for accounts that may transfer beyond the shop, a provider's group
// ("Select Provider"), directly or with a reason. One dialog at a time; it closes when the
// server accepts the transfer.
class VORQ_UI_EXPORT TransferDialog : public DialogBase
{
    Q_OBJECT
public:
    static constexpr int kPersonTab = 1;
    static constexpr int kGroupTab = 2;
    static constexpr int kProviderTab = 3;

    // Closes an open dialog, opens a new one window-modally on tab 1 and returns at once.
    // The two texts are not read.
    static void showDialog(const std::string& sessionKey, const QString& sessionId, const QString& unused1,
                           const QString& unused2, QWidget* parent);
    static void closeDialog();
    // The open dialog, null when none.
    static TransferDialog* openDialog();

    ~TransferDialog() override;

    void cancelAction() override;
    void adjustForDpi();

    int currentTab() const { return m_currentTab; }
    HorizontalNavBar* navBar() const { return m_navBar; }
    SearchFrame* searchFrame() const { return m_search; }
    TreeWidget* tree() const { return m_tree; }
    // Null unless shown.
    QWidget* emptyView() const { return m_emptyView; }
    QWidget* loadingMask() const;
    // The target and reason of the last reason popup.
    const TransferReason& pendingRequest() const { return m_pending; }
    // The remark sent for a confirmed reason: the reason, then the SKU or else the order.
    static QString remarkOf(const TransferReason& record);

protected:
    // Return on an agent or group row transfers to it, Ctrl+Return asks for the remark first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TransferDialog(const std::string& sessionKey, const QString& sessionId, QWidget* parent);
    void initUi();

    void slotNavBarSwitch(int tab);
    void slotSearchTextChanged(const QString& text);
    void slotTransferGroup(const QString& toApp, const QString& toVenderId, qulonglong groupId);
    void slotTransferPartern(const QString& waiter);
    void slotTransferGroupReason(const QPoint& point, const QString& toApp, const QString& toVenderId,
                                 qulonglong groupId);
    void slotTransferParternReason(const QPoint& point, const QString& waiter);

    void loadPersons();
    void loadGroups();
    void loadProviders();
    void searchPersons(const QString& text);
    void searchGroups(const QString& text);
    void searchProviders(const QString& text);
    // Whether an answer still belongs to the request shown: the newest one of its tab.
    bool isCurrent(int tab, unsigned request) const;
    void onPersonsLoaded(const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& agents);
    void onGroupsLoaded(const QVector<QAdvisoryGroup*>& groups, bool search);
    void onProvidersLoaded(const QVector<QAdvisoryGroup*>& providers,
                           const QMap<QString, QVector<QAdvisoryGroup*>>& groups);
    void onPersonsFound(const QVector<QUserInfo*>& agents);
    void onProvidersFound(const QVector<QAdvisoryGroup*>& groups);
    void showEmptyState();
    void hideEmptyState();

    // Closes the dialog, and says why, when another chat was opened since it was.
    bool stillAsked();
    void showLoading();
    void showReasonPopup(const QPoint& point);
    void transferWithReason(const TransferReason& record);
    void transferGroup(const QString& toApp, const QString& toVenderId, qulonglong groupId, const QString& remark,
                       const QString& skuId, const QString& orderId);
    void transferPartern(const QString& waiter, const QString& remark, const QString& skuId,
                         const QString& orderId);
    void onTransferResult(int code, const QString& message);
    void record(const char* eventId) const;

    std::shared_ptr<WeakFlag> m_alive;
    QVBoxLayout* m_mainLayout = nullptr;
    HorizontalNavBar* m_navBar = nullptr;
    SearchFrame* m_search = nullptr;
    TransferDelegate* m_delegate = nullptr;
    TreeWidget* m_tree = nullptr;
    QWidget* m_emptyView = nullptr;
    LoadingWidget* m_loading = nullptr;
    int m_currentTab = 0;
    std::string m_sessionKey;
    // The open chat it was opened for: a transfer after a switch hands over no one.
    AskedChat m_asked;
    QString m_sessionId;
    TransferReason m_pending;
    // Numbers every list request: an answer is shown only while its request is the
    // newest, so a slow answer for an older text or tab never replaces a newer list.
    unsigned m_request = 0;
    BaseWidget* m_tipWidget = nullptr;
    QWidget* m_tipClose = nullptr;
};

} // namespace vorq
