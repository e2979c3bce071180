#pragma once

#include "vorq_cef_business/FrameRecords.h"
#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

#include <memory>
#include <string>

class NoticeService;
class QHBoxLayout;
class QVBoxLayout;
class WeakFlag;

namespace vorq {

class ICefWebWidget;

// The agent's notices (the message centre): the notice page of the local reception
// package, fed by a listener of the notice service through the bridge's notice sender.
// One open at a time; deletes itself when closed.
class VORQ_UI_EXPORT MsgCenterDialog : public OpaqueDialog
{
    Q_OBJECT
public:
    // Closes the open one, then opens a new one window-modal.
    static MsgCenterDialog* showDialog(QWidget* parent);
    static MsgCenterDialog* current();

    explicit MsgCenterDialog(QWidget* parent);
    ~MsgCenterDialog() override;

    const std::string& listenerId() const { return m_listenerId; }
    ICefWebWidget* webWidget() const { return m_webWidget; }

    void confirmAction() override;

protected slots:
    void slotReceptPullDownRefresh(vorq::FrameRecordPtr param);
    void slotNoticeMsgRead(int noticeType, const QString& messageId);
    void slotPlugDidMount(const QString& page);

private:
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_pageLayout = nullptr;
    std::shared_ptr<NoticeService> m_noticeService;
    std::shared_ptr<WeakFlag> m_alive;
    std::string m_listenerId;
    ICefWebWidget* m_webWidget = nullptr;
};

} // namespace vorq
