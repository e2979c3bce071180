// The reporter program: which runs it refuses, and what reaches the file service and the
// report service when it uploads a dump or the log file.
#include "common/ParsedJson.h"
#include "common/SideProgram.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

const char* const kAid = "aid-secret-5150";

class Reporter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        program = std::make_unique<testsupport::SideProgram>(
            QStringLiteral(VORQ_REPORTER), root.path(),
            std::map<std::string, std::string>{{"reportUrl", server.httpBase()},
                                               {"fileServiceUrl", server.httpBase()}});
        ASSERT_TRUE(program->ready());
        ASSERT_TRUE(QDir().mkpath(root.filePath("data/logs")));
        write(root.filePath("data/logs/log.log"), "line one\nline two\n");
        write(root.filePath("crash.dmp"), std::string("MDMP\0\1\2", 7));
    }

    static void write(const QString& path, const std::string& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    Json::Value parameters() const
    {
        Json::Value p(Json::objectValue);
        p["pin"] = "客服小王";
        p["app"] = "shop-app";
        p["aid"] = kAid;
        p["reportTime"] = Json::UInt64(77);
        p["clientVersion"] = "1.2.3";
        p["clientType"] = "pc_kiv";
        p["reason"] = "原因 crash";
        return p;
    }

    // As the workbench hands them over: Base64 of the JSON text in a file of the user.
    QString parametersFile(const std::string& text)
    {
        const QString path = root.filePath(QStringLiteral("p%1.params").arg(++files));
        write(path, QByteArray::fromStdString(text).toBase64().toStdString());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    bool run(const QStringList& arguments)
    {
        const bool ended = program->run(arguments);
        output = program->output();
        return ended;
    }

    std::vector<devserver::HttpExchange> requests(const std::string& prefix) const
    {
        std::vector<devserver::HttpExchange> found;
        for (const devserver::HttpExchange& request : server.httpRequests())
            if (request.path.rfind(prefix, 0) == 0)
                found.push_back(request);
        return found;
    }

    // Every file left under the test's folder, with its bytes.
    std::string everything() const
    {
        std::string all;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QStringLiteral("/bin/vorq_reporter")))
                all += testsupport::readFile(path.toStdString());
        }
        return all;
    }

    // The bytes the uploaded file's address gives back.
    std::string uploaded(const std::string& url) const
    {
        const std::string prefix = server.httpBase() + "/files/";
        if (url.rfind(prefix, 0) != 0)
            return "<not an address of the file service: " + url + ">";
        return server.file(url.substr(prefix.size()));
    }

    devserver::DevServer server;
    QTemporaryDir root;
    std::unique_ptr<testsupport::SideProgram> program;
    std::string output;
    int files = 0;
};

} // namespace

