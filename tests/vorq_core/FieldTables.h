/*
 * Lists the fields of the core's value and observer types as tables, one table per type and one
 * row per field. A row gives the type and name of the field and, where stated, the value it has in
 * a fresh object; the order of the rows is the order of the fields. The macros come from
 * TypeTable.h, and the included core headers declare the types being described. A change to a
 * listed struct therefore needs the same change here, in the same position. Observers are listed
 * like plain values, with the full callback signature as the field's type.
 */
#pragma once

// The exported interface of every value and observer type: field types, order and
// fresh values.

#include "TypeTable.h"

#include "vorq_core/AccountTypes.h"
#include "vorq_core/AttachmentTypes.h"
#include "vorq_core/CoreConfig.h"
#include "vorq_core/CoreObserver.h"
#include "vorq_core/CoreObservers.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_core/GroupTypes.h"
#include "vorq_core/MergeReminderTypes.h"
#include "vorq_core/NetworkService.h"
#include "vorq_core/NoticeTypes.h"
#include "vorq_core/SearchTypes.h"
#include "vorq_core/SessionTypes.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/WaiterToolTypes.h"

using SearchResults = std::function<void(const QVector<QSearchInfo*>&)>;

// The third argument of a row is the fresh value where one is spelled out: status starts at 6 here
// and in QUserInfo, while the status row of QApplyRoster names no value. The same field name may
// thus differ between types, and a row shouldn't be copied from one table to another unchecked.
// SearchResults, the alias above, is the type of all six callbacks of QSearchObserver, so changing
// it alters six rows at once.
FIELDS_BEGIN(QSearchInfo)
    FIELD(QString, keyword)
    FIELD(int, sessionType)
    FIELD(int, ownerType)
    FIELD(QString, appPin)
    FIELD(QString, app)
    FIELD(QString, pin)
    FIELD(QString, maskedPin)
    FIELD(QString, talloId)
    FIELD(QString, talloAccount)
    FIELD(QString, nickname)
    FIELD(QString, namecard)
    FIELD(QString, showName)
    FIELD(QString, avatar)
    FIELD(QString, appIcon)
    FIELD(QString, userName)
    FIELD(QString, shopName)
    FIELD(int, groupFlag)
    FIELD(int, status, 6)
    FIELD(QString, sCode)
    FIELD(QString, venderId)
    FIELD(QString, venderName)
    FIELD(QString, sessionId)
    FIELD(QString, msgSummary)
    FIELD(QString, msgID)
    FIELD(u64, timestamp)
FIELDS_END

FIELDS_BEGIN(QSearchObserver)
    FIELD(SearchResults, messageResult)
    FIELD(SearchResults, customerResult)
    FIELD(SearchResults, orderResult)
    FIELD(SearchResults, groupResult)
    FIELD(SearchResults, mateResult)
    FIELD(SearchResults, preciseResult)
FIELDS_END

FIELDS_BEGIN(QUserInfo)
    FIELD(int, userType)
    FIELD(QString, appPin)
    FIELD(QString, app)
    FIELD(QString, pin)
    FIELD(QString, maskedPin)
    FIELD(QString, rawPin)
    FIELD(QString, talloId)
    FIELD(QString, talloAccount)
    FIELD(QString, nickname)
    FIELD(QString, namecard)
    FIELD(QString, avatar)
    FIELD(QString, showName)
    FIELD(QString, teamID)
    FIELD(QString, userName)
    FIELD(QString, shopName)
    FIELD(QString, appIcon)
    FIELD(int, status, 6)
    FIELD(i64, encourage)
    FIELD(int, extraFlag)
FIELDS_END

FIELDS_BEGIN(QSessionTag)
    FIELD(int, type)
    FIELD(QString, name)
FIELDS_END

FIELDS_BEGIN(QSessionInfo)
    FIELD(int, sessionType)
    FIELD(QString, sessionID)
    FIELD(QString, sid)
    FIELD(QString, venderID)
    FIELD(int, ownerType)
    FIELD(QString, appID)
    FIELD(QString, pin)
    FIELD(QString, maskedPin)
    FIELD(int, unreadCount)
    FIELD(u64, mark)
    FIELD(QString, lastMsg)
    FIELD(u64, lastTimestamp)
    FIELD(int, msgSourceFlag)
    FIELD(QString, riskTips)
    FIELD(u64, consultMask)
    FIELD(int, consultFlag)
    FIELD(int, replyType)
    FIELD(u64, noReplyTime)
    FIELD(QVector<QSessionTag>, tags)
    FIELD(bool, extraFlag)
    FIELD(int, consultingStatus)
