#include "RecordNode.h"

#include "vorq_ui_base/tree/TreeNode.h"

namespace vorq {

TreeNode* RecordNode::make(ITreeDelegate* delegate, int type, const QString& key, void* record)
{
    auto* made = new TreeNode(type, key, record, nullptr);
    made->setTreeDelegate(delegate);
    return made;
}

} // namespace vorq
