#pragma once

#include "vorq_ui_export.h"

#include <QString>
#include <Qt>

class QGroupMemberInfo;
class QFrame;
class QPainter;
class QWidget;

namespace vorq {

class TreeNode;
struct TreeCellOption;

// What the member lists of the group windows share: the member of a row, its shown
// name, the row background and the services they call.
class VORQ_UI_EXPORT GroupRows
{
public:
    static constexpr int kHeaderNode = 1;
    static constexpr int kMemberNode = 2;
    // The pin of the mention list's "All Member" row.
    static const char kAllMembersPin[];

    // The member record of a member row; null for any other node.
    static QGroupMemberInfo* memberOf(TreeNode* node);
    // The name card, else the nickname, else the pin.
    static QString memberName(const QGroupMemberInfo& member);
    // The rows' colour, and over it the rounded hover or selection mark.
    static void drawBackground(QPainter* painter, const TreeCellOption& option);

    // The member lists' headers are shown but not selectable, their members selectable.
    static Qt::ItemFlags rowFlags(TreeNode* node);
    // Frees a header's team or a member row's record.
    static void releaseRow(int nodeType, void* data);

    // The thin light line between the sections of the group pages.
    static QFrame* separator(QWidget* parent);
};

} // namespace vorq
