#pragma once

#include "vorq_base/Types.h"

#include <string>

// The rows of waiter.db, one table per record, columns in field order. Plain values,
// copied freely; a default row has zero numbers and empty texts (but for the to-do
// task's overdueStatus). Times are milliseconds since the epoch.
namespace waiter {

// A merchant (vendor); found by venderID.
struct VenderModel
{
    std::string venderID;
    std::string venderName;
    std::string avatar;    // address of the vendor's avatar
    u64 timestamp = 0;     // last refresh
};

// The agent's marks on one customer; found by appPin, the customer key (lower-case
// pin, ":", lower-case application id).
struct CustomerModel
{
    std::string appPin;
    std::string appID;
    std::string pin;
    u64 blacklist = 0;     // non-zero while blacklisted; lists sort by it
    int starredFlag = 0;   // star flags; starred while above 0
    u64 starredTime = 0;
    int orderStatus = 0;   // 0 none, 1 not yet ordered, 2 waiting for payment, 3 paid
    u64 timestamp = 0;     // last flag refresh
};

// A target of a session transfer: a shop (type 1) or one of its groups (type 2).
struct TransferGroup
{
    int type = 0;
    std::string appID;
    std::string venderID;
    std::string name;
    std::string name_qp;   // pinyin of the name, matched by the search too
    u64 groupID = 0;
    int status = 0;
    int orderID = 0;       // 1-based position in the server's reply
};

// A quick-reply group. qrType 1 the agent's personal replies, 2 the shop's team
// replies, 3 the shop's quick cards; 0 is no kind.
struct QRGroup
{
    int qrType = 0;
    u64 groupID = 0;
    u64 orderID = 0;
    std::string groupName;
};

// Where the picture of a phrase's url stands while it is not in the cache.
enum QRImageState
{
    QRImageCached = 0,      // in the cache (localName), or no picture
    QRImageDownloading = 1, // its download runs
    QRImageFailed = 2       // its download failed, or none runs
};

// One quick reply of a group.
struct QRPhrase
{
    int qrType = 0;
    u64 groupID = 0;
    u64 phraseID = 0;
    u64 groupOrder = 0;    // its group's orderID
    u64 orderID = 0;       // position inside the group
    std::string name;      // display name (quick cards)
    std::string content;
    std::string quickCode; // the shortcut code
    std::string url;       // attached image
    std::string localName; // the image's local file
    int imageState = QRImageCached; // QRImageState; not stored
};

// The stored parameters of one customer's consultation; found by (appID, pin,
// venderId).
struct ConsultSession
{
    std::string appID;
    std::string pin;
    std::string venderId;
    std::string osid;
    std::string sid;
    u64 incomingTime = 0;
    std::string incomingCtn;
    u64 incomingCtnTime = 0;
    std::string entry;         // consult-entrance code
    std::string pid;           // product consulted
    std::string inspectSkuId;
    std::string productParams;
    std::string orderID;
    std::string qtInfo;
    std::string BKivParams;
    std::string params;
    std::string pluginSummary;
};

// The display name of a consult-entrance code; found by entryKey.
struct ConsultEntrance
{
    std::string entryKey;
    std::string entryName;
    u64 timestamp = 0;
};

// A product card shown beside a consultation; found by (pid, buId, channelTag,
// venderID).
struct ProductModel
{
    std::string pid;
    std::string buId;
    std::string channelTag;
    std::string venderID;
    std::string name;
    std::string url;
    std::string imgUrl;
    std::string price3;
    int productType = 0;
    u64 timestamp = 0;
    std::string tags;      // JSON text of the card's tags
    std::string buttons;   // JSON text of the card's buttons
};

// A notice of a new workbench feature; found by nfID.
struct NewFeaturesModel
{
    int type = 0;
    u64 nfID = 0;
    std::string title;
    std::string content;
    std::string url;
    std::string imgUrl;
    u64 timestamp = 0;       // publication; listed newest first
    u64 expireTimestamp = 0; // valid while later than now
    std::string localPath;   // the downloaded picture
    int state = 0;           // 0 new; notices below 2 are counted
    int dlState = 0;
    int removed = 0;
};

// One node of the to-do type tree; top-level types have parentIdx 0.
struct TodoTypeModel
{
    int parentIdx = 0;
    int typeIdx = 0;
    std::string name;
    std::string typeCode;
    std::string processTemplate;
};

// A to-do task kept for a customer: the server's task as last read (createdStatus 0)
// or one suggested by a push (1); found by (cPin, cApp, venderId, createdStatus).
struct TodoTaskModel
{
    u64 todoID = 0;
    std::string todoType;      // type name
    std::string todoTypeCode;
    std::string processTemplate;
    u64 deadlineTime = 0;
    std::string orderIds;
    std::string assigneePin;
    std::string assigneeApp;
    std::string venderId;      // shop of the session
    std::string cPin;          // the customer
    std::string cApp;
    std::string remark;
    std::string submitter;
    std::string todoItemStatus;
    int overdueStatus = -1;    // -1 until the server tells
    int createdStatus = 0;
    std::string createTip;
    int countdown = 0;
    int isAutoCreate = 0;
    u64 refreshTime = 0;
};

} // namespace waiter
