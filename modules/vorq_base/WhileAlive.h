#pragma once

#include <memory>
#include <type_traits>
#include <utility>

// A callback that calls the function only while its owner lives, holding the owner for
// the call's length; once the owner is gone it does nothing and answers a default value.
// For work handed to a service, a timer or another library that may answer after the
// owner has been released; the owner is usually an empty token the object holds.
template <typename Owner, typename Function>
auto whileAlive(std::weak_ptr<Owner> owner, Function function)
{
    return [owner = std::move(owner), function = std::move(function)](auto&&... args) {
        using Result = decltype(function(std::forward<decltype(args)>(args)...));
        if (std::shared_ptr<Owner> alive = owner.lock())
            return function(std::forward<decltype(args)>(args)...);
        if constexpr (!std::is_void<Result>::value)
            return Result();
    };
}

template <typename Owner, typename Function>
auto whileAlive(const std::shared_ptr<Owner>& owner, Function function)
{
    return whileAlive(std::weak_ptr<Owner>(owner), std::move(function));
}

// The same, but once the owner is gone `otherwise` gets the arguments: for a callback
// that hands over what it delivers, which someone must free when the owner is not there.
template <typename Owner, typename Function, typename Otherwise>
auto whileAlive(std::weak_ptr<Owner> owner, Function function, Otherwise otherwise)
{
    return [owner = std::move(owner), function = std::move(function),
            otherwise = std::move(otherwise)](auto&&... args) {
        if (std::shared_ptr<Owner> alive = owner.lock())
            return function(std::forward<decltype(args)>(args)...);
        return otherwise(std::forward<decltype(args)>(args)...);
    };
}

template <typename Owner, typename Function, typename Otherwise>
auto whileAlive(const std::shared_ptr<Owner>& owner, Function function, Otherwise otherwise)
{
    return whileAlive(std::weak_ptr<Owner>(owner), std::move(function), std::move(otherwise));
}
