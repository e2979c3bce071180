#pragma once

#include "vorq_ui_base/DialogBase.h"

#include <QStringList>

namespace vorq {

class Label;

// The window the upgrade installer shows, from the new version's tree, while it waits for
// the programs of the folder it replaces to end: which of them still run and how long it
// waits at most. The workbench's own dialog (frameless, its skin and font), without a
// close button: it ends when the installer ends it, or with the installer.
//   kiv_tallo_workbench --upgrade-notice <folder> <installer's pid> <seconds> [zh | en]
class UpgradeNotice : public DialogBase
{
    Q_OBJECT
public:
    static constexpr const char* kOption = "--upgrade-notice";
    // The window's whole life, the program's skin loaded first; its exit code.
    static int run(int argc, char** argv);
    // What the window says of the programs that still run (file names, one a process)
    // and the seconds left.
    static QString text(const QStringList& running, int secondsLeft);

    explicit UpgradeNotice(QWidget* parent = nullptr);
    void showRunning(const QStringList& running, int secondsLeft);

private:
    Label* m_label = nullptr;
};

} // namespace vorq
