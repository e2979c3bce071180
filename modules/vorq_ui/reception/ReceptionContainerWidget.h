#pragma once

#include "vorq_core/NoticeTypes.h"
#include "vorq_ui/windows/IWidgetViewDelegate.h"
#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_export.h"

#include <QMetaType>
#include <QSize>
#include <QString>
#include <QWeakPointer>

#include <cstdint>
#include <memory>
#include <string>

class QSplitter;

namespace vorq {

class InfoTipWidget;
class QuickReplyPanel;
class ReceptionCenterTop;
class ReceptionChatPanelWidget;
class ReceptionPluginPanelWidget;
class ReceptionSessionPanel;

// The reception screen: a login-state banner and a disk banner over three columns (the
// session panel; the data strip over the chat panel and the quick replies; the plug-in
// panel). It restores the column widths from the stored window size, reports the agent's
// splitter moves and relays a few signals between its children. Main thread only.
class VORQ_UI_EXPORT ReceptionContainerWidget : public BaseWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    // Design widths of the columns when nothing usable is stored, and their limits.
    static constexpr int DefaultSessionWidth = 280;
    static constexpr int DefaultChatWidth = 410;
    static constexpr int DefaultQuickReplyWidth = 132;
    static constexpr int DefaultPluginWidth = 360;
    static constexpr int MinSessionWidth = 270;
    static constexpr int MaxSessionWidth = 280;
    static constexpr int MinChatWidth = 410;
    static constexpr int MinQuickReplyWidth = 132;
    static constexpr int MaxQuickReplyWidth = 280;
    static constexpr int MinPluginWidth = 360;
    static constexpr int BannerHeight = 38;
    static constexpr int StripHeight = 60;
    // Free space on the data folder's disk at or under which the banner turns yellow
    // and the selected account's window asks the agent to clean up, in gigabytes.
    static constexpr double LowDiskGigabytes = 1.0;

    // Builds nothing: init does.
    explicit ReceptionContainerWidget(QWeakPointer<IWidgetViewDelegate> viewDelegate, QWidget* parent = nullptr);
    ~ReceptionContainerWidget() override;

    // Builds the screen once, asks for the stored widths and follows the login state and
    // the performance monitor.
    void init();
    // The widgets and their connections, once; init runs it.
    void initUi();
    void adjustForDpi() override;

    // The on-screen widths a stored layout gives the columns once each is held to its
    // limits at the current scale; the default widths when nothing usable is stored.
    static QReceptionWindowLayout columnWidths(bool found, const QReceptionWindowLayout& stored);

    InfoTipWidget* offlineBanner() const;
    InfoTipWidget* performanceBanner() const;
    QSplitter* mainSplitter() const;
    QSplitter* centerSplitter() const;
    ReceptionSessionPanel* sessionPanel() const;
    ReceptionCenterTop* centerTop() const;
    ReceptionChatPanelWidget* chatPanel() const;
    QuickReplyPanel* quickReplyPanel() const;
    ReceptionPluginPanelWidget* pluginPanel() const;

signals:
    void sigUpdateReceptionLayoutConfig(const QReceptionWindowLayout& layout);
    void sigUpdateReceptionChatLayoutConfig(const QReceptionChatLayout& layout);

protected:
    void initForDpi();
    // The offline banner says the login state it shows in the new language.
    void changeEvent(QEvent* event) override;

protected slots:
    void slotChangeShowQuickReplyPanel();
    void slotChatPanelResize(const QSize& newSize, const QSize& oldSize);
    void slotPluginTabActive(const QString& pluginId);
    void slotQuickReplyFold();
    void slotSelectedQuickReply(int qrType, uint64_t group, uint64_t phrase, const QString& content,
                                const QString& url, const QString& path);
    void slotCloseHistoryRecordPanel();
    void slotSplitterMoved(int pos, int index);
    void slotUpdateReceptionChatLayoutConfig(const QReceptionChatLayout& layout);
    void slotOpenOutSideUrl(const QString& url);

private:
    void initReceptionLayout();
    void changePanelSizes(bool found, const QWindowSize& size);
    void addObservers();
    void loginStateChanged(const std::string& account, int loginState, int presence);
    void showPerformanceBanner(int kind, double value);
    void showTips();

    class Private;
    std::unique_ptr<Private> d;
};

} // namespace vorq

Q_DECLARE_METATYPE(QReceptionWindowLayout)
