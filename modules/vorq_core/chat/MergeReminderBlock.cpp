#include "MergeReminderBlock.h"

#include "vorq_base/JSONUtils.h"
#include "vorq_base/Logger.h"

#include <QSharedMemory>

#include <cstring>

namespace {

const char kAreaFailure[] = "read current account mem failed";

Json::Value accountValue(const MRAccountInfo& account)
{
    Json::Value value(Json::objectValue);
    JSONUtils::put("appID", account.appID, value);
    JSONUtils::put("pin", account.pin, value);
    JSONUtils::put("className", account.className, value);
    JSONUtils::put("title", account.title, value);
    JSONUtils::put("key", account.key, value);
    return value;
}

MRAccountInfo accountOf(const Json::Value& value)
{
    MRAccountInfo account;
    account.appID = JSONUtils::optString("appID", value);
    account.pin = JSONUtils::optString("pin", value);
    account.className = JSONUtils::optString("className", value);
    account.title = JSONUtils::optString("title", value);
    account.key = JSONUtils::optInt("key", value, 0);
    return account;
}

} // namespace

MergeReminderBlock::MergeReminderBlock(const std::string& key)
    : m_memory(std::make_unique<QSharedMemory>(QString::fromStdString(key)))
{
}

MergeReminderBlock::~MergeReminderBlock()
{
    detach();
}

bool MergeReminderBlock::attach()
{
    if (m_memory->isAttached())
        return true;
    if (m_memory->attach(QSharedMemory::ReadWrite))
        return true;
    if (m_memory->create(kBlockSize, QSharedMemory::ReadWrite))
        return true;
    // Another process made it in between.
    if (m_memory->error() == QSharedMemory::AlreadyExists && m_memory->attach(QSharedMemory::ReadWrite))
        return true;
    LOG_ERROR(" create share memory failed, " << int(m_memory->error()));
    return false;
}

void MergeReminderBlock::detach()
{
    if (m_memory->isAttached())
        m_memory->detach();
}

bool MergeReminderBlock::isAttached() const
{
    return m_memory->isAttached();
}

void MergeReminderBlock::allocateBuffer()
{
    if (!m_buffer)
        m_buffer.reset(new char[kListSize]);
}

void MergeReminderBlock::releaseBuffer()
{
    m_buffer.reset();
}

char* MergeReminderBlock::area(int offset, int size)
{
    char* data = static_cast<char*>(m_memory->data());
    if (!data || m_memory->size() < offset + size) {
        LOG_ERROR(kAreaFailure);
        return nullptr;
    }
    return data + offset;
}

bool MergeReminderBlock::readArea(int offset, int size)
{
    if (!m_buffer || !m_memory->isAttached())
        return false;
    std::memset(m_buffer.get(), 0, kListSize);
    const char* source = area(offset, size);
    if (!source)
        return false;
    std::memcpy(m_buffer.get(), source, size_t(size));
    return true;
}

bool MergeReminderBlock::readSelectedAccount(MRAccountInfo& out)
{
    if (!readArea(0, kSelectedSize))
        return false;
    parseAccount(m_buffer.get(), kSelectedSize, out);
    return true;
}

bool MergeReminderBlock::readAllAccount(std::list<MRAccountInfo>& out)
{
    if (!readArea(kListOffset, kListSize))
        return false;
    parseAccountList(m_buffer.get(), kListSize, out);
    return true;
}

bool MergeReminderBlock::writeSelectedAccount(const MRAccountInfo& account)
{
    if (!m_memory->isAttached())
        return false;
    const bool clear = account.appID.empty() && account.pin.empty();
    const std::string text = clear ? std::string() : accountToJson(account);
    if (text.size() > size_t(kSelectedSize)) {
        LOG_ERROR("selected account text too long, " << text.size());
        return false;
    }
    char* target = area(0, kSelectedSize);
    if (!target)
        return false;
    std::memset(target, 0, kSelectedSize);
    std::memcpy(target, text.data(), text.size());
    return true;
}

bool MergeReminderBlock::writeAllAccount(std::list<MRAccountInfo>& list)
{
    if (!m_memory->isAttached())
        return false;
    char* target = area(kListOffset, kListSize);
    if (!target)
        return false;
    std::string text = accountListToJson(list);
    while (text.size() > size_t(kListSize)) {
        LOG_WARN("account list too long, oldest left out: " << list.front().pin);
        list.pop_front();
        text = accountListToJson(list);
    }
    std::memset(target, 0, kListSize);
    std::memcpy(target, text.data(), text.size());
    return true;
}

bool MergeReminderBlock::parseAccount(const char* text, int length, MRAccountInfo& account)
{
    Json::Value value;
    if (!text || length < 1 || !JSONUtils::parseJSON(text, length, value))
        return false;
    account = accountOf(value);
    return true;
}

bool MergeReminderBlock::parseAccountList(const char* text, int length, std::list<MRAccountInfo>& list)
{
    Json::Value value;
    if (!text || length < 1 || !JSONUtils::parseJSON(text, length, value) || !JSONUtils::isJSONArray(value))
        return false;
    for (const Json::Value& item : value)
        list.push_back(accountOf(item));
    return true;
}

std::string MergeReminderBlock::accountToJson(const MRAccountInfo& account)
{
    return JSONUtils::stringFromJSON(accountValue(account));
}

std::string MergeReminderBlock::accountListToJson(const std::list<MRAccountInfo>& list)
{
    if (list.empty())
        return std::string();
    Json::Value array(Json::arrayValue);
    for (const MRAccountInfo& account : list)
        array.append(accountValue(account));
    return JSONUtils::stringFromJSON(array);
}
