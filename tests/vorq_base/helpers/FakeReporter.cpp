// Stands in for the reporter in the launch tests: writes what it was given (its
// arguments, the mode and content of its parameters file) to the file named by
// VORQ_FAKE_REPORTER_OUT, then removes the parameters file as the reporter does.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    const char* out = std::getenv("VORQ_FAKE_REPORTER_OUT");
    if (!out)
        return 1;
    std::ostringstream report;
    report << "argc=" << argc << "\n";
    for (int i = 1; i < argc; ++i)
        report << "arg" << i << "=" << argv[i] << "\n";
    if (argc > 2) {
        struct stat info;
        if (stat(argv[2], &info) == 0)
            report << "mode=" << std::oct << (info.st_mode & 0777) << std::dec << "\n";
        std::ifstream file(argv[2], std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        report << "content=" << content.str() << "\n";
        std::remove(argv[2]);
    }
    // Written aside and renamed, so that the test never reads half a report.
    const std::string partial = std::string(out) + ".part";
    {
        std::ofstream file(partial, std::ios::binary);
        file << report.str();
    }
    return std::rename(partial.c_str(), out) == 0 ? 0 : 1;
}
