#include "UserCellBinding.h"

#include "RowAvatar.h"

#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/inner/WeakFlag.h"
#include "vorq_ui_base/tree/ITreeCell.h"

namespace vorq {

std::optional<UserCellBinding::User> UserCellBinding::userOf(const QUserInfo* user)
{
    if (!user)
        return std::nullopt;
    return User{user->app, user->pin, user->avatar};
}

UserCellBinding::UserCellBinding(ITreeCell& cell, Params params)
    : m_cell(cell)
    , m_params(std::move(params))
    , m_alive(std::make_shared<WeakFlag>())
{
}

UserCellBinding::~UserCellBinding()
{
    m_alive.reset();
    RowAvatar::drop(m_avatarObserver);
    leave();
}

void UserCellBinding::bind(TreeNode* node)
{
    leave();
    m_node = node;
    const std::optional<User> user = m_params.userOf(node);
    const std::shared_ptr<UserService> service = m_params.service();
    if (!user || user->app.isEmpty() || user->pin.isEmpty() || !service)
        return;
    std::weak_ptr<WeakFlag> alive = m_alive;
    auto* observer = new QUserObserver;
    observer->userInfoChanged = [alive, this](const QUserInfo& news) {
        if (alive.lock() && m_params.takeNews(m_node, news))
            emit m_cell.currentChanged();
    };
    // A refused observer (no user logged in) stays ours.
    bool taken = false;
    const std::shared_ptr<QUserInfo> cached
        = service->addUserObserver(user->app, user->pin, observer, m_params.useCache, false, &taken);
    if (!taken) {
        delete observer;
        return;
    }
    m_userObserver = observer;
    m_registered = user;
    if (cached && m_params.takeCached)
        m_params.takeNews(node, *cached);
}

void UserCellBinding::reset()
{
    m_alive = std::make_shared<WeakFlag>();
    RowAvatar::drop(m_avatarObserver);
    leave();
}

std::function<void(const QString&)> UserCellBinding::avatarReady() const
{
    std::weak_ptr<WeakFlag> alive = m_alive;
    return [alive, this](const QString& path) {
        if (!alive.lock())
            return;
        const std::optional<User> user = m_params.userOf(m_node);
        if (user && user->avatar == path)
            emit m_cell.currentChanged();
    };
}

QPixmap UserCellBinding::avatar(const QString& app, const QString& path, bool gray, bool black, const QSize& size)
{
    return RowAvatar::pixmap(m_avatarObserver, avatarReady(), {app, path, gray, black, size});
}

void UserCellBinding::leave()
{
    if (m_userObserver && m_registered) {
        if (const std::shared_ptr<UserService> service = m_params.service())
            service->removeUserObserver(m_registered->app, m_registered->pin, m_userObserver);
    }
    m_userObserver = nullptr;
    m_registered.reset();
    m_node = nullptr;
}

} // namespace vorq
