#pragma once

#include <QString>

#include <functional>

class QUpgradeObserver;
class QWidget;

namespace vorq {

// What the process's upgrade observer needs of the program's windows.
struct UpgradeHandOff
{
    // The window the upgrade prompt opens over: the login window, else the main one.
    std::function<QWidget*()> promptParent;
    // The installer runs: close the windows and end the workbench.
    std::function<void()> quitForInstall;
};

// The observer the upgrade service keeps for the life of the process: found versions and
// downloaded packages show in the upgrade prompt, an offer this installation cannot
// install only says how to upgrade it; a handed-over installer starts only when it passes
// its check and the folder's other workbenches have ended, and then the workbench ends.
// A refusal shows in the prompt.
QUpgradeObserver* makeUpgradeObserver(const UpgradeHandOff& handOff);
// At the start after an installer failed or refused: tells the agent why in the upgrade
// prompt, once, and removes the downloaded packages.
void tellInstallerOutcome(const UpgradeHandOff& handOff);
// From the start on: when the folder's program is replaced while this one runs (the
// system's package manager upgraded the folder), tells the agent once, in the upgrade
// prompt, to restart the workbench. Looks every `intervalMs`.
void watchProgramReplaced(const UpgradeHandOff& handOff, int intervalMs = 5000);

} // namespace vorq
