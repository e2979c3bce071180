#pragma once

#include <memory>

class CoreContext;
class SearchLogic;

// The search's sources served by the modules the core has: the stored customers and
// the colleagues (user module), the customer sessions and the session ids of stored
// customers (session module), the customer and group chats (chat module). Each asks the
// module of the moment through the context and answers on that module's queue; without
// the module it never answers. The groups join with the module that keeps them.
void attachModuleSearchSources(SearchLogic& search, const std::weak_ptr<CoreContext>& context);
