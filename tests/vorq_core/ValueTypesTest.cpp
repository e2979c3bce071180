#include "FieldTables.h"

#include <gtest/gtest.h>

// One table-driven check per family: field types and order, fresh values, and copy
// and move (construction and assignment) keeping every field; a move construction
// leaves texts and containers empty and numbers as they were.

TEST(CoreValueTypes, SearchAndUser)
{
    CHECK_VALUE_TYPE(QSearchInfo);
    CHECK_VALUE_TYPE(QSearchObserver);
    CHECK_VALUE_TYPE(QUserInfo);
}

TEST(CoreValueTypes, CoreRecords)
{
    CHECK_VALUE_TYPE(CoreConfig);
    CHECK_VALUE_TYPE(QCoreObserver);
    CHECK_VALUE_TYPE(ZpqReportObserver);
    CHECK_VALUE_TYPE(QLoginAccount);
    CHECK_VALUE_TYPE(QMergeReminder);
    CHECK_VALUE_TYPE(MRAccountInfo);
    CHECK_VALUE_TYPE(QMergeReminderObserver);
    CHECK_VALUE_TYPE(QNetworkEnvelope);
}

TEST(CoreValueTypes, CustomersAndSessions)
{
    CHECK_VALUE_TYPE(QSessionTag);
    CHECK_VALUE_TYPE(QSessionInfo);
    CHECK_VALUE_TYPE(QCustomerInfo);
    CHECK_VALUE_TYPE(QIncomingNoAgentInfo);
    CHECK_VALUE_TYPE(QAccountBalance);
    CHECK_VALUE_TYPE(QApplyRoster);
    CHECK_VALUE_TYPE(QAdvisoryGroup);
}

TEST(CoreValueTypes, ObserversAndAttachments)
{
    CHECK_VALUE_TYPE(QLoginObserver);
    CHECK_VALUE_TYPE(QUnreadCountObserver);
    CHECK_VALUE_TYPE(QCustomerObserver);
    CHECK_VALUE_TYPE(QCustomerListObserver);
    CHECK_VALUE_TYPE(ConsultParamObserver);
    CHECK_VALUE_TYPE(VenderNameObserver);
    CHECK_VALUE_TYPE(WaiterReceptionDataObserver);
    CHECK_VALUE_TYPE(WaiterTypeObserver);
    CHECK_VALUE_TYPE(QQuickReplyObserver);
    CHECK_VALUE_TYPE(QAttachmentDownloadObserver);
    CHECK_VALUE_TYPE(QAttachmentDownloadListObserver);
    CHECK_VALUE_TYPE(QAttachment);
    CHECK_VALUE_TYPE(QAttachmentDownload);
}

TEST(CoreValueTypes, GroupsAndTeams)
{
    CHECK_VALUE_TYPE(QGroupInfo);
    CHECK_VALUE_TYPE(QGroupMemberInfo);
    CHECK_VALUE_TYPE(QGroupCacheInfo);
    CHECK_VALUE_TYPE(QTeamInfo);
    CHECK_VALUE_TYPE(QGroupObserver);
    CHECK_VALUE_TYPE(QGroupListObserver);
}

TEST(CoreValueTypes, EmojiAndPlugins)
{
    CHECK_VALUE_TYPE(QEmoji);
    CHECK_VALUE_TYPE(QEmojiObserver);
    CHECK_VALUE_TYPE(QPluginInfo);
    CHECK_VALUE_TYPE(QPluginCache);
    CHECK_VALUE_TYPE(QLeftbarItem);
    CHECK_VALUE_TYPE(QRobotInfo);
}

TEST(CoreValueTypes, WaiterTools)
{
    CHECK_VALUE_TYPE(QTodoTask);
    CHECK_VALUE_TYPE(QTodoType);
    CHECK_VALUE_TYPE(QQuickReplyPhrase);
    CHECK_VALUE_TYPE(QOrderProduct);
    CHECK_VALUE_TYPE(QOrderInfo);
    CHECK_VALUE_TYPE(QRobotMenuItem);
    CHECK_VALUE_TYPE(QBizTagInfo);
    CHECK_VALUE_TYPE(QReceptionData);
    CHECK_VALUE_TYPE(QCustomerBizTag);
    CHECK_VALUE_TYPE(QNewFeatureInfo);
}

