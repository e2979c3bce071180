#include "devserver/DevServer.h"

namespace devserver {

// The static content host's web-package descriptions: what a test stored with
// DevServer::putFile under "static/<name>", else 404. The archives they name are
// plain files of the stand-in ("/files/<name>").
void installStaticContentHandlers(DevServer& server)
{
    DevServer* s = &server;
    for (const char* name : {"worktable.json", "worktable_reception.json"}) {
        const std::string stored = std::string("static/") + name;
        server.route("GET", std::string("/web-ee-app/static/") + name, [s, stored](const HttpExchange&) {
            const std::string body = s->file(stored);
            if (body.empty())
                return HttpAnswer::text("no such description", 404);
            return HttpAnswer::text(body, 200, "application/json");
        });
    }
}

} // namespace devserver
