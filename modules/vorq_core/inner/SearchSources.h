#pragma once

#include <memory>

class CoreContext;
class SearchLogic;

// The search's sources served by the modules the core has: the customer sessions and
// the session ids of stored customers (session module), the customer and group chats
// (chat module). Each asks the module of the moment through the context and answers on
// that module's queue; without the module it never answers. The stored customers, the
// colleagues and the groups join with the modules that keep them.
void attachModuleSearchSources(SearchLogic& search, const std::weak_ptr<CoreContext>& context);