TEST(CoreValueTypes, NoticeUpgradeAndLayout)
{
    CHECK_VALUE_TYPE(QNoticeMessage);
    CHECK_VALUE_TYPE(QUpgradeObserver);
    CHECK_VALUE_TYPE(QDremUpgradeObserver);
    CHECK_VALUE_TYPE(QNewNoticeObserver);
    CHECK_VALUE_TYPE(QSettingValueObserver);
    CHECK_VALUE_TYPE(QReceptionWindowLayout);
    CHECK_VALUE_TYPE(QReceptionChatLayout);
    CHECK_VALUE_TYPE(QWindowLayout);
    CHECK_VALUE_TYPE(QWindowSize);
}

TEST(CoreValueTypes, SessionMarkBits)
{
    static_assert(std::is_same_v<decltype(QSessionInfo::MarkShield), const u64>);
    static_assert(std::is_same_v<decltype(QSessionInfo::MarkTop), const u64>);
    EXPECT_EQ(QSessionInfo::MarkShield, 2ull);
    EXPECT_EQ(QSessionInfo::MarkTop, 4ull);
    QSessionInfo info;
    info.mark = QSessionInfo::MarkShield | QSessionInfo::MarkTop;
    EXPECT_EQ(QSessionInfo(info).mark, 6ull);
}

TEST(CoreValueTypes, WindowSizeSettersTouchOnlyTheirPart)
{
    QWindowSize size;
    size.windowHeight = 700;
    size.windowWidth = 1200;
    QReceptionWindowLayout panes;
    panes.session = 1;
    panes.chat = 2;
    panes.quickReplay = 3;
    panes.plugin = 4;
    size.SetReceptionWindowLayout(panes);

    QReceptionChatLayout chat;
    chat.chatTitle = 40;
    chat.chatMsg = 500;
    chat.chatInput = 160;
    size.SetReceptionChatLayout(chat);

    EXPECT_EQ(size.windowHeight, 700);
    EXPECT_EQ(size.windowWidth, 1200);
    typetable::expectSame(size.receptionWindowLayout, panes);
    typetable::expectSame(size.receptionChatLayout, chat);

    QReceptionWindowLayout other;
    other.session = 9;
    size.SetReceptionWindowLayout(other);
    typetable::expectSame(size.receptionWindowLayout, other);
    typetable::expectSame(size.receptionChatLayout, chat);
    EXPECT_EQ(size.windowHeight, 700);
}

TEST(CoreValueTypes, TodoTypeCopyIsDeepAndIndependent)
{
    QTodoType root;
    root.name = QStringLiteral("root");
    root.children.resize(2);
    root.children[0].name = QStringLiteral("a");
    root.children[1].name = QStringLiteral("b");
    root.children[1].children.resize(1);
    root.children[1].children[0].typeCode = QStringLiteral("b1");

    QTodoType copy(root);
    copy.children[1].children[0].typeCode = QStringLiteral("changed");
    copy.children[0].name.clear();
    EXPECT_EQ(root.children[1].children[0].typeCode, QStringLiteral("b1"));
    EXPECT_EQ(root.children[0].name, QStringLiteral("a"));

    QTodoType assigned;
    assigned.children.resize(5);
    assigned = root;
    ASSERT_EQ(assigned.children.size(), 2u);
    EXPECT_EQ(assigned.children[1].children[0].typeCode, QStringLiteral("b1"));

    // Growing a list of types moves its nodes (the move is noexcept) and keeps subtrees.
    std::vector<QTodoType> list(1, root);
    list.reserve(list.capacity() + 1);
    EXPECT_EQ(list[0].children[1].children[0].typeCode, QStringLiteral("b1"));
}