FIELDS_END

FIELDS_BEGIN(QCustomerInfo)
    FIELD(QString, key)
    FIELD(QString, appID)
    FIELD(QString, pin)
    FIELD(int, blacklist)
    FIELD(int, starredFlag)
    FIELD(int, orderStatus)
FIELDS_END

FIELDS_BEGIN(QIncomingNoAgentInfo)
    FIELD(i64, reserved1)
    FIELD(QString, customerPin)
    FIELD(QString, storeId)
    FIELD(QString, storeName)
    FIELD(QString, alertMsg)
    FIELD(QString, storeSid)
    FIELD(i64, reserved2)
FIELDS_END

FIELDS_BEGIN(QAccountBalance)
    FIELD(int, type)
    FIELD(QString, accountId)
    FIELD(QString, name)
    FIELD(int, balance)
    FIELD(QString, num)
    FIELD(int, callType, 1)
    FIELD(QString, bizType)
    FIELD(QString, bizKey)
FIELDS_END

FIELDS_BEGIN(QApplyRoster)
    FIELD(int, applyType)
    FIELD(i64, applyID)
    FIELD(QString, appPin)
    FIELD(QString, app)
    FIELD(QString, pin)
    FIELD(QString, showName)
    FIELD(QString, avatar)
    FIELD(QString, intro)
    FIELD(int, status)
    FIELD(u64, timestamp)
FIELDS_END

FIELDS_BEGIN(QAdvisoryGroup)
    FIELD(QString, appID)
    FIELD(QString, venderID)
    FIELD(QString, name)
    FIELD(QString, orgPin)
    FIELD(i64, groupID)
    FIELD(int, memberCount)
    FIELD(int, onlineCount)
FIELDS_END

FIELDS_BEGIN(QLoginObserver)
    FIELD(std::function<void(std::string, i64, std::string)>, onAuthFailure)
    FIELD(std::function<void(std::string, int, int, std::string)>, onLoginStateChanged)
    FIELD(std::function<void(int, int)>, onPresenceChanged)
    FIELD(std::function<void(std::string, i64)>, onReserved)
    FIELD(std::function<void(std::string)>, onLoginNotice)
FIELDS_END

FIELDS_BEGIN(QUnreadCountObserver)
    FIELD(std::function<void(int, int, int)>, onUnreadCountChanged)
FIELDS_END

FIELDS_BEGIN(QCustomerObserver)
    FIELD(QString, key)
    FIELD(std::function<void(const QCustomerInfo&)>, onCustomerChanged)
    FIELD(std::function<void(const QString&, const QString&, const QString&, int)>, onTodoStateChanged)
    FIELD(QString, tagKey)
    FIELD(std::function<void(const QString&, const QString&, const QVector<QCustomerBizTag>&)>,
          onTagsChanged)
FIELDS_END

FIELDS_BEGIN(QCustomerListObserver)
    FIELD(std::function<void(const QVector<QCustomerInfo*>&)>, onCustomerListChanged)
FIELDS_END

FIELDS_BEGIN(ConsultParamObserver)
    FIELD(std::function<void(const QString&, const QString&)>, onConsultEntrance)
    FIELD(std::function<void(const QString&, const QString&, const QString&, const QString&,
                             const QString&, const QString&, const std::vector<std::string>&)>,
          onProductInfo)
    FIELD(std::function<void(const QString&, const QString&, const QString&)>, onVenderInfo)
    FIELD(std::function<void(const QString&)>, onConsultValue)
    FIELD(std::function<void(const QTodoTask&)>, onTodoTaskChanged)
    FIELD(std::function<void(const QString&, const QString&, const QString&, const QString&)>,
          onConsultParams)
FIELDS_END

FIELDS_BEGIN(VenderNameObserver)
    FIELD(std::function<void(const QString&, const QString&)>, onVenderNameChanged)
FIELDS_END

FIELDS_BEGIN(WaiterReceptionDataObserver)
    FIELD(std::function<void(int, const std::vector<QReceptionData>&, bool)>, onReceptionDataChanged)
