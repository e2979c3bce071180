#pragma once

#include <map>
#include <string>

// Every field of every kind of event, shared by the copies of one record.
class ZorvanCorvelDataPrivate
{
public:
    explicit ZorvanCorvelDataPrivate(const std::string& type) : typeName(type) {}

    const std::string typeName;
    std::string eventTime;
    std::string apv;
    std::string pin;
    std::string ctp;
    std::string seq;
    std::string vts;
    std::string cls;
    std::string clp;
    std::string eid;
    std::string ela;
    std::string par;
    std::map<std::string, std::string> customData;
};
