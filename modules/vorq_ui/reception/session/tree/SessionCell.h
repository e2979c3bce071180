#pragma once

#include "vorq_core/WaiterToolTypes.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>

class QCustomerInfo;
class QCustomerObserver;
class QSessionInfo;
class QSessionObserver;
class QUserInfo;
class QUserObserver;
class UserService;
class WaiterService;

namespace vorq {

class CustomPainter;
struct AvatarImageObserver;

// What the observers of a bound row delivered; the delegates copy it into their menus.
struct VORQ_UI_EXPORT SessionCellInfo
{
    QString name;
    QString avatar;
    int blacklist = 0;
    int starredFlag = 0; // bit 0 yellow, 1 green, 2 blue, 3 red
    int orderStatus = 0; // 2 unpaid, 3 prepaid
    int todoState = -1;
    QString contactGroup; // empty while the customer is no contact
    QString app;
    QString pin;
    QString appBadge;
    int status = 6; // 6 draws the avatar grey
    QString designerIcon;
    QString userName;
    QString shopName;
    QVector<QCustomerBizTag> bizTags;

    // Takes a user's or a customer's news when it is this row's customer; whether it was.
    bool applyUser(const QUserInfo& user);
    bool applyCustomer(const QCustomerInfo& customer);
};

// One painted row of a session or customer list. A cell is rebound as the list scrolls
// and across deliveries: bound to a node of the key it already follows, it keeps its
// registrations, so a delivery asks the services for nothing already shown.
class VORQ_UI_EXPORT SessionBaseCell : public ITreeCell
{
    Q_OBJECT
public:
    // Hit areas.
    enum Area
    {
        SESSION_MARK_ROLE = 1,
        SESSION_NAME_ROLE = 3,
        SESSION_RISK_WARN_ROLE = 4,
        SESSION_REPEAT_CONSULT_ROLE = 5,
        SESSION_AI_REPLY_ROLE = 6,
        SESSION_DELETE_BTN_ROLE = 7,
        SESSION_RISK_SESSION_ROLE = 8,
        SESSION_USER_NAME_ROLE = 9,
        SESSION_SHOP_NAME_ROLE = 10,
        SESSION_BIZ_TAG_ROLE = 11,
        SESSION_ADD_BIZ_TAG_ROLE = 12
    };
    static constexpr int kRowNode = 2;

    SessionBaseCell();
    ~SessionBaseCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;
    bool rebindsByKey() const override { return true; }
    bool stillBound(TreeNode* node) const override { return bindingOf(node) == m_binding; }

    virtual QString customerName() const;
    const SessionCellInfo* cellInfo() const { return m_info.get(); }
    // The customer (and session) the cell is bound to; empty while unbound.
    const QString& binding() const { return m_binding; }
    int starredFlag() const { return m_info ? m_info->starredFlag : 0; }

    // Row metrics of a layout (0 standard, 1 compact), in design pixels.
    struct Metrics
    {
        int rowHeight, line1Top, line1Height, line2Top, line2Height, avatarSize;
        int nameFont, line2Font, timeFont;
    };
    static Metrics metrics(int layoutMode);
    // The repeated consultation's mark in the language shown (the settings show it too).
    static QString repeatMarkPicture();
    // Bindings to a new customer so far in the process (each registers its observers).
    static int bindingsMade();
    // Last messages read for their summaries so far in the process.
    static int summariesMade();

protected:
    // What the registrations for a node follow; empty for a node without a row's data.
    virtual QString bindingOf(TreeNode* node) const = 0;
    virtual void addObservers(TreeNode* node) = 0;
    // Drops the user and customer registrations and the record.
    virtual void removeObservers();
    virtual void drawRow(TreeNode* node, CustomPainter& painter, const TreeCellOption& option) = 0;

    // Repaints when the record took the news.
    void takeUser(const QUserInfo& user);
    void takeCustomer(const QCustomerInfo& customer);
    // The record's name, else the pin.
    QString nameOr(const QString& pin) const;
    // A new record for the customer, then the registrations for it; what the services
    // know already fills the record at once.
    void startInfo(const QString& app, const QString& pin);
    void observeUser(UserService& users, std::function<void(const QUserInfo&)> changed);
    void observeCustomer(WaiterService& waiter, QCustomerObserver* observer);