FIELDS_END

FIELDS_BEGIN(WaiterTypeObserver)
    FIELD(std::function<void(int)>, onRealTypeChanged)
FIELDS_END

FIELDS_BEGIN(QQuickReplyObserver)
    FIELD(std::function<void(const QVector<QTeamInfo*>&, const QMap<QString, QVector<QQuickReplyPhrase*>>&, bool)>,
          onQuickReplyChanged)
FIELDS_END

FIELDS_BEGIN(QAttachmentDownloadObserver)
    FIELD(std::function<void(const QAttachmentDownload&)>, onDownloadChanged)
FIELDS_END

FIELDS_BEGIN(QAttachmentDownloadListObserver)
    FIELD(std::function<void(const QVector<QAttachmentDownload*>&)>, onDownloadListChanged)
FIELDS_END

FIELDS_BEGIN(QAttachment)
    FIELD(int, contentType)
    FIELD(QString, msgID)
    FIELD(u64, timestamp)
    FIELD(QString, extraStr0)
    FIELD(QString, localName)
FIELDS_END

FIELDS_BEGIN(QAttachmentDownload)
    FIELD(u64, downloadID)
    FIELD(int, sessionType)
    FIELD(QString, pin)
    FIELD(int, contentType)
    FIELD(QString, msgID)
    FIELD(QString, msgTime)
    FIELD(QString, dir)
    FIELD(QString, fileName)
    FIELD(QString, suffix)
    FIELD(QString, fileSize)
    FIELD(QString, thumb)
    FIELD(QString, sourceUrl)
    FIELD(int, state)
    FIELD(int, progress)
FIELDS_END

FIELDS_BEGIN(QGroupInfo)
    FIELD(int, groupType, 1)
    FIELD(int, subType)
    FIELD(QString, pin)
    FIELD(QString, nickname)
    FIELD(QString, ownerApp)
    FIELD(QString, ownerPin)
    FIELD(QString, avatar)
    FIELD(QString, sCode)
    FIELD(QString, approvalRule)
    FIELD(QString, intro)
    FIELD(QString, notice)
    FIELD(QString, tips)
    FIELD(QString, threshold)
    FIELD(QString, autoReply)
    FIELD(QString, belong)
    FIELD(u64, timestamp)
    FIELD(int, flag)
    FIELD(int, banned)
    FIELD(int, canSearch)
    FIELD(int, memberCount)
    FIELD(int, maxMember)
    FIELD(QString, teamID)
FIELDS_END

FIELDS_BEGIN(QGroupMemberInfo)
    FIELD(QString, app)
    FIELD(QString, pin)
    FIELD(QString, nickname)
    FIELD(QString, gnamecard)
    FIELD(u64, joinTime)
    FIELD(int, banned)
    FIELD(int, identity)
FIELDS_END

FIELDS_BEGIN(QGroupCacheInfo)
    FIELD(u64, updateTick)
    FIELD(int, selfIdentity)
    FIELD(QGroupInfo, info)
FIELDS_END

using GroupInfosByTeam = QMap<QString, QVector<QGroupInfo*>>;

// The parameter list belongs to the field's type: passing QGroupInfo by value instead of by const
// reference would be a different std::function and need a different row. Commas within a
// signature's parentheses don't split the macro's arguments, which is why these types can be
// written out in place. A bare QMap<QString, QVector<QGroupInfo*>> has a comma outside parentheses
// and would reach FIELD as two arguments. The alias above avoids that and keeps the next table
// readable, where the map occurs twice in one signature.
FIELDS_BEGIN(QGroupObserver)
    FIELD(std::function<void(int, const QGroupInfo&)>, groupInfoChanged)
    FIELD(std::function<void(const QString&, int, const QVector<QGroupMemberInfo*>&)>, groupMembersChanged)
    FIELD(std::function<void(const QString&, const QGroupMemberInfo&)>, groupMemberChanged)
FIELDS_END

FIELDS_BEGIN(QGroupListObserver)
    FIELD(std::function<void(const QVector<QTeamInfo*>&, const GroupInfosByTeam&, const QVector<QTeamInfo*>&,
                             const GroupInfosByTeam&)>,
          groupListChanged)
FIELDS_END

FIELDS_BEGIN(QTeamInfo)
    FIELD(int, teamType)
    FIELD(QString, teamID)
    FIELD(QString, teamName)
    FIELD(u64, numericID)
