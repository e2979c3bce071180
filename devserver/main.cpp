// The stand-in of the servers on 127.0.0.1, for running the workbench by hand:
//   vorq_devserver [--tls] [--ports-file <path>] [--secret-file <path>] [--exam-record <path>]
//                  [--day-record <path>]
// The gateway secret is read from a file, never from the command line. Beside the plain
// HTTP port it answers on a second one over TLS, for the services the workbench reaches
// over HTTPS only (the call service, the customer data); the ports file names it "https"
// and the file of its certificate "caFile" (<ports file>.ca.pem). The day record is where it keeps
// what the agent does in the day it is given, for a later start given the same day.
#include "devserver/DevServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    devserver::Options options;
    options.secureHttp = true;
    std::string portsFile;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--tls")) {
            options.tls = true;
        } else if (args[i] == QLatin1String("--exam-record") && i + 1 < args.size()) {
            // Where the exam's days are kept: an agent meets the exam once a day.
            options.examRecord = args[++i].toStdString();
        } else if (args[i] == QLatin1String("--day-record") && i + 1 < args.size()) {
            options.dayRecord = args[++i].toStdString();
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
            std::fprintf(stderr, "usage: vorq_devserver [--tls] [--ports-file <path>] [--secret-file <path>] "
                                 "[--exam-record <path>] [--day-record <path>]\n");
            return 2;
        }
    }
    devserver::DevServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "vorq_devserver: cannot bind 127.0.0.1\n");
        return 1;
    }
    const std::string secure = server.secureHttpBase();
    QJsonObject ports{{QStringLiteral("im"), server.imPort()},
                      {QStringLiteral("http"), server.httpPort()},
                      {QStringLiteral("socks"), server.socksPort()},
                      {QStringLiteral("https"), std::stoi(secure.substr(secure.rfind(':') + 1))}};
    std::printf("im=%d http=%d socks=%d\n", server.imPort(), server.httpPort(), server.socksPort());
    std::fflush(stdout);
    if (!portsFile.empty()) {
        // The certificate first: the ports file says the stand-in is ready.
        const QString caFile = QString::fromStdString(portsFile) + QStringLiteral(".ca.pem");
        const std::string pem = server.tlsCertificatePem();
        QSaveFile ca(caFile);
        if (!ca.open(QIODevice::WriteOnly) || ca.write(pem.data(), static_cast<qint64>(pem.size())) < 0 || !ca.commit()) {
            std::fprintf(stderr, "vorq_devserver: cannot write the certificate file\n");
            return 1;
        }
        ports.insert(QStringLiteral("caFile"), caFile);
        const QByteArray text = QJsonDocument(ports).toJson(QJsonDocument::Compact);
        QSaveFile f(QString::fromStdString(portsFile));
        if (!f.open(QIODevice::WriteOnly) || f.write(text) < 0 || !f.commit()) {
            std::fprintf(stderr, "vorq_devserver: cannot write the ports file\n");
            return 1;
        }
    }
    return app.exec();
}
