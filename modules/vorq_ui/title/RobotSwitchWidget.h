#pragma once

#include "vorq_ui_export.h"

#include "vorq_ui_base/AutoHideWidget.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/DpiAdapterManager.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>

class QRobotMenuItem;
class WeakFlag;

namespace vorq {

class ElidedLabelEx;
class Label;

// One row of the assistance switch's menu: a check mark, the mode's name and a help icon
// (simple), or the mode's name over its description (detailed, in the model menu). Every
// release reports the row's key.
class VORQ_UI_EXPORT RobotSwitchMenuItem : public ClickableCard
{
    Q_OBJECT
public:
    // The tips are the help icon's tool tip of a simple row, the description of a detailed one.
    RobotSwitchMenuItem(int key, bool selected, const QString& text, const QString& tips, bool detailed,
                        QWidget* parent = nullptr);
    ~RobotSwitchMenuItem() override;

    int key() const { return m_key; }
    bool isSelected() const { return m_selected; }

signals:
    void sigSelectState(int iStateValue);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void buildSimple();
    void buildDetailed();
    void setHovered(bool hovered);

    int m_key;
    bool m_selected;
    QString m_text;
    QString m_tips;
    bool m_detailed;
    Label* m_textLabel = nullptr;
    ElidedLabelEx* m_descLabel = nullptr;
};

// The popup of the switch: the classic menu (enable, stop, setting) or the model menu
// (trusted, recommended, closed). It reports the chosen key and closes.
class VORQ_UI_EXPORT RobotSwitchMenu : public AutoHideWidget
{
    Q_OBJECT
public:
    static RobotSwitchMenu* classicMenu(int status, const QString& hoverTips, const QString& settingAddress,
                                        QWidget* parent);
    // Kind 0 for the account's switch, 1 for a session's.
    static RobotSwitchMenu* modelMenu(int kind, int globalStatus, int sessionStatus, QWidget* parent);
    ~RobotSwitchMenu() override;

signals:
    void sigSelectItem(int iKey);

public slots:
    void slotSelectItem(int iKey);

protected:
    void closeSelf() override;

private:
    explicit RobotSwitchMenu(int kind, QWidget* parent);
    QWidget* buildFrame(int margin, int spacing);
    RobotSwitchMenuItem* addRow(QWidget* contents, int key, bool selected, const QString& text, const QString& tips,
                                bool detailed);

    int m_kind;
    RobotSwitchMenuItem* m_enable = nullptr;
    RobotSwitchMenuItem* m_stop = nullptr;
    RobotSwitchMenuItem* m_setting = nullptr;
    RobotSwitchMenuItem* m_trusted = nullptr;
    RobotSwitchMenuItem* m_recommend = nullptr;
};

// The AI-assistance switch of the title area (kind 0, the account's mode) or of a chat head
// (kind 1, the open session's mode): icon, mode and arrow; a click opens the switch menu, or
// the robot menu when the server describes the assistance as items.
class VORQ_UI_EXPORT RobotSwitchWidget : public ClickableCard, public IDpiAdapter
{
    Q_OBJECT
public:
    explicit RobotSwitchWidget(int kind, QWidget* parent = nullptr);
    ~RobotSwitchWidget() override;

    // A while later asks for trusted reply, when the server has answered in this session that
    // the account has no mode (at the delay, or at that answer when it comes later).
    void scheduleTrustedDefault();
    void setGlobalStatus(int status);
    void hideWhenOffline();
    void setDisabledState(bool disabled);
    void setOfflineState(bool offline);
    void switchSessionStatus(const std::string& sessionId, const std::string& customerPin, int status);
    void adjustForDpi() override;

    int globalStatus() const { return m_globalStatus; }
    int sessionStatus() const { return m_sessionStatus; }
    // The server's presentation, shared by every switch of the process: the chat head asks
    // for a session's own mode only in the new style.
    static bool isNewStyle() { return s_newStyle; }

signals:
    void sigGlobalRobotStatus(int status);
    void sigSessionRobotStatus(int status);
    void sigOffline();

public slots:
    void slotSelectItem(int iKey);
    void slotSelectItemCode(const QString& itemCode);

protected:
    void changeEvent(QEvent* event) override;

private:
    // A click, Space or Return: the switch's menu, or the robot menu.
    void openMenu();
    void globalPush(bool newStyle, bool itemMenu, bool show, int status, const std::string& unauthorizedTips,
                    const std::string& hoverTips, const std::string& settingAddress, bool answered);
    void applyTrustedDefault();
    void sessionPush(int status);
    void displayStatus(int status);
    void drawNewStyle(int status);
    void drawClassic(int status);
    void drawUnauthorized(bool itemMenuArrow);
    // The state text of a status in the given style; kept, so a new language shows it again.
    void showStateText(int status, bool newStyle);
    void showArrow(const QString& icon, int side, const QString& tips);
    void layDisabledLook(int status);
    void openRobotMenu(const QVector<QRobotMenuItem>& items);
    void placeAndShow(QWidget* menu);
    void switchGlobalStatus(int status);
    using Result = std::function<void(int code, const std::string& message, int status, int pluginType,
                                      const std::string& pluginId)>;
    // The answer of a switch request, ending in handleResult; fixedStatus >= 0 is displayed
    // on success in place of the answer's status.
    Result resultHandler(int fixedStatus);
    void handleResult(int code, const std::string& message, int pluginType, const std::string& pluginId,
                      int status);
    void acceptStatus(int status);

    static bool s_newStyle;
    static bool s_offline;

    std::shared_ptr<WeakFlag> m_life;
    Label* m_iconLabel;
    Label* m_stateText;
    Label* m_arrowLabel;
    bool m_itemMenuMode = false;
    int m_globalStatus = 0;
    int m_sessionStatus = 0;
    QString m_unauthorizedTips;
    QString m_hoverTips;
    QString m_settingAddress;
    int m_kind;
    bool m_disabled = false;
    bool m_serverAnswered = false;
    bool m_trustedDefaultDue = false;
    // The status and style of the shown state text; -1 before any.
    int m_textStatus = -1;
    bool m_textNewStyle = false;
};

} // namespace vorq