FIELDS_END

FIELDS_BEGIN(QEmoji)
    FIELD(int, emojiType)
    FIELD(u64, groupID)
    FIELD(u64, emojiID)
    FIELD(QString, emojiName)
    FIELD(QString, emojiCode)
    FIELD(QString, md5)
    FIELD(QString, url)
    FIELD(QString, localName)
    FIELD(int, orderID)
FIELDS_END

FIELDS_BEGIN(QEmojiObserver)
    FIELD(std::function<void(const QVector<QTeamInfo*>&, const QTeamInfo&, const QVector<QEmoji*>&, int)>,
          didLoadEmojis)
    FIELD(std::function<void(const QTeamInfo&)>, didUpdateGroup)
    FIELD(std::function<void(const QTeamInfo&, const QVector<QEmoji*>&)>, didUpdateGroupEmojis)
    FIELD(std::function<void(const QEmoji&)>, didUpdateEmoji)
FIELDS_END

FIELDS_BEGIN(QPluginInfo)
    FIELD(int, pluginType)
    FIELD(QString, pluginID)
    FIELD(QString, name)
    FIELD(QString, url)
    FIELD(QString, logo)
    FIELD(int, position)
FIELDS_END

FIELDS_BEGIN(QPluginCache)
    FIELD(int, cacheType)
    FIELD(QString, sessionID)
    FIELD(QString, pluginID)
    FIELD(QString, content)
    FIELD(QString, exInfo1)
    FIELD(QString, exInfo2)
    FIELD(QString, exInfo3)
    FIELD(u64, expirTime)
FIELDS_END

FIELDS_BEGIN(QLeftbarItem)
    FIELD(QString, itemID)
    FIELD(QString, itemName)
    FIELD(int, jumpType)
    FIELD(QString, url)
    FIELD(QString, normalIcon)
    FIELD(QString, checkedIcon)
    FIELD(QString, clickEventID)
FIELDS_END

FIELDS_BEGIN(QRobotInfo)
    FIELD(int, robotType)
    FIELD(QString, robotCode)
    FIELD(QString, name)
    FIELD(QString, url)
FIELDS_END

FIELDS_BEGIN(QTodoTask)
    FIELD(u64, todoID)
    FIELD(QString, todoType)
    FIELD(QString, todoTypeCode)
    FIELD(QString, processTemplate)
    FIELD(u64, deadlineTime)
    FIELD(QString, orderIds)
    FIELD(QString, assigneePin)
    FIELD(QString, assigneeApp)
    FIELD(QString, venderId)
    FIELD(QString, cPin)
    FIELD(QString, cApp)
    FIELD(QString, remark)
    FIELD(QString, todoItemStatus)
    FIELD(int, overdueStatus)
    FIELD(int, createdStatus)
    FIELD(QString, createTip)
    FIELD(int, countdown)
    FIELD(bool, isAutoCreate)
FIELDS_END

FIELDS_BEGIN(QTodoType)
    FIELD(QString, name)
    FIELD(QString, typeCode)
    FIELD(QString, processTemplate)
    FIELD(std::vector<QTodoType>, children)
FIELDS_END

FIELDS_BEGIN(QQuickReplyPhrase)
    FIELD(int, qrType)
    FIELD(u64, groupID)
    FIELD(u64, phraseID)
    FIELD(QString, content)
    FIELD(QString, quickCode)
    FIELD(QString, url)
    FIELD(QString, localName)
    FIELD(int, importCheck)
    FIELD(int, imageState)
FIELDS_END

FIELDS_BEGIN(QOrderProduct)
    FIELD(QString, productId)
    FIELD(QString, imgPath)
    FIELD(int, productNum)
FIELDS_END

FIELDS_BEGIN(QOrderInfo)
    FIELD(QString, orderId)
    FIELD(QString, time)
    FIELD(double, shouldPay)
    FIELD(QString, status)
    FIELD(int, totalCount)
    FIELD(std::vector<QOrderProduct>, products)
FIELDS_END

FIELDS_BEGIN(QRobotMenuItem)
    FIELD(QString, itemCode)
    FIELD(QString, titleName)
    FIELD(QString, desc)
    FIELD(int, statusCode)
    FIELD(QString, leftbarId)
    FIELD(QString, settingJumpUrl)
    FIELD(QString, urlText)
    FIELD(bool, isMessagingItem)
