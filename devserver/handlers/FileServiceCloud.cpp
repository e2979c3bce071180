#include "devserver/DevServerPrivate.h"

#include <atomic>

namespace devserver {
namespace {

// The base of the URLs handed out: where the request came in.
std::string base(const HttpExchange& request)
{
    auto it = request.headers.find("host");
    return "http://" + (it == request.headers.end() ? std::string("127.0.0.1") : it->second);
}

std::string field(const HttpExchange& request, const std::string& name)
{
    auto it = request.form.find(name);
    return it == request.form.end() ? std::string() : it->second;
}

bool hasIdentity(const std::map<std::string, std::string>& form)
{
    for (const char* name : {"appId", "aid", "pin"}) {
        auto it = form.find(name);
        if (it == form.end() || it->second.empty())
            return false;
    }
    auto it = form.find("clientType");
    return it != form.end() && it->second == "pc";
}

bool isMultipart(const HttpExchange& request)
{
    auto it = request.headers.find("content-type");
    return it != request.headers.end() && it->second.find("multipart/form-data") != std::string::npos;
}

Json::Value failure(const char* key, int code, const std::string& text)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = code;
    answer[key] = text;
    return answer;
}

// The multipart store of the stand-in ("POST /upload"): the fields and the stored file's
// name, empty when the body held no file.
std::string storeParts(const DevServer& server, const HttpExchange& request, Json::Value& fields)
{
    Json::Value answer;
    if (!parse(server.answerAs("/upload", request).body, answer) || answer["code"].asInt() != 0)
        return std::string();
    fields = answer["fields"];
    const std::string path = answer["path"].asString();
    return path.substr(path.rfind("/files/") + 7);
}

HttpAnswer imageUpload(DevServer& server, const HttpExchange& request)
{
    Json::Value fields;
    const std::string name = storeParts(server, request, fields);
    if (name.empty())
        return HttpAnswer::json(failure("msg", 1, "no file part"));
    std::map<std::string, std::string> form;
    for (const std::string& key : fields.getMemberNames())
        form[key] = fields[key].asString();
    if (!hasIdentity(form))
        return HttpAnswer::json(failure("msg", 3, "identity missing"));
    Json::Value answer(Json::objectValue);
    answer["code"] = 0;
    answer["msg"] = "ok";
    // A test scripts the answer by the uploaded file's name: "nourl-..." is stored but
    // answered without an address, "held-..." waits for DevServer::release(name).
    const bool noAddress = name.compare(0, 6, "nourl-") == 0;
    answer["path"] = noAddress ? std::string() : base(request) + "/files/" + name;
    HttpAnswer reply = HttpAnswer::json(answer);
    if (name.compare(0, 5, "held-") == 0)
        reply.holdKey = name;
    return reply;
}

} // namespace

// The file service of the cloud storage library: image uploads (their answer scripted by
// the file's name, see imageUpload), signature uploads and
// their PUT target, video signatures and their multipart target, and downloads whose
// answer a test scripts through the query: GET /file/download?name=<stored file>
// [&status=<code>][&stallMs=<ms>][&delayMs=<ms>][&hold=<key>] (hold: the second half of
// the body waits for DevServer::release(key)).
void installFileServiceCloudHandlers(DevServer& server)
{
    DevServer* s = &server;
    auto videos = std::make_shared<std::atomic<int>>(0);

    server.route("POST", "/file/uploadImg.action", [s](const HttpExchange& r) { return imageUpload(*s, r); });

    server.route("POST", "/file/uploadBySignature.action", [s](const HttpExchange& r) {
        if (isMultipart(r))
            return imageUpload(*s, r);
        const std::string key = field(r, "key");
        if (!hasIdentity(r.form))
            return HttpAnswer::json(failure("desc", 3, "identity missing"));
        if (key.empty() || key.find('/') != std::string::npos)
            return HttpAnswer::json(failure("desc", 2, "key invalid"));
        Json::Value answer(Json::objectValue);
        answer["code"] = 1;
        answer["uploadPath"] = base(r) + "/files/" + key;
        answer["path"] = base(r) + "/files/" + key;
        return HttpAnswer::json(answer);
    });

    server.route("POST", "/file/getUploadVideoSignature.action", [videos](const HttpExchange& r) {
        if (!hasIdentity(r.form) || field(r, "type") != "3" || field(r, "fileName").empty()
            || field(r, "fileSize").empty())
            return HttpAnswer::json(failure("desc", 2, "video fields missing"));
        const std::string id = std::to_string(++*videos);
        Json::Value answer(Json::objectValue);
        answer["uploadUrl"] = base(r) + "/file/vodUpload?video=" + id;
        answer["payUrl"] = base(r) + "/files/video-" + id + ".mp4";
        return HttpAnswer::json(answer);
    });

    server.route("POST", "/file/vodUpload", [s](const HttpExchange& r) {
        Json::Value fields;
        const std::string name = storeParts(*s, r, fields);
        const std::string id = field(r, "video");
        if (name.empty() || id.empty())
            return HttpAnswer::json(failure("msg", 1, "no video part"), 400);
        s->putFile("video-" + id + ".mp4", s->file(name));
        Json::Value answer(Json::objectValue);
        answer["code"] = 0;
        return HttpAnswer::json(answer);
    });

    server.route("GET", "/file/download", [s](const HttpExchange& r) {
        const int status = std::atoi(field(r, "status").c_str());
        HttpAnswer answer;
        if (status != 0 && status != 200) {
            answer = HttpAnswer::text("scripted failure", status);
        } else {
            const std::string name = field(r, "name");
            const std::string content = s->file(name);
            answer = content.empty() ? HttpAnswer::text("no such file", 404)
                                     : HttpAnswer::text(content, 200, "application/octet-stream");
        }
        answer.stallMs = std::atoi(field(r, "stallMs").c_str());
        answer.delayMs = std::atoi(field(r, "delayMs").c_str());
        answer.holdKey = field(r, "hold");
        return answer;
    });
}

} // namespace devserver
