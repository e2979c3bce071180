#pragma once

#include <json/value.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace devserver {

// What the agent did in the day the stand-in was given, part by part (each part a server's
// own: the tags set, the to-dos made, ...). Kept in memory, and in the file of
// Options::dayRecord at each change when there is one; handed back to each part's server
// every time that day is given again: by a later stand-in over the same file, or when the
// day is made again for another agent. Thread-safe.
class DayRecord
{
public:
    using Restore = std::function<void(const Json::Value& kept)>;

    explicit DayRecord(std::string path);

    // The part's whole value now.
    void keep(const std::string& part, const Json::Value& value);
    // One more item at the end of the part's list.
    void add(const std::string& part, const Json::Value& item);
    // The server of the part, told what is kept of it each time the day is given (not when
    // nothing is).
    void restoreWith(const std::string& part, Restore restore);
    // The day of the time was given: what is kept of that day goes back to each part's
    // server; a record of another day starts again empty.
    void dayGiven(unsigned long long dayTime);

private:
    // Under the lock: the file read once, then written whole at each change.
    void readOnce();
    void write();

    const std::string m_path;
    std::mutex m_mutex;
    bool m_read = false;
    // {"day": time, "parts": {"<part>": value}}
    Json::Value m_kept;
    std::map<std::string, Restore> m_restorers;
};

} // namespace devserver
