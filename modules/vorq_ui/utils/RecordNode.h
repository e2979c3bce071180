#pragma once

#include "vorq_ui_export.h"

#include <QString>

namespace vorq {

class ITreeDelegate;
class TreeNode;

// A tree node holding a record of the list's own, which the delegate frees wherever the
// node ends up.
class VORQ_UI_EXPORT RecordNode
{
public:
    static TreeNode* make(ITreeDelegate* delegate, int type, const QString& key, void* record);
};

} // namespace vorq
