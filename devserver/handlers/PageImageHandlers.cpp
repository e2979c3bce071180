#include "devserver/DevServer.h"
#include "devserver/handlers/EmojiFiles.h"

#include <string>

namespace devserver {

// The pictures a page offers to copy, GET /page/<name>: "image.png" (a PNG of one
// pixel, 0x3366CC), "not-image.png" (text under an image type), "silent.png" (no
// answer for ten minutes) and "huge.png" (25 MiB of image type).
void installPageImageHandlers(DevServer& server)
{
    server.route("GET", "/page/image.png", [](const HttpExchange&) {
        return HttpAnswer::text(pixelPng(0x3366CCu), 200, "image/png");
    });
    server.route("GET", "/page/not-image.png", [](const HttpExchange&) {
        return HttpAnswer::text("<html>no picture here</html>", 200, "image/png");
    });
    server.route("GET", "/page/silent.png", [](const HttpExchange&) {
        HttpAnswer answer = HttpAnswer::text(pixelPng(0x3366CCu), 200, "image/png");
        answer.delayMs = 600000;
        return answer;
    });
    server.route("GET", "/page/huge.png", [](const HttpExchange&) {
        return HttpAnswer::text(std::string(25 * 1024 * 1024, '\x7f'), 200, "image/png");
    });
}

} // namespace devserver
