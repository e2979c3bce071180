#include "ReceptResponse.h"

namespace vorq {

ReceptResponse::ReceptResponse() = default;
ReceptResponse::~ReceptResponse() = default;

HistoryResponse::HistoryResponse() = default;
HistoryResponse::~HistoryResponse() = default;

NoticeResponse::NoticeResponse() = default;
NoticeResponse::~NoticeResponse() = default;

} // namespace vorq
