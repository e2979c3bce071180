#include "FrameRecords.h"

namespace vorq {

FrameRecord::~FrameRecord() = default;

void registerFrameRecordTypes()
{
    qRegisterMetaType<FrameRecordPtr>("vorq::FrameRecordPtr");
    qRegisterMetaType<SelectMsgList>("vorq::SelectMsgList");
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
    qRegisterMetaType<std::function<void(QString)>>("std::function<void(QString)>");
}

} // namespace vorq
