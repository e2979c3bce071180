/*
 * Shows a small window that names the programs still running in a folder and counts the seconds
 * down while the installer process lives. The run method parses the arguments, builds the window
 * and starts a timer; each tick checks the installer, asks InstallerPackage what still runs and
 * puts the sentence from text into the label. Reaching zero does not close the window.
 */
#include "UpgradeNotice.h"

#include "vorq_application/InstallerPackage.h"
#include "vorq_ui_base/LanguageManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QMap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <sys/prctl.h>
#include <unistd.h>

namespace vorq {

namespace {

const int kStepMs = 500;

bool alive(pid_t process)
{
    // Signal 0 sends nothing and only tests that the process exists; EPERM means it does, but may
    // not be signalled from here.
    return ::kill(process, 0) == 0 || errno == EPERM;
}

} // namespace

QString UpgradeNotice::text(const QStringList& running, int secondsLeft)
{
    if (running.isEmpty())
        return tr("Installing the new version of the workbench.");
    // QMap groups and sorts the names: b, a, b gives "a, b (2)".
    QMap<QString, int> counts;
    for (const QString& name : running)
        ++counts[name];
    QStringList named;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        named << (it.value() > 1 ? QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value()) : it.key());
    return tr("Installing the new version of the workbench. It waits for these programs of its folder to close: "
              "%1. At most %2 s more.")
        .arg(named.join(QStringLiteral(", ")))
        .arg(secondsLeft);
}

int UpgradeNotice::run(int argc, char** argv)
{
    if (argc < 5)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const auto installer = pid_t(std::atol(argv[3]));
    const int seconds = std::atoi(argv[4]);
    const bool english = argc > 5 && std::strcmp(argv[5], "en") == 0;
    // Ends with the installer that started it, however that ends.
    if (::getppid() == installer)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The number is tested first because kill takes 0 and negative values as process groups; text
    // that is no number gives 0 from atol.
    if (installer <= 0 || !alive(installer))
        return 0;

    QCoreApplication::setOrganizationName(QStringLiteral("ZorVan"));
    QCoreApplication::setApplicationName(QStringLiteral("kiv_tallo_workbench"));
    QApplication app(argc, argv);
    LanguageManager::Instance()->init(english ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE);
    QWidget window;
    window.setObjectName(QStringLiteral("UpgradeNotice"));
    window.setWindowTitle(tr("Upgrading the workbench"));
    window.setWindowIcon(QIcon(QStringLiteral(":/icon/app/workbench.svg")));
    window.setMinimumWidth(440);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* label = new QLabel(&window);
    label->setObjectName(QStringLiteral("upgradeNoticeLbl"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);

    QElapsedTimer clock;
    clock.start();
    const auto update = [&] {
        if (!alive(installer)) {
            QCoreApplication::quit();
            return;
        }
        // With 30 seconds given and 12400 ms elapsed this is 18; past 30 it stays at 0.
        const int left = qMax(0, seconds - int(clock.elapsed() / 1000));
        label->setText(text(InstallerPackage::programsRunning(folder), left));
    };
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, update);
    steps.start(kStepMs);
    // Fills the label before the window shows. A quit from this call, before exec, has no effect;
    // the tick half a second later repeats it.
    update();
    window.show();
    window.raise();
    window.activateWindow();
    return app.exec();
}

} // namespace vorq
