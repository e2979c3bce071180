#pragma once

#include "vorq_ui_export.h"

#include <QMap>
#include <QPoint>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QAdvisoryGroup;
class QPainter;
class QUserInfo;
class QWidget;

namespace vorq {

class CustomPainter;
class ITreeDelegate;
class TreeNode;
struct AvatarImageObserver;
struct TreeCellOption;

// What the lists of colleagues (the follower field's, the transfer dialog's) share: the
// organisation's tree nodes, an agent's face and its news, the empty search result.
class VORQ_UI_EXPORT OrganisationList
{
public:
    // One node per group, its agents below it, each group's member and online counts
    // (status 1 or 3) counted afresh. Each list of agents is taken once: agents under a
    // key no group names, or a key named twice, are freed here.
    static QVector<TreeNode*> nodes(ITreeDelegate* delegate, int groupType, int agentType,
                                    const QVector<QAdvisoryGroup*>& groups,
                                    const QMap<QString, QVector<QUserInfo*>>& members);
    static void free(const QVector<QAdvisoryGroup*>& groups, const QMap<QString, QVector<QUserInfo*>>& members);

    // Takes the news of the shown agent (same application, account in any case) when its
    // presence, name or avatar changed; whether it did.
    static bool takeNews(QUserInfo& shown, const QUserInfo& news);
    // The round avatar (grey when offline) at (30, 14) and the presence icon at (52, 34)
    // of an agent's row. The observer is made on first use with the callback, which hears
    // of the picture's path once it is read.
    static void drawFace(CustomPainter& draw, const QUserInfo& agent, std::unique_ptr<AvatarImageObserver>& observer,
                         const std::function<void(const QString&)>& onReady);
    // The same with the avatar's and the icon's design positions in the row.
    static void drawFace(CustomPainter& draw, const QUserInfo& agent, std::unique_ptr<AvatarImageObserver>& observer,
                         const std::function<void(const QString&)>& onReady, const QPoint& avatarAt,
                         const QPoint& presenceAt);

    // An agent's row text: the account with its display name in brackets, when it has one.
    static QString agentText(const QUserInfo& agent);

    // A group's title row: the arrow of its state and the text, on the rows' colour.
    static void drawGroupTitle(QPainter* painter, const TreeCellOption& option, const QString& title);

    // "no results found" under the empty-list picture, named "emptyView".
    static QWidget* emptyResultView(QWidget* parent);
};

} // namespace vorq
