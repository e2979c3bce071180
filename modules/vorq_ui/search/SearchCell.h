#pragma once

#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QRect>

#include <memory>
#include <string>

class QGroupInfo;
class QGroupObserver;
class QSearchInfo;
class QUserInfo;
class QUserObserver;
class VenderNameObserver;
class WeakFlag;

namespace vorq {

class CustomPainter;
struct AvatarImageObserver;

// One search result row in one of three layouts: a chat record (title and the message's
// summary), a person (title, vendor tag, the "Consultation" button of a customer) or a
// group. While bound it keeps the record up to date from the user, group and vendor-name
// services; the keyword is highlighted in the texts.
class VORQ_UI_EXPORT SearchCell : public ITreeCell
{
    Q_OBJECT
public:
    // Hit areas.
    enum Area : int
    {
        NoArea = -1,
        RowArea = 1,
        ButtonArea = 2,
        TagArea = 3,
        UserNameArea = 4,
        ShopNameArea = 5
    };

    explicit SearchCell(int kind);
    ~SearchCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    // Another store's record gets a vendor tag: kinds 2, 3, 6 and 7 only, never for the
    // agent's own vendor or a "store_" one.
    static bool isOtherStore(const QSearchInfo& info, int kind);
    // What the row of the kind shows of the record: its title, with the message of a chat record.
    static QString readOut(const QSearchInfo& info, int kind);

private:
    QSearchInfo* record() const;
    void watch();
    void stopWatching();
    void userChanged(const QUserInfo& user);
    void groupChanged(const QGroupInfo& group);
    void venderNameChanged(const QString& venderId, const QString& name);
    bool watchesPeople() const;

    static QString personTitle(const QSearchInfo& info);
    void drawAvatar(CustomPainter& draw, const QSearchInfo& info);
    // Cuts the title's room so that the tag fits; answers the title's right edge.
    int drawVenderTag(CustomPainter& draw, const QSearchInfo& info, const QString& title, int x, int y, int right);
    void drawChatRecord(CustomPainter& draw, const QSearchInfo& info, const TreeCellOption& option);
    void drawPerson(CustomPainter& draw, const QSearchInfo& info, const TreeCellOption& option);
    void drawGroup(CustomPainter& draw, const QSearchInfo& info, const TreeCellOption& option);

    std::shared_ptr<WeakFlag> m_alive;
    int m_kind;
    // Each the service's once registered.
    QUserObserver* m_userObserver = nullptr;
    QGroupObserver* m_groupObserver = nullptr;
    VenderNameObserver* m_venderObserver = nullptr;
    std::unique_ptr<AvatarImageObserver> m_avatarObserver;
    std::string m_designerVenderId;
    // In the view's coordinates, as last painted; empty while not drawn.
    QRect m_buttonRect;
    QRect m_tagRect;
    QRect m_userNameRect;
    QRect m_shopNameRect;
};

} // namespace vorq
