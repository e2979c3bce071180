#pragma once

#include "vorq_ui/utils/UserCellBinding.h"
#include "vorq_ui_base/tree/ITreeCell.h"
#include "vorq_ui_export.h"

#include <QRect>

#include <memory>

class QUserInfo;

namespace vorq {

class CustomPainter;

// One painted row of the contact list: a label (arrow and name) or a contact (avatar,
// name, the shop in orange or the company badge). A contact's row follows the user
// service's news of it while the cell is bound to it.
class VORQ_UI_EXPORT ContactsCell : public ITreeCell, public std::enable_shared_from_this<ContactsCell>
{
    Q_OBJECT
public:
    // The one sensitive area: the contact's name.
    static constexpr int kNameArea = 2;

    ContactsCell();
    ~ContactsCell() override;

    void setNode(TreeNode* node) override;
    void resetNode() override;
    int drawNode(TreeNode* node, QPainter* painter, const TreeCellOption& option) override;
    int hitTest(TreeNode* node, const QPoint& pos, const QRect& rect) override;
    QString tooltipText(int area) override;

    // The header row of the contacts page's lists: the arrow of its state and the title.
    static void drawHeader(QPainter* painter, const TreeCellOption& option, const QString& title);
    // An entry row's background: hover wins over selection.
    static void drawRowBackground(CustomPainter& draw, const TreeCellOption& option);

private:
    void drawContact(QUserInfo& contact, QPainter* painter, const TreeCellOption& option);

    UserCellBinding m_binding;
    // Where the name was drawn alone, in view coordinates; empty after a shop row.
    QRect m_nameRect;
};

} // namespace vorq
