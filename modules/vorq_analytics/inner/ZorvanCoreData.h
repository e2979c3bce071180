#pragma once

#include "vorq_analytics_export.h"
#include "vorq_analytics/inner/DataModel.h"

#include <string>
#include <vector>

// The common fields of one batch body, and the body itself.
class VORQ_ANALYTICS_EXPORT ZorvanCoreData
{
public:
    // tokenSecret: the secret appended to the report time under the token.
    explicit ZorvanCoreData(const std::string& tokenSecret);

    std::string osv;
    std::string osp = "windows";
    std::string std;
    std::string clt = "app";
    std::string uid;
    std::string proj_id;
    std::string jvr = "3.0";
    std::string ver = "3.0";
    std::string debugId;

    // Compact JSON, members in key order; "" for no rows. Unreadable rows are left out.
    std::string buildBody(const std::vector<DataModel>& rows) const;
    // The body at a given report time (milliseconds, local clock).
    std::string buildBody(const std::vector<DataModel>& rows, u64 reportTime) const;
    // 32 lower-case hexadecimal digits of MD5(report time text + secret).
    std::string token(const std::string& reportTime) const;

private:
    std::string m_tokenSecret;
};