TEST_F(Reporter, RefusedRunsPostNothing)
{
    const QString data = root.filePath("data");
    const QString dump = root.filePath("crash.dmp");
    Json::Value noPin = parameters();
    noPin.removeMember("pin");
    Json::Value noApp = parameters();
    noApp["app"] = "";
    Json::Value noAid = parameters();
    noAid.removeMember("aid");
    const std::string good = JSONUtils::stringFromJSON(parameters());
    const struct
    {
        const char* name;
        std::string kind;
        std::string text; // the parameters file's JSON; none when empty
        QString path;
    } cases[] = {
        {"not JSON", "logs", "{not json", data},
        {"an array", "logs", "[1]", data},
        {"no pin", "logs", JSONUtils::stringFromJSON(noPin), data},
        {"empty app", "dump", JSONUtils::stringFromJSON(noApp), dump},
        {"no aid", "logs", JSONUtils::stringFromJSON(noAid), data},
        {"kind Dump", "Dump", good, dump},
        {"kind LOGS", "LOGS", good, data},
        {"missing dump", "dump", good, root.filePath("none.dmp")},
        {"dump is a folder", "dump", good, data},
        {"missing data folder", "logs", good, root.filePath("none")},
        {"missing parameters file", "logs", std::string(), data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.text.empty() ? root.filePath("none.params") : parametersFile(c.text);
        EXPECT_TRUE(run({QString::fromStdString(c.kind), file, c.path}));
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_TRUE(run({"logs", parametersFile(good)}));
    EXPECT_TRUE(run({}));
    EXPECT_TRUE(requests("/client/").empty());
    EXPECT_TRUE(requests("/file").empty());
    EXPECT_EQ(testsupport::readFile(root.filePath("data/logs/log.log").toStdString()), "line one\nline two\n");
    EXPECT_TRUE(QDir(root.filePath("data/logs")).entryList(QDir::Files) == QStringList{"log.log"});
}

TEST_F(Reporter, LogsUploadedAndReported)
{
    const QString file = parametersFile(JSONUtils::stringFromJSON(parameters()));
    const QStringList arguments{"logs", file, root.filePath("data")};
    ASSERT_TRUE(run(arguments)) << output;
    const auto reports = requests("/client/report/performance");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(requests("/client/report/running").empty());
    EXPECT_EQ(reports[0].headers.at("content-type"), "application/json; charset=UTF-8");
    EXPECT_EQ(reports[0].body.back(), '\n');
    const Json::Value body = testsupport::parsed(reports[0].body);
    ASSERT_TRUE(body.isArray() && body.size() == 1u);
    const Json::Value& report = body[0];
    EXPECT_EQ(report["type"].asString(), "client_logs");
    EXPECT_EQ(report["submit_result"].asString(), "success");
    EXPECT_EQ(uploaded(report["detail"].asString()), "line one\nline two\n");
    EXPECT_EQ(report["sender"].asString(), "客服小王");
    EXPECT_EQ(report["senderApp"].asString(), "shop-app");
    EXPECT_EQ(report["clientType"].asString(), "pc_kiv");
    EXPECT_EQ(report["clientVersion"].asString(), "1.2.3");
    EXPECT_EQ(report["OS"].asString().rfind("Linux ", 0), 0u);
    EXPECT_TRUE(report["submit_time"].isUInt64());
    EXPECT_EQ(report["submit_time"].asUInt64(), 77u);
    // The copy went up (the service keeps its suffix) and is gone; the log itself stays.
    const std::string detail = report["detail"].asString();
    ASSERT_GT(detail.size(), 7u);
    EXPECT_EQ(detail.substr(detail.size() - 7), ".upload") << detail;
    EXPECT_TRUE(QDir(root.filePath("data/logs")).entryList(QDir::Files) == QStringList{"log.log"});
    EXPECT_FALSE(QFile::exists(file));
    // The account id travels to the file service only.
    EXPECT_FALSE(arguments.join(' ').contains(QLatin1String(kAid)));
    EXPECT_EQ(output.find(kAid), std::string::npos);
    EXPECT_EQ(everything().find(kAid), std::string::npos);
    EXPECT_EQ(reports[0].body.find(kAid), std::string::npos);
}

TEST_F(Reporter, DumpUploadedAndReported)
{
    const QString dump = root.filePath("crash.dmp");
    ASSERT_TRUE(run({"dump", parametersFile(JSONUtils::stringFromJSON(parameters())), dump})) << output;
    const auto reports = requests("/client/report/running");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(requests("/client/report/performance").empty());
    const Json::Value body = testsupport::parsed(reports[0].body);
    ASSERT_TRUE(body.isArray() && body.size() == 1u);
    const Json::Value& report = body[0];
    EXPECT_EQ(report["app"].asString(), "shop-app");
    EXPECT_EQ(report["pin"].asString(), "客服小王");
    EXPECT_EQ(report["reason"].asString(), "原因 crash");
    EXPECT_EQ(report["clientType"].asString(), "pc_kiv");
    EXPECT_EQ(report["clientVersion"].asString(), "1.2.3");
    EXPECT_EQ(report["os"].asString().rfind("Linux ", 0), 0u);
    EXPECT_EQ(report["reportTime"].asUInt64(), 77u);
    EXPECT_EQ(uploaded(report["crashLog"].asString()), std::string("MDMP\0\1\2", 7));
    // The dump is the crash handler's; it stays.
    EXPECT_TRUE(QFile::exists(dump));
}

TEST_F(Reporter, FailedUploadPostsNothing)
{
    for (const char* path : {"/file/uploadBySignature.action", "/file/uploadImg.action"})
        server.route("POST", path, [](const devserver::HttpExchange&) {
            return devserver::HttpAnswer::text("down", 503);
        });
    for (const char* kind : {"logs", "dump"}) {
        SCOPED_TRACE(kind);
        const QString path = std::string(kind) == "logs" ? root.filePath("data") : root.filePath("crash.dmp");
        EXPECT_TRUE(run({kind, parametersFile(JSONUtils::stringFromJSON(parameters())), path})) << output;
    }
    EXPECT_FALSE(requests("/file").empty());
    EXPECT_TRUE(requests("/client/").empty());
    EXPECT_TRUE(QDir(root.filePath("data/logs")).entryList(QDir::Files) == QStringList{"log.log"});
}

TEST_F(Reporter, ExistingCopyIsNeitherUploadedNorRemoved)
{
    write(root.filePath("data/logs/77.upload"), "an earlier copy");
    ASSERT_TRUE(run({"logs", parametersFile(JSONUtils::stringFromJSON(parameters())), root.filePath("data")}));
    EXPECT_TRUE(requests("/file").empty());
    EXPECT_TRUE(requests("/client/").empty());
    EXPECT_EQ(testsupport::readFile(root.filePath("data/logs/77.upload").toStdString()), "an earlier copy");
}
