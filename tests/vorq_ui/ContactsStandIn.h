#pragma once

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/UserService.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/VORQCore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace contactstest {

// One POST to the stand-in's contacts server (its script or a push).
inline void post(devserver::DevServer& server, const char* path, const Json::Value& body)
{
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(body);
    ASSERT_EQ(server.answerAs(path, exchange).status, 200) << path;
}

// One user push of the stand-in to every connection.
inline void pushUser(devserver::DevServer& server, const std::string& type, const Json::Value& body)
{
    Json::Value request(Json::objectValue);
    request["type"] = type;
    request["body"] = body;
    post(server, "/user/push", request);
}

// The packets of that type the stand-in received (a login asks the labels, "get_labels").
inline std::size_t receivedOf(const devserver::DevServer& server, const std::string& type)
{
    std::size_t count = 0;
    for (const Json::Value& packet : server.received())
        count += packet["type"].asString() == type;
    return count;
}

// The ids of the labels the user service holds.
inline std::vector<std::string> storedLabelIds()
{
    auto ids = std::make_shared<std::vector<std::string>>();
    auto done = std::make_shared<bool>(false);
    VORQCore::shareInstance()->userService()->queryContacts(
        [ids, done](const QVector<QTeamInfo*>& labels, const QMap<QString, QVector<QUserInfo*>>& contacts) {
            for (const QTeamInfo* label : labels)
                ids->push_back(label->teamID.toStdString());
            qDeleteAll(labels);
            for (const QVector<QUserInfo*>& list : contacts)
                qDeleteAll(list);
            *done = true;
        });
    testsupport::pumpUntil([done] { return *done; }, 10000);
    return *ids;
}

} // namespace contactstest
