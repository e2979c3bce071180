// Stands in for the video-cover extractor: what it does is chosen by the start of the
// message id (its first argument).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const char* id = argv[1];
    const auto startsWith = [id](const char* prefix) { return std::strncmp(id, prefix, std::strlen(prefix)) == 0; };
    if (startsWith("hang")) {
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    if (startsWith("mute"))
        return 0;
    if (startsWith("slow"))
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    if (startsWith("junk")) {
        std::printf("not json");
        return 0;
    }
    const int code = startsWith("bad") ? -3 : 1;
    if (code == 1)
        std::ofstream(argv[3]) << "cover";
    std::printf("{\"id\":\"%s\",\"duration\":5000,\"width\":640,\"height\":360,\"code\":%d}", id, code);
    return 0;
}