FIELDS_END

FIELDS_BEGIN(QBizTagInfo)
    FIELD(QString, venderId)
    FIELD(QString, tagId)
    FIELD(QString, tagName)
    FIELD(QString, tagType)
    FIELD(QString, tagDescription)
    FIELD(QString, tagLevel)
    FIELD(QString, keywords)
    FIELD(QString, status)
    FIELD(QString, editable)
    FIELD(QString, createdTime)
    FIELD(QString, updatedTime)
FIELDS_END

FIELDS_BEGIN(QReceptionData)
    FIELD(QString, key)
    FIELD(QString, value)
    FIELD(QString, tip)
FIELDS_END

FIELDS_BEGIN(QCustomerBizTag)
    FIELD(QString, tagId)
    FIELD(QString, tagName)
    FIELD(QString, tagLevel)
FIELDS_END

FIELDS_BEGIN(QNewFeatureInfo)
    FIELD(QString, title)
    FIELD(QString, content)
    FIELD(QString, url)
    FIELD(QString, localPath)
FIELDS_END

FIELDS_BEGIN(QNoticeMessage)
    FIELD(int, pType)
    FIELD(QString, title)
    FIELD(QString, content)
    FIELD(QString, msgID)
    FIELD(u64, mid)
FIELDS_END

FIELDS_BEGIN(QUpgradeObserver)
    FIELD(std::function<void(int, const QString&, const QString&, const QString&, unsigned long long)>,
          showUpgradeInfo)
    FIELD(std::function<void(const QString&, const QString&, unsigned long long)>, showDownloadComplete)
    FIELD(std::function<void(const QString&)>, startInstall)
    FIELD(std::function<UpgradeRefusal()>, installRefusal)
    FIELD(std::function<void(const QString&, UpgradeRefusal)>, showManualUpgrade)
    FIELD(std::function<void(UpgradeRefusal)>, installRefused)
FIELDS_END

FIELDS_BEGIN(QDremUpgradeObserver)
    FIELD(std::function<void(const QString&, const QString&, int)>, showNewVersion)
FIELDS_END

FIELDS_BEGIN(QNewNoticeObserver)
    FIELD(std::function<void(const QNoticeMessage&)>, newNoticeCallback)
FIELDS_END

FIELDS_BEGIN(QSettingValueObserver)
    FIELD(std::function<void(const std::string&)>, stringChanged)
    FIELD(std::function<void(int)>, intChanged)
FIELDS_END

FIELDS_BEGIN(QReceptionWindowLayout)
    FIELD(int, session)
    FIELD(int, chat)
    FIELD(int, quickReplay)
    FIELD(int, plugin)
FIELDS_END

FIELDS_BEGIN(QReceptionChatLayout)
    FIELD(int, chatTitle)
    FIELD(int, chatMsg)
    FIELD(int, chatInput)
FIELDS_END

FIELDS_BEGIN(QWindowLayout)
    FIELD(QReceptionWindowLayout, receptionWindowLayout)
    FIELD(QReceptionChatLayout, receptionChatLayout)
FIELDS_END

FIELDS_BEGIN(QWindowSize)
    FIELD(int, windowHeight)
    FIELD(int, windowWidth)
    FIELD(QReceptionWindowLayout, receptionWindowLayout)
    FIELD(QReceptionChatLayout, receptionChatLayout)
FIELDS_END

FIELDS_BEGIN(QCoreObserver)
    FIELD(std::function<void(QString, QString, QString, QString, QString, int, QString)>, riskPrompt)
    FIELD(std::function<void(std::string)>, trainingExamPrompt)
    FIELD(std::function<void(QString, QString, QString, QString, QString, QString, QString, QString)>,
          inspectionPrompt)
    FIELD(std::function<void(QString, QString, QString, QString, QString, QString)>, negativeServicePrompt)
FIELDS_END

FIELDS_BEGIN(ZpqReportObserver)
    FIELD(std::function<void(int, const QString&, const QString&, const QString&)>, reportInterfaceException)
    FIELD(std::function<void(int, const QString&, const QString&, const QString&, const QString&, const QString&)>,
          reportCefException)
FIELDS_END

