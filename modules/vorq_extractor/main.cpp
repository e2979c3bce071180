#include "vorq_extractor/CoverExtractor.h"

#include "vorq_base/Logger.h"

#include <QCoreApplication>

#include <memory>

// vorq_extractor <id> <video path> <cover path>: the status is 0 in every case; the
// answer is the JSON object on standard output, none for a bad command line.
int main(int argc, char** argv)
{
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    Logger::initLogger(std::string(), std::string(), 60000);
    LOG_INFO("main" << " enter");
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        LOG_DEBUG("arguments count error");
    } else if (!arguments.at(1).isEmpty() && !arguments.at(2).isEmpty() && !arguments.at(3).isEmpty()) {
        auto extractor = std::make_shared<CoverExtractor>();
        extractor->extractVideoCover(arguments.at(1), arguments.at(2), arguments.at(3));
    }
    LOG_INFO("main" << " leave");
    app.reset();
    return 0;
}