    void drawAvatar(CustomPainter& painter, const TreeCellOption& option);
    // Returns the x after the name.
    int drawName(CustomPainter& painter, const TreeCellOption& option, int x, int limit);
    void drawTime(CustomPainter& painter, const TreeCellOption& option, quint64 time);
    // Returns the new right limit of line 2.
    int drawMarks(CustomPainter& painter, const TreeCellOption& option, int right);
    void drawOrderStatus(CustomPainter& painter, const TreeCellOption& option, int& x);
    QRect absolute(const TreeCellOption& option, const QRect& rect) const;
    // What a row shows of its last message, read once per message rather than at every paint.
    struct LastMessageSummary
    {
        QString message;
        QString redPacket;
        QString text;
        bool read = false;
    };
    const LastMessageSummary& summaryOf(const QString& lastMessage);
    static QString boundedTip(const QString& text);

    std::unique_ptr<SessionCellInfo> m_info;
    QString m_binding;
    LastMessageSummary m_summary;
    std::unique_ptr<AvatarImageObserver> m_avatarObserver;
    std::shared_ptr<bool> m_alive;
    QUserObserver* m_userObserver = nullptr;
    QCustomerObserver* m_customerObserver = nullptr;
    QPoint m_cursor;
    // The row was drawn whole since the cell was bound: its areas are this row's.
    bool m_drawnWhole = false;
    QRect m_markRect;
    QRect m_nameRect;
    QRect m_userNameRect;
    QRect m_shopNameRect;
    QRect m_deleteRect;
};

// A session row of the current, offline or past list.
class VORQ_UI_EXPORT SessionCell : public SessionBaseCell, public std::enable_shared_from_this<SessionCell>
{
    Q_OBJECT
public:
    SessionCell();
    ~SessionCell() override;

    void setListKind(int kind) { m_listKind = kind; }
    int listKind() const { return m_listKind; }
    void setBizTags(const QVector<QCustomerBizTag>& tags);
    void refreshUserInfo(const QUserInfo& user);
    void refreshCustomerInfo(const QCustomerInfo& customer);

    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;
    QString customerName() const override;
    // The wait pill, once the text it shows now differs from the one drawn.
    QRect staleArea(const QRect& row) override;

    // Whether a clock behind an unanswered time was logged for this session already.
    static bool clockErrorLogged(const QString& sessionID);

public slots:
    void slotRepeatMark(bool bDrawRepeatMark);

protected:
    QString bindingOf(TreeNode* node) const override;
    void addObservers(TreeNode* node) override;
    void drawRow(TreeNode* node, CustomPainter& painter, const TreeCellOption& option) override;

private:
    int rightAreaWidth(const QSessionInfo& session) const;
    QColor rowBackground(const QSessionInfo& session, const TreeCellOption& option) const;
    // A paint that exposes only the wait pill's place (the one-second redraw) draws the
    // pill on the row's background and lays out nothing else; whether it did.
    bool drawPillAlone(CustomPainter& painter, const TreeCellOption& option, const QSessionInfo& session);
    // Line 1 holds nothing drawn yet from clearFrom on (the row's x) but the row's ground.
    void drawNoReplyTime(CustomPainter& painter, const TreeCellOption& option, const QSessionInfo& session,
                         int clearFrom);
    void drawBizTags(CustomPainter& painter, const TreeCellOption& option, const QSessionInfo& session, int& x);
    void drawLine2(CustomPainter& painter, const TreeCellOption& option, const QSessionInfo& session);

    int m_listKind = 1;
    int m_aiMarkKind = 0;
    bool m_repeatMark = false;
    QRect m_riskWarnRect;
    QRect m_aiReplyRect;
    QRect m_repeatRect;
    QRect m_riskSessionRect;
    QString m_riskTips;
    QRect m_transformRect;
    QVector<QRect> m_bizTagRects;
    QRect m_addBizTagRect;
    // The wait pill last drawn, in the row's coordinates; empty text and rect for none.
    QString m_waitText;
    QRect m_waitRect;
};

// A customer row of the consulted page's customer lists.
class VORQ_UI_EXPORT CustomerCell : public SessionBaseCell, public std::enable_shared_from_this<CustomerCell>
{
    Q_OBJECT
public:
    CustomerCell();
    ~CustomerCell() override;

    QString customerName() const override;

protected:
    QString bindingOf(TreeNode* node) const override;
    void addObservers(TreeNode* node) override;
    void removeObservers() override;
    void drawRow(TreeNode* node, CustomPainter& painter, const TreeCellOption& option) override;

private:
    QSessionObserver* m_sessionObserver = nullptr;
    QString m_lastMessage;
    quint64 m_lastTime = 0;
};

} // namespace vorq