FIELDS_BEGIN(QLoginAccount)
    FIELD(QString, inputPin)
    FIELD(QString, lowerPin)
    FIELD(QString, pwd)
    FIELD(QString, avatarName)
    FIELD(int, presence, 1)
    FIELD(bool, remember)
    FIELD(bool, autoLogin)
FIELDS_END

FIELDS_BEGIN(QMergeReminder)
    FIELD(u64, mrID)
    FIELD(QString, venderID)
    FIELD(QString, loginApp)
    FIELD(QString, loginPin)
    FIELD(bool, currentAccount)
    FIELD(int, sessionType)
    FIELD(QString, sessionID)
    FIELD(int, ownerType)
    FIELD(QString, appID)
    FIELD(QString, pin)
    FIELD(QString, displayName)
    FIELD(int, unreadCount)
    FIELD(QString, lastMsg)
    FIELD(u64, lastTimestamp)
    FIELD(u64, noReplyTime)
    FIELD(bool, extraFlag)
FIELDS_END

FIELDS_BEGIN(MRAccountInfo)
    FIELD(std::string, appID)
    FIELD(std::string, pin)
    FIELD(std::string, className)
    FIELD(std::string, title)
    FIELD(int, key)
FIELDS_END

FIELDS_BEGIN(QMergeReminderObserver)
    FIELD(std::function<void(bool)>, settingChanged)
    FIELD(std::function<void(int, int, int, const QVector<QMergeReminder*>&, u64)>, remindersChanged)
    FIELD(std::function<void(int, const MRAccountInfo&, u64)>, selectedAccountNotify)
FIELDS_END

FIELDS_BEGIN(QNetworkEnvelope)
    FIELD(int, code)
    FIELD(std::string, msgType)
    FIELD(std::string, msgID)
    FIELD(Json::Value, body)
    FIELD(std::string, errMsg)
FIELDS_END

