/*
 * Keeps a small window up while another process, named by its pid, is alive. A timer in run drives
 * everything: each tick checks that pid, has the folder's running programs listed, and passes them
 * with the seconds left to showRunning, which rebuilds the label and refits the height. Reaching
 * zero seconds does not close the window; only the other process's end does.
 */
#include "UpgradeNotice.h"

#include "InstallerPackage.h"

#include "vorq_ui_base/BaseWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/UiUtils.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QMap>
#include <QTimer>
#include <QVBoxLayout>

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
    // Signal 0 delivers nothing and only tests the pid; EPERM means the process exists but belongs
    // to another user.
    return ::kill(process, 0) == 0 || errno == EPERM;
}

} // namespace

QString UpgradeNotice::text(const QStringList& running, int secondsLeft)
{
    if (running.isEmpty())
        return tr("Installing the new version of the workbench.");
    // The map sorts by name, so the order holds from tick to tick: two "vorq_a" and one "vorq_b"
    // read "vorq_a (2), vorq_b".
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
    // Text that is no number gives 0, which must be refused below: kill takes 0 and negative
    // values as process groups, so alive could answer true for them.
    const auto installer = pid_t(std::atol(argv[3]));
    const int seconds = std::atoi(argv[4]);
    const bool english = argc > 5 && std::strcmp(argv[5], "en") == 0;
    // Ends with the installer that started it, however that ends.
    if (::getppid() == installer)
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Also covers an installer that ended before the death signal was set, which would then never
    // come.
    if (installer <= 0 || !alive(installer))
        return 0;

    QCoreApplication::setOrganizationName(QStringLiteral("ZorVan"));
    QCoreApplication::setApplicationName(QStringLiteral("kiv_tallo_workbench"));
    QApplication app(argc, argv);
    GlobalSkinManager::Instance()->init(QString());
    LanguageManager::Instance()->init(english ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE);
    UpgradeNotice window;

    QElapsedTimer clock;
    clock.start();
    const auto update = [&] {
        if (!alive(installer)) {
            QCoreApplication::quit();
            return;
        }
        // With 60 seconds given and 12.7 elapsed, 48 are left; past the limit it stays at 0.
        const int left = qMax(0, seconds - int(clock.elapsed() / 1000));
        window.showRunning(InstallerPackage::programsRunning(folder), left);
    };
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, update);
    steps.start(kStepMs);
    // Fills the text and height before the window shows, as the first tick comes only after
    // kStepMs. A quit asked for here, before exec, has no effect, so the next tick repeats it.
    update();
    window.show();
    window.raise();
    window.activateWindow();
    return app.exec();
}

UpgradeNotice::UpgradeNotice(QWidget* parent)
    : DialogBase(true, parent, true)
{
    setObjectName(QStringLiteral("UpgradeNotice"));
    setWindowIcon(QIcon(QStringLiteral(":/icon/app/workbench.svg")));
    setTitleName(tr("Upgrading the workbench"));
    // Nothing to choose: the installer ends it.
    disableCloseShortcut(true);
    auto* content = new BaseWidget(this);
    auto* layout = new QVBoxLayout(content);
    // Aligned with the title.
    layout->setContentsMargins(DpiTool::scaleDefault(16), DpiTool::scaleDefault(8), DpiTool::scaleDefault(16),
                               DpiTool::scaleDefault(20));
    m_label = new Label(content);
    m_label->setObjectName(QStringLiteral("upgradeNoticeLbl"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(UiUtils::getDefaultFont(14, 50));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_label);
    addContentWidget(content);
    setFixedWidth(DpiTool::scaleDefault(460));
}

void UpgradeNotice::showRunning(const QStringList& running, int secondsLeft)
{
    m_label->setText(text(running, secondsLeft));
    // The window grows with the names it lists.
    const int height = heightForWidth(width());
    // heightForWidth gives -1 when the layout's height does not depend on its width.
    setFixedHeight(height > 0 ? height : sizeHint().height());
}

} // namespace vorq
