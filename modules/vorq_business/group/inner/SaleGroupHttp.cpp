#include "SaleGroupHttp.h"

namespace group {

// The gateway requests land with the sale groups; until then every entry answers
// nothing.

SaleGroupHttp::SaleGroupHttp(std::shared_ptr<SerialQueue> queue, std::shared_ptr<TCPClient> tcpClient)
    : m_queue(std::move(queue))
    , m_tcpClient(std::move(tcpClient))
{
}

SaleGroupHttp::~SaleGroupHttp() = default;

void SaleGroupHttp::getChatGroupList(TeamsCallback) {}
void SaleGroupHttp::getWaiterGroups(TeamGroupsCallback) {}
void SaleGroupHttp::getSubGroupList(const GroupTeam&, GroupsCallback) {}
void SaleGroupHttp::deleteChatGroupMember(int, const std::string&, const std::string&, ResultCallback) {}
void SaleGroupHttp::setOrCancelChatGroupSuperAdmin(int, const std::string&, const std::string&, ResultCallback) {}

} // namespace group