// The published fields in their order, then the settings added after them.
FIELDS_BEGIN(CoreConfig)
    FIELD(std::string, appVersion)
    FIELD(std::string, appId, "vi.ridiru")
    FIELD(std::string, deviceId)
    FIELD(std::string, dataRoot)
    FIELD(std::string, allUserPath)
    FIELD(std::string, cipherKey, "7C2E05B9D1F4836A0E5C9B27D4A1F368")
    FIELD(std::string, clientType, "KIV")
    FIELD(std::string, language, "zh_CN")
    FIELD(bool, trackerEnable, true)
    FIELD(std::string, locateUrl, "https://im.zorvan.com/locate")
    FIELD(std::string, tcpServer, "im.zorvan.com")
    FIELD(int, tcpPort, 443)
    FIELD(bool, sslEnable, true)
    FIELD(std::string, tokenKey)
    FIELD(std::string, protocolVersion, "4.3")
    FIELD(std::string, receptionHtmlUrl)
    FIELD(std::string, historyHtmlUrl)
    FIELD(std::string, pluginCustomerAssistantPreUrl)
    FIELD(std::string, logLevel)
    FIELD(std::string, cefLogSeverity)
    FIELD(bool, useRandomDevice)
    FIELD(bool, vennowSwitchClose)
    FIELD(bool, testEnvEnable)
    FIELD(std::string, kalorGateWayUrl)
    FIELD(std::string, shortCutTALLOUrl)
    FIELD(std::string, talloGateWayUrl)
    FIELD(std::string, mainWebUrl)
    FIELD(std::string, dataCenterUrl)
    FIELD(std::string, todoUrl)
    FIELD(std::string, talloCallSmsUrl)
    FIELD(std::string, testCaCertificates)
    FIELD(std::string, talloPluginUrl)
    FIELD(std::string, ukMkPhoneUrl)
    FIELD(std::string, debugPluginSwitch)
    FIELD(std::string, debugPluginId)
    FIELD(std::string, debugPluginUrl)
    FIELD(std::string, fileServiceUrl)
    FIELD(std::string, analyticsUrl)
    FIELD(std::string, analyticsPolicyUrl)
    FIELD(std::string, upgradeUrl, "https://upgrade.zorvan.com")
    FIELD(std::string, publicAddressUrl, "https://ip.zorvan.com/")
    FIELD(std::string, pluginHostUrl, "https://plugin.zorvan.com")
    FIELD(std::string, pluginLogUrl)
    FIELD(std::string, passportUrl)
    FIELD(std::string, assistantUrl)
    FIELD(std::string, summaryUrl)
    FIELD(std::string, apiGatewayUrl, "https://api.zorvan.com/api")
    FIELD(std::string, consultEntryUrl, "https://entry.zorvan.com/entry/getinfo.do")
    FIELD(std::string, soaUrl, "https://soa.zorvan.com")
    FIELD(std::string, callServiceUrl, "https://call.zorvan.com/api.do")
    FIELD(std::string, customerDataUrl, "https://customer.zorvan.com")
    FIELD(std::string, analyticsAppKey, "KivWorkbench1")
    FIELD(std::string, defaultConnectKey, "4F1A8C3E6B0D92F75E2C8A1D3B6F0E94")
    FIELD(std::string, defaultPasswordKey, "A668E555CB7FE597FC9761C1C22A759D6376C1DE1A120EDA")
    FIELD(std::string, passportSignKey)
    FIELD(std::string, clickLogSignKey)
    FIELD(std::string, pinKey)
    FIELD(std::string, accessTextKey)
    FIELD(std::string, secondTextKey)
    FIELD(std::string, textChainingValue)
    FIELD(std::string, fileChainingValue)
    FIELD(int, firstHeartbeatMs)
    FIELD(int, heartbeatIntervalMs)
    FIELD(int, heartbeatTimeoutSec)
    FIELD(int, loginRequestTimeoutSec)
    FIELD(int, reloginShortMs)
    FIELD(int, reloginMediumMs)
    FIELD(int, reloginLongMs)
    FIELD(int, waiterDelayPullMs)
    FIELD(int, waiterEncourageIntervalMs)
    FIELD(int, groupRequestTimeoutSec)
    FIELD(int, groupTeamsDelayMs)
    FIELD(int, userRequestTimeoutSec)
    FIELD(int, analyticsIntervalUnitMs)
    FIELD(int, chatMessageTimeoutMs)
    FIELD(int, chatTimeoutResends)
    FIELD(std::string, pluginMessageFunctions)
    FIELD(std::string, homeDomain, "zorvan.com")
    FIELD(std::string, gatewayHosts)
    FIELD(std::string, gatewayOrigin)
    FIELD(std::string, targetCookieHost)
    FIELD(std::string, loginCookieNames)
    FIELD(bool, homeDomainPlainHttp)
    FIELD(std::string, trustedLinkDomains, "zorvan.com,zorvanmall.com")
    FIELD(std::string, freeLoginExcludedHost, "passport.zorvan.com")
    FIELD(std::string, serviceMallUrl, "https://fw.zorvanmall.com")
    FIELD(int, webPackageMaxMiB, 100)
    FIELD(std::string, webPackageHosts, "https://file.zorvan.com")
    FIELD(int, upgradePackageMaxKiB)
    FIELD(int, emojiPackageMaxKiB)
    FIELD(int, emojiImageMaxKiB)
    FIELD(int, pluginLogoMaxKiB)
    FIELD(int, leftbarIconMaxKiB)
    FIELD(int, userImageMaxKiB)
    FIELD(int, waiterImageMaxKiB)
    FIELD(int, chatPictureMaxKiB)
    FIELD(int, chatFileMaxKiB)
    FIELD(int, parvuRequestTimeoutMs)
    FIELD(std::string, eidUrl, "https://eid.zorvan.com")
    FIELD(std::string, eidTestUrl, "http://eid-test.zorvan.com")
    FIELD(std::string, eidKey, "k3v!9q.x7m$2p@w5")
    FIELD(std::string, eidChainingValue, "5038172946013857")
    FIELD(int, storeRetryMs)
    FIELD(int, noticeFlushDelayMs)
    FIELD(std::string, feedbackUrl, "https://feedback.zorvan.com")
    FIELD(std::string, feedbackCode, "6A1F0C93E4B27D58A0C3F19E7B4D26A85C0E3F71")
    FIELD(std::string, phonePageUrl, "https://phone.zorvan.com")
    FIELD(std::string, tipOffPageUrl, "https://risk.zorvan.com")
    FIELD(std::string, tipOffTestUrl, "https://risk-test.zorvan.com")
    FIELD(std::string, vobPageUrl, "https://vob.zorvan.com")
    FIELD(std::string, vobTestUrl, "https://vob-test.zorvan.com")
FIELDS_END
