#pragma once

#include "vorq_ipc_export.h"

#include <QRect>
#include <Qt>

#include <functional>
#include <string>
#include <vector>

// One global key combination sent by the host workbench, in Qt's terms.
class VORQ_IPC_EXPORT ParvuKeyInfo
{
public:
    ParvuKeyInfo();
    ParvuKeyInfo(const ParvuKeyInfo& other);
    ParvuKeyInfo(ParvuKeyInfo&& other) noexcept;
    ParvuKeyInfo& operator=(const ParvuKeyInfo& other);
    ParvuKeyInfo& operator=(ParvuKeyInfo&& other) noexcept;
    ~ParvuKeyInfo();

    bool valid = false;
    std::string functionName;
    Qt::Key keyCode = Qt::Key(0);
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The user interface's handlers of the host's commands; an empty member leaves its
// command unhandled. Handed to ParvuChannelManager::enterMainUI, which owns it.
class VORQ_IPC_EXPORT ParvuChannelObserver
{
public:
    ParvuChannelObserver();
    ParvuChannelObserver(const ParvuChannelObserver& other);
    ParvuChannelObserver(ParvuChannelObserver&& other) noexcept;
    ParvuChannelObserver& operator=(const ParvuChannelObserver& other);
    ParvuChannelObserver& operator=(ParvuChannelObserver&& other) noexcept;
    ~ParvuChannelObserver();

    // The raw text of an open-window, open-workbench or open-group command; true when
    // taken, so that the typed handler below is skipped.
    std::function<bool(const std::string&)> commandFilterCallback;
    // (kind, first text, account pin in lower case, second text)
    std::function<void(int, const std::string&, const std::string&, const std::string&)> openWindowCallback;
    std::function<void(const std::string&)> openWorkbenchCallback;
    // (second argument, first argument)
    std::function<void(const std::string&, const std::string&)> openGroupCallback;
    // (show, the screen rectangle the host gave)
    std::function<void(bool, QRect&)> trayMessageListCallback;
    std::function<void(const std::vector<ParvuKeyInfo>&)> hotKeysCallback;
    std::function<void(const std::vector<ParvuKeyInfo>&)> shortcutsCallback;
    // The skin index 0 to 6.
    std::function<void(int)> skinCallback;
    std::function<void()> baseSettingCallback;
    // The page address of a report request.
    std::function<void(const std::string&)> accusationCallback;
    // The reading pipe ended after the main interface was entered.
    std::function<void()> pipeClosedCallback;
};

// What arrives from the host before the main interface exists, replayed by
// ParvuChannelManager::enterMainUI.
class VORQ_IPC_EXPORT ParvuStartUpContext
{
public:
    ParvuStartUpContext();
    ParvuStartUpContext(const ParvuStartUpContext& other);
    ParvuStartUpContext(ParvuStartUpContext&& other) noexcept;
    ParvuStartUpContext& operator=(const ParvuStartUpContext& other);
    ParvuStartUpContext& operator=(ParvuStartUpContext&& other) noexcept;
    ~ParvuStartUpContext();

    // (1, pin, skin) when the host logs in; (-1, "", "") when the channel closes first.
    std::function<void(int, std::string, std::string)> startUpCallback;
    // (application id, pin) once the host's account is the current one.
    std::function<void(std::string, std::string)> accountCallback;
    std::vector<ParvuKeyInfo> hotKeys;
    std::vector<ParvuKeyInfo> shortcuts;
    std::string skinName;
    int openWindowKind = 0;
    std::string openWindowTexts[3];
    std::string openGroupTexts[2];
    std::string openWorkbenchText;
    // Raw open commands received before the observer, in arrival order.
    std::vector<std::string> queuedCommands;
};
