// The stand-in of the servers on 127.0.0.1, for running the workbench by hand:
//   vorq_devserver [--tls] [--ports-file <path>] [--secret-file <path>]
// The gateway secret is read from a file, never from the command line.
#include "devserver/DevServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    devserver::Options options;
    std::string portsFile;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--tls")) {
            options.tls = true;
        } else if (args[i] == QLatin1String("--ports-file") && i + 1 < args.size()) {
            portsFile = args[++i].toStdString();
        } else if (args[i] == QLatin1String("--secret-file") && i + 1 < args.size()) {
            QFile f(args[++i]);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "vorq_devserver: cannot read the secret file\n");
                return 2;
            }
            options.gatewaySecret = f.readAll().trimmed().toStdString();
        } else {
            std::fprintf(stderr, "usage: vorq_devserver [--tls] [--ports-file <path>] [--secret-file <path>]\n");
            return 2;
        }
    }
    devserver::DevServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "vorq_devserver: cannot bind 127.0.0.1\n");
        return 1;
    }
    const std::string ports = "{\"im\":" + std::to_string(server.imPort()) + ",\"http\":"
        + std::to_string(server.httpPort()) + ",\"socks\":" + std::to_string(server.socksPort()) + "}";
    std::printf("im=%d http=%d socks=%d\n", server.imPort(), server.httpPort(), server.socksPort());
    std::fflush(stdout);
    if (!portsFile.empty()) {
        QSaveFile f(QString::fromStdString(portsFile));
        if (!f.open(QIODevice::WriteOnly) || f.write(ports.data(), static_cast<qint64>(ports.size())) < 0
            || !f.commit()) {
            std::fprintf(stderr, "vorq_devserver: cannot write the ports file\n");
            return 1;
        }
    }
    return app.exec();
}
