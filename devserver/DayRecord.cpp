#include "devserver/DayRecord.h"

#include "devserver/DevServerPrivate.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <iostream>
#include <utility>
#include <vector>

namespace devserver {

DayRecord::DayRecord(std::string path)
    : m_path(std::move(path))
    , m_kept(Json::objectValue)
{
}

void DayRecord::keep(const std::string& part, const Json::Value& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    readOnce();
    m_kept["parts"][part] = value;
    write();
}

void DayRecord::add(const std::string& part, const Json::Value& item)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    readOnce();
    Json::Value& list = m_kept["parts"][part];
    if (!list.isArray())
        list = Json::Value(Json::arrayValue);
    list.append(item);
    write();
}

void DayRecord::restoreWith(const std::string& part, Restore restore)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_restorers[part] = std::move(restore);
}

void DayRecord::dayGiven(unsigned long long dayTime)
{
    std::vector<std::pair<Restore, Json::Value>> restores;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        readOnce();
        if (!m_kept["day"].isUInt64() || m_kept["day"].asUInt64() != dayTime) {
            m_kept = Json::Value(Json::objectValue);
            m_kept["day"] = static_cast<Json::UInt64>(dayTime);
            write();
            return;
        }
        const Json::Value& parts = m_kept["parts"];
        for (const auto& [part, restore] : m_restorers) {
            if (parts.isObject() && parts.isMember(part))
                restores.emplace_back(restore, parts[part]);
        }
    }
    // Outside the lock: a server that restores may keep its part again.
    for (const auto& [restore, kept] : restores)
        restore(kept);
}

void DayRecord::readOnce()
{
    if (m_read)
        return;
    m_read = true;
    if (m_path.empty())
        return;
    QFile file(QString::fromStdString(m_path));
    if (!file.exists())
        return;
    Json::Value kept;
    if (file.open(QIODevice::ReadOnly) && parse(file.readAll().toStdString(), kept) && kept.isObject())
        m_kept = kept;
    else
        std::cerr << "devserver: the day record " << m_path << " is not readable: the day starts again" << std::endl;
}

void DayRecord::write()
{
    if (m_path.empty())
        return;
    const std::string text = compact(m_kept);
    QSaveFile file(QString::fromStdString(m_path));
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !file.commit())
        std::cerr << "devserver: cannot keep the day in " << m_path << std::endl;
}

} // namespace devserver
