#pragma once

#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_core/WaiterToolTypes.h"

#include <QString>
#include <QVector>

#include <memory>

// The agent's quick replies put on the stand-in through the workbench's waiter service,
// as the agent would add them.
namespace qrkit {

inline std::shared_ptr<WaiterService> waiter()
{
    return VORQCore::shareInstance()->waiterService();
}

// The new group's id; 0 when refused.
inline unsigned long long addGroup(int qrType, const QString& name)
{
    QTeamInfo group;
    group.teamType = qrType;
    group.teamName = name;
    auto answer = std::make_shared<std::pair<bool, unsigned long long>>(false, 0);
    waiter()->editQRGroup(group, true, [answer](int code, QString, const QTeamInfo& added) {
        answer->second = code == 1 ? added.numericID : 0;
        answer->first = true;
    });
    EXPECT_TRUE(testsupport::pumpUntil([answer] { return answer->first; }, 10000));
    return answer->second;
}

inline int addPhrase(int qrType, unsigned long long groupID, const QString& content, const QString& code = {})
{
    QQuickReplyPhrase phrase;
    phrase.qrType = qrType;
    phrase.groupID = groupID;
    phrase.content = content;
    phrase.quickCode = code;
    auto answer = std::make_shared<std::pair<bool, int>>(false, 0);
    waiter()->editQRPhrase(phrase, true, [answer](int code, QString) {
        answer->second = code;
        answer->first = true;
    });
    EXPECT_TRUE(testsupport::pumpUntil([answer] { return answer->first; }, 10000));
    return answer->second;
}

// The stored groups of a type with their phrases' contents, as the server lists them.
struct Listed
{
    QVector<QTeamInfo> groups;
    QMap<unsigned long long, QStringList> contents;
    QMap<unsigned long long, QVector<unsigned long long>> phraseIds;
};

inline Listed stored(int qrType)
{
    auto listed = std::make_shared<Listed>();
    auto done = std::make_shared<bool>(false);
    auto refreshed = std::make_shared<bool>(false);
    waiter()->refreshQR(qrType, [refreshed](int) { *refreshed = true; });
    EXPECT_TRUE(testsupport::pumpUntil([refreshed] { return *refreshed; }, 10000));
    waiter()->queryQR(qrType, [listed, done](const QVector<QTeamInfo*>& groups,
                                             const QMap<QString, QVector<QQuickReplyPhrase*>>& phrases, bool) {
        for (QTeamInfo* group : groups) {
            listed->groups.append(*group);
            for (QQuickReplyPhrase* phrase : phrases.value(QString::number(group->numericID))) {
                listed->contents[group->numericID].append(phrase->content);
                listed->phraseIds[group->numericID].append(phrase->phraseID);
            }
        }
        qDeleteAll(groups);
        for (const auto& list : phrases)
            qDeleteAll(list);
        *done = true;
    });
    EXPECT_TRUE(testsupport::pumpUntil([done] { return *done; }, 10000));
    return *listed;
}

// Every personal and team group removed through the waiter service, as the agent removes
// them: a case starts from no quick replies, whatever the cases before it in the process
// added. False when the service refused one or a group is left.
inline bool removeAll()
{
    for (int qrType : {1, 2}) {
        for (const QTeamInfo& group : stored(qrType).groups) {
            auto answer = std::make_shared<std::pair<bool, int>>(false, 0);
            waiter()->deleteQRGroup(group, [answer](int code, QString, const QTeamInfo&) {
                answer->second = code;
                answer->first = true;
            });
            if (!testsupport::pumpUntil([answer] { return answer->first; }, 10000) || answer->second != 1)
                return false;
        }
        if (!stored(qrType).groups.isEmpty())
            return false;
    }
    return true;
}

// The shop as the stand-in's waiter information describes it from now on, by its real type,
// read by the core at the login the client is sent through; false when the stand-in refused
// the script or the client did not go through a login. The rest is the stand-in's own record,
// so type 2 gives the later cases of the process the shop they start with.
inline bool scriptShopRealType(devserver::DevServer& server, int realType)
{
    Json::Value script(Json::objectValue);
    Json::Value& info = script["waiterInfo"];
    info["mallId"] = Json::Int64(1001);
    info["mallName"] = "示例旗舰店";
    info["waiterAuth"] = 1;
    info["venderId"] = "10001";
    info["realType"] = realType;
    info["status"] = 1;
    info["statusStrate"] = "online";
    info["venderLogo"] = "";
    devserver::HttpExchange exchange;
    exchange.method = "POST";
    exchange.body = JSONUtils::stringFromJSON(script);
    if (server.answerAs("/waiter/script", exchange).status != 200)
        return false;
    OfflineClient away(server);
    return away.offline();
}

// The same (1 makes shop type 33, 2 makes 44, 22 makes 22, others none); false when the
// core's shop type did not become the one expected.
inline bool useShopRealType(devserver::DevServer& server, int realType, int expectedShopType)
{
    return scriptShopRealType(server, realType)
           && testsupport::pumpUntil([expectedShopType] { return waiter()->mallType() == expectedShopType; }, 20000);
}

} // namespace qrkit

// A case over the agent's quick replies, which starts from none on the stand-in and in the
// core.
class QuickReplyTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        if (HasFatalFailure())
            return;
        // The quick-reply servers as the stand-in answers them, whatever a case before broke.
        m_handlers = std::make_unique<KeptHandlers>(
            standIn(), std::vector<std::string>{},
            std::vector<std::string>{"shortcut_web_api", "deleteVenderQRGroup"});
        ASSERT_TRUE(qrkit::removeAll());
    }
    void TearDown() override
    {
        m_handlers.reset();
        WorkbenchTest::TearDown();
    }

private:
    std::unique_ptr<KeptHandlers> m_handlers;
};
