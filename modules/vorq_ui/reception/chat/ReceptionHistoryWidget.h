#pragma once

#include "vorq_core/SessionTypes.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/PopupWidget.h"
#include "vorq_ui_export.h"

#include <string>

class QHBoxLayout;

namespace vorq {

class ICefWebWidget;
class Label;
class PushButton;

// A popup that hosts the history record page by itself: title, close button and the
// page's view, registered as "history_frame_webview" while it lives. No window of the
// workbench makes one; the reception screen shows the page as a plug-in tab.
class VORQ_UI_EXPORT ReceptionHistoryWidget : public PopupWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    ReceptionHistoryWidget(int width, int height, QWidget* parent = nullptr);
    ~ReceptionHistoryWidget() override;

    void switchSession(const std::string& chatId, const QSessionInfo& session);
    void loadFirstPage();
    // The popup is width - 20 dp wide and height (not scaled) high.
    void reSize(int width, int height);
    void adjustForDpi() override;

    ICefWebWidget* webWidget() const { return m_webWidget; }
    const std::string& chatId() const { return m_chatId; }

signals:
    void sigCloseHistoryRecord();

public slots:
    void slotClosePanel();
    void slotOutFocus();

protected:
    void changeEvent(QEvent* event) override;
    void adjustForLanguage();

private:
    void init();
    void initUi();
    void initForDpi();
    void initConnectSignals();

    int m_width = 0;
    int m_height = 0;
    Label* m_title = nullptr;
    PushButton* m_close = nullptr;
    QHBoxLayout* m_headerLayout = nullptr;
    QHBoxLayout* m_pageLayout = nullptr;
    ICefWebWidget* m_webWidget = nullptr;
    std::string m_chatId;
    QSessionInfo m_session;
};

} // namespace vorq
