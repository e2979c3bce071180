#include "AttachmentTypes.h"

#include "inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(QAttachment)
VORQ_DEFAULT_VALUE_MEMBERS(QAttachmentDownload)
