#pragma once

#include "vorq_analytics_export.h"
#include "vorq_base/Types.h"

#include <memory>
#include <string>

class ZorvanCorvelDataPrivate;

// One analytics event. Copies share their fields: a setter called on one is seen
// through every copy. Getters answer the stored text up to its first NUL.
class VORQ_ANALYTICS_EXPORT ZorvanCorvelData
{
public:
    explicit ZorvanCorvelData(const std::string& typeName);
    ZorvanCorvelData(const ZorvanCorvelData& other);
    ZorvanCorvelData& operator=(const ZorvanCorvelData& other);
    virtual ~ZorvanCorvelData();

    const std::string GetApv() const;
    void SetApv(const std::string& value);
    const std::string GetPin() const;
    void SetPin(const std::string& value);
    const std::string GetCtp() const;
    void SetCtp(const std::string& value);

    // Free members of the event; a fixed member of the same key wins.
    void addCustomData(const std::string& key, const std::string& value);
    void clearCustomData();

    // The event's JSON text (members in key order, every value a string); "" for a
    // type other than "pv", "ep" and "cl". Keeps time, vts and seq in the fields.
    std::string toJsonString(u64 time, const std::string& vts, const std::string& seq, const std::string& segment);

protected:
    std::shared_ptr<ZorvanCorvelDataPrivate> d;
};

// A page view, type "pv".
class VORQ_ANALYTICS_EXPORT ZorvanPvData : public ZorvanCorvelData
{
public:
    ZorvanPvData();
    ZorvanPvData(const ZorvanPvData& other);
    ZorvanPvData& operator=(const ZorvanPvData& other);
    ~ZorvanPvData() override;

    const std::string GetPar() const;
    void SetPar(const std::string& value);
};

// An exposure, type "ep".
class VORQ_ANALYTICS_EXPORT ZorvanEpData : public ZorvanCorvelData
{
public:
    ZorvanEpData();
    ZorvanEpData(const ZorvanEpData& other);
    ZorvanEpData& operator=(const ZorvanEpData& other);
    ~ZorvanEpData() override;

    const std::string GetEid() const;
    void SetEid(const std::string& value);
    const std::string GetEla() const;
    void SetEla(const std::string& value);
};

// A click, type "cl".
class VORQ_ANALYTICS_EXPORT ZorvanCvData : public ZorvanCorvelData
{
public:
    ZorvanCvData();
    ZorvanCvData(const ZorvanCvData& other);
    ZorvanCvData& operator=(const ZorvanCvData& other);
    ~ZorvanCvData() override;

    const std::string GetCls() const;
    void SetCls(const std::string& value);
    const std::string GetClp() const;
    void SetClp(const std::string& value);
};
