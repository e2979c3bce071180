#pragma once

#include "DpiAdapterManager.h"
#include "vorq_ui_base_export.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QHBoxLayout;

namespace vorq {

class ClickableCard;
class Label;

struct BroadcastInfo
{
    // Empty: the stock icon.
    QString iconPath;
    QString url;
    QString text;
};

// A strip that shows announcements one at a time, an icon and a line of text, changing
// every UiTimings::broadcastPeriod while it is visible; a click on the text, or Space or
// Return on it (a card, named by the text), asks the owner to open the announcement's
// address. Empty, it shows and reports nothing.
class VORQ_UI_BASE_EXPORT BroadcastWidget : public QWidget, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit BroadcastWidget(QWidget* parent = nullptr);
    ~BroadcastWidget() override;

    // Shows the first at once; the period starts anew.
    void setBroadcastInfo(QVector<BroadcastInfo>& infos);
    void initUi();
    void init();
    void adjustForDpi() override;

signals:
    void sigOpenBroadcastUrl(QString url);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void initForDpi();
    void startChangeShowText();
    void ShowBroadcastInfo();

    Label* m_icon = nullptr;
    Label* m_hotIcon = nullptr;
    Label* m_newIcon = nullptr;
    Label* m_text = nullptr;
    ClickableCard* m_textCard = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QVector<BroadcastInfo> m_infos;
    int m_timerId = -1;
    int m_index = 0;
};

} // namespace vorq
