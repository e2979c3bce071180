#pragma once

#include "vorq_ui_export.h"

#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QUserInfo;
class QUserObserver;
class UserService;
class WeakFlag;

namespace vorq {

class ITreeCell;
class TreeNode;
struct AvatarImageObserver;

// What a list cell showing a user keeps while bound to a node: the user service's news
// of that user, taken into the node's record and redrawn, and the avatar observer. A
// callback still on its way after the cell left the node or died finds the token gone.
class VORQ_UI_EXPORT UserCellBinding
{
public:
    // Whom a node shows.
    struct User
    {
        QString app;
        QString pin;
        QString avatar;
    };
    struct Params
    {
        // The node's user; none for a node of another type.
        std::function<std::optional<User>(TreeNode*)> userOf;
        // Takes the service's news into the node's record; whether the row changed.
        std::function<bool(TreeNode*, const QUserInfo&)> takeNews;
        std::function<std::shared_ptr<UserService>()> service;
        // Whether a cached card answers at once, so that only a user not known yet is asked for.
        bool useCache = true;
        // Whether that cached card goes into the node as news when the cell binds.
        bool takeCached = false;
    };

    // The user of a node holding a user's record.
    static std::optional<User> userOf(const QUserInfo* user);

    UserCellBinding(ITreeCell& cell, Params params);
    ~UserCellBinding();
    UserCellBinding(const UserCellBinding&) = delete;
    UserCellBinding& operator=(const UserCellBinding&) = delete;

    // Leaves the former node and follows the user of this one.
    void bind(TreeNode* node);
    // Leaves the node, drops the avatar observer and voids the callbacks under way.
    void reset();

    std::unique_ptr<AvatarImageObserver>& avatarObserver() { return m_avatarObserver; }
    // Redraws the row when the picture read is the bound user's.
    std::function<void(const QString&)> avatarReady() const;
    // The bound user's round avatar (see RowAvatar).
    QPixmap avatar(const QString& app, const QString& path, bool gray, bool black, const QSize& size);

private:
    void leave();

    ITreeCell& m_cell;
    Params m_params;
    std::shared_ptr<WeakFlag> m_alive;
    TreeNode* m_node = nullptr;
    // The service's once registered, and whom for: the node's record may take a card whose
    // pin differs in case, and the registration goes under the pin it was made with.
    QUserObserver* m_userObserver = nullptr;
    std::optional<User> m_registered;
    std::unique_ptr<AvatarImageObserver> m_avatarObserver;
};

} // namespace vorq
