#pragma once

// What one case of a process leaves the next (the stores, the settings, the skin), put back
// as the process found it: for the case that changed it, or for the one that needs it so.
#include "RefusedWrites.h"

#include "common/SqlRows.h"
#include "common/TestSupport.h"
#include "common/UiWorkbench.h"
#include "devserver/DevServer.h"
#include "vorq_base/JSONUtils.h"
#include "vorq_core/NoticeService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui_base/GlobalSkinManager.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <QDirIterator>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace uitest {

// The data strip's figures stored in the order of `keys` (a JSON array; empty: the program's
// own order), as the sort dialog's save stores it.
inline void storeFigureOrder(const std::string& keys)
{
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    const std::shared_ptr<WaiterService> waiter = core ? core->waiterService() : nullptr;
    ASSERT_NE(waiter, nullptr) << "no core to store the figures' order";
    auto stored = std::make_shared<int>(0);
    waiter->sortWaiterReceptionData(keys, [stored](int code) { *stored = code; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }, 10000))
        << "the figures' order was not stored";
    ASSERT_EQ(*stored, 1) << "the store refused the figures' order";
}

// Every notice in the agent's store read, as the agent reads them in the message centre: its
// button shows no dot, whichever case of the process pushed one.
inline void readAllNotices()
{
    testsupport::UiWorkbench& workbench = testsupport::startUiWorkbench();
    // The stand-in holds each notice it pushed (an earlier case's, or the day's at a login)
    // until the store has taken it: asked to push them again until it holds none, every
    // one is in the store to be read, none still on its way to come in unread afterwards.
    devserver::HttpExchange redeliver;
    redeliver.method = "POST";
    for (int ask = 0;; ++ask) {
        Json::Value answer;
        ASSERT_TRUE(JSONUtils::parseJSON(workbench.server.answerAs("/notice/redeliver", redeliver).body, answer));
        if (answer["pushed"].asUInt() == 0)
            break;
        ASSERT_LT(ask, 50) << answer["pushed"].asUInt() << " notices the store never took";
        testsupport::pumpFor(200);
    }
    // The user's notice store, not the merged reminders' file of the same name.
    QDirIterator files(workbench.root.path(), {QStringLiteral("message.db")}, QDir::Files,
                       QDirIterator::Subdirectories);
    std::string store;
    while (store.empty() && files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QLatin1String("/notice/database/message.db")))
            store = path.toStdString();
    }
    // No store yet, or one the notice module has not made its table in yet: no notice came.
    if (store.empty()
        || testsupport::sqlRowsOnFile(store, R"(SELECT "name" FROM "sqlite_master" WHERE "name" = 'NoticeMessage')").empty())
        return;
    const std::string unread = R"(SELECT "pType", "msgID" FROM "NoticeMessage" WHERE "isRemoved" = 0 AND "isRead" = 0)";
    const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
    const std::shared_ptr<NoticeService> notices = core ? core->noticeService() : nullptr;
    ASSERT_NE(notices, nullptr) << "no core to read the notices";
    for (const std::vector<std::string>& row : testsupport::sqlRowsOnFile(store, unread))
        notices->readMessage(std::string(), std::stoi(row.at(0)), row.at(1));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return testsupport::sqlRowsOnFile(store, unread).empty(); }, 10000))
        << "some notices stayed unread";
}

// While it lives the agent may choose another skin: once it goes, the skin stored and the one
// shown are those it found.
class KeptSkin
{
public:
    KeptSkin()
        : m_shown(vorq::GlobalSkinManager::Instance()->getCurrentSkinName())
    {
        if (const std::shared_ptr<SettingService> settings = this->settings())
            m_stored = settings->getSkinType();
    }
    ~KeptSkin()
    {
        const std::shared_ptr<SettingService> settings = this->settings();
        if (settings && m_stored != -1 && settings->getSkinType() != m_stored) {
            auto stored = std::make_shared<int>(0);
            settings->setSkinType(m_stored, [stored](int code) { *stored = code; });
            EXPECT_TRUE(testsupport::pumpUntil([stored] { return *stored != 0; }, 10000))
                << "the skin was not put back";
        }
        vorq::GlobalSkinManager::Instance()->changeSkin(m_shown);
    }
    KeptSkin(const KeptSkin&) = delete;
    KeptSkin& operator=(const KeptSkin&) = delete;

private:
    static std::shared_ptr<SettingService> settings()
    {
        const std::shared_ptr<VORQCore> core = VORQCore::shareInstance();
        return core ? core->settingService() : nullptr;
    }

    QString m_shown;
    int m_stored = -1;
};

} // namespace uitest
