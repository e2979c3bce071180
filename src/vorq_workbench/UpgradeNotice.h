#pragma once

#include <QCoreApplication>

namespace vorq {

// The window the upgrade installer shows, from the new version's tree, while it waits for
// the programs of the folder it replaces to end: which of them still run and how long it
// waits at most. It ends when the installer ends it, or with the installer.
//   kiv_tallo_workbench --upgrade-notice <folder> <installer's pid> <seconds> [zh | en]
class UpgradeNotice
{
    Q_DECLARE_TR_FUNCTIONS(vorq::UpgradeNotice)
public:
    static constexpr const char* kOption = "--upgrade-notice";
    // The window's whole life; its exit code.
    static int run(int argc, char** argv);
    // What the window says of the programs that still run (file names, one a process)
    // and the seconds left.
    static QString text(const QStringList& running, int secondsLeft);
};

} // namespace vorq
