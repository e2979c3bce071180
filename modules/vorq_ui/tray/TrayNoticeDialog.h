#pragma once

#include "vorq_ui_base/DialogBase.h"
#include "vorq_ui_export.h"

class QNoticeMessage;
class QPushButton;
class QTimer;

namespace vorq {

class ElidedLabelEx;

// A new notice in the bottom-right corner of the screen: its title, its content and
// "View". Closes once the cursor has stayed away from it for five ticks. At most one open.
class VORQ_UI_EXPORT TrayNoticeDialog : public DialogBase
{
    Q_OBJECT
public:
    // The ticks outside that close the popup.
    static constexpr int kTicksOutside = 5;

    // Opens the popup when none is, then shows the notice in it.
    static TrayNoticeDialog* showNotice(const QString& title, const QNoticeMessage& notice, QWidget* parent);
    static void closeNotice();

signals:
    void sigViewMessage();

public slots:
    void slotCheckHover();

private slots:
    void slotView();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TrayNoticeDialog(const QString& title, QWidget* parent);
    void initUi(const QString& title);
    void setNotice(const QNoticeMessage& notice);
    // "View" in the program's language, its box fitted to the text.
    void showViewText();

    QWidget* m_content = nullptr;
    ElidedLabelEx* m_title = nullptr;
    ElidedLabelEx* m_message = nullptr;
    QPushButton* m_view = nullptr;
    QTimer* m_timer = nullptr;
    int m_hoverCount = 0;
};

} // namespace vorq
