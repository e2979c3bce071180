#include "VirtualKeys.h"

#include <QHash>

namespace vorq::inner {

namespace {

enum VirtualKey : quint32
{
    VkCancel = 0x03,
    VkBack = 0x08,
    VkTab = 0x09,
    VkClear = 0x0C,
    VkReturn = 0x0D,
    VkPause = 0x13,
    VkCapital = 0x14,
    VkModeChange = 0x1F,
    VkEscape = 0x1B,
    VkSpace = 0x20,
    VkPrior = 0x21,
    VkNext = 0x22,
    VkEnd = 0x23,
    VkHome = 0x24,
    VkLeft = 0x25,
    VkUp = 0x26,
    VkRight = 0x27,
    VkDown = 0x28,
    VkSelect = 0x29,
    VkPrint = 0x2A,
    VkExecute = 0x2B,
    VkInsert = 0x2D,
    VkDelete = 0x2E,
    VkHelp = 0x2F,
    VkApps = 0x5D,
    VkSleep = 0x5F,
    VkF1 = 0x70,
    VkF24 = 0x87,
    VkNumLock = 0x90,
    VkScroll = 0x91,
    VkFjMasshou = 0x93,
    VkFjTouroku = 0x94,
    VkBrowserForward = 0xA7,
    VkBrowserRefresh = 0xA8,
    VkBrowserStop = 0xA9,
    VkBrowserSearch = 0xAA,
    VkBrowserFavorites = 0xAB,
    VkBrowserHome = 0xAC,
    VkVolumeMute = 0xAD,
    VkVolumeDown = 0xAE,
    VkVolumeUp = 0xAF,
    VkMediaNext = 0xB0,
    VkMediaPrevious = 0xB1,
    VkMediaStop = 0xB2,
    VkMediaPlayPause = 0xB3,
    VkLaunchMail = 0xB4,
    VkLaunchMedia = 0xB5,
    VkLaunchApp1 = 0xB6,
    VkLaunchApp2 = 0xB7,
    VkPlay = 0xFA
};

const quint32 kModAlt = 0x1;
const quint32 kModControl = 0x2;
const quint32 kModShift = 0x4;
const quint32 kModWin = 0x8;
// Some senders flag Control as 0x20 as well.
const quint32 kModControlMask = 0x22;

// Keys above Escape by name.
const QHash<int, quint32>& namedKeys()
{
    static const QHash<int, quint32> keys = [] {
        QHash<int, quint32> table{
            {Qt::Key_Escape, VkEscape},
            {Qt::Key_Tab, VkTab},
            {Qt::Key_Backtab, VkTab},
            {Qt::Key_Backspace, VkBack},
            {Qt::Key_Return, VkReturn},
            {Qt::Key_Enter, VkReturn},
            {Qt::Key_Insert, VkInsert},
            {Qt::Key_Delete, VkDelete},
            {Qt::Key_Pause, VkPause},
            {Qt::Key_Print, VkPrint},
            {Qt::Key_Printer, VkPrint},
            {Qt::Key_Clear, VkClear},
            {Qt::Key_Home, VkHome},
            {Qt::Key_End, VkEnd},
            {Qt::Key_Left, VkLeft},
            {Qt::Key_Up, VkUp},
            {Qt::Key_Right, VkRight},
            {Qt::Key_Down, VkDown},
            {Qt::Key_PageUp, VkPrior},
            {Qt::Key_PageDown, VkNext},
            {Qt::Key_CapsLock, VkCapital},
            {Qt::Key_NumLock, VkNumLock},
            {Qt::Key_ScrollLock, VkScroll},
            {Qt::Key_Menu, VkApps},
            {Qt::Key_Help, VkHelp},
            {Qt::Key_Forward, VkBrowserForward},
            {Qt::Key_Stop, VkBrowserStop},
            {Qt::Key_Refresh, VkBrowserRefresh},
            {Qt::Key_VolumeDown, VkVolumeDown},
            {Qt::Key_VolumeMute, VkVolumeMute},
            {Qt::Key_VolumeUp, VkVolumeUp},
            {Qt::Key_MediaPlay, VkMediaPlayPause},
            {Qt::Key_MediaStop, VkMediaStop},
            {Qt::Key_MediaPrevious, VkMediaPrevious},
            {Qt::Key_MediaNext, VkMediaNext},
            {Qt::Key_HomePage, VkBrowserHome},
            {Qt::Key_Favorites, VkBrowserFavorites},
            {Qt::Key_Search, VkBrowserSearch},
            {Qt::Key_LaunchMail, VkLaunchMail},
            {Qt::Key_LaunchMedia, VkLaunchMedia},
            {Qt::Key_Launch0, VkLaunchApp1},
            {Qt::Key_Launch1, VkLaunchApp2},
            {Qt::Key_Touroku, VkFjTouroku},
            {Qt::Key_Massyo, VkFjMasshou},
            {Qt::Key_Mode_switch, VkModeChange},
            {Qt::Key_Select, VkSelect},
            {Qt::Key_Cancel, VkCancel},
            {Qt::Key_Execute, VkExecute},
            {Qt::Key_Sleep, VkSleep},
            {Qt::Key_Play, VkPlay},
        };
        for (int n = 0; n < 24; ++n)
            table.insert(Qt::Key_F1 + n, VkF1 + n);
        return table;
    }();
    return keys;
}

// The keys of printable characters that are not letters or digits, on the common layout.
quint32 punctuationKey(ushort character)
{
    switch (character) {
    case ' ':
        return VkSpace;
    case ';':
        return 0xBA;
    case '=':
        return 0xBB;
    case ',':
        return 0xBC;
    case '-':
        return 0xBD;
    case '.':
        return 0xBE;
    case '/':
        return 0xBF;
    case '`':
        return 0xC0;
    case '[':
        return 0xDB;
    case '\\':
        return 0xDC;
    case ']':
        return 0xDD;
    case '\'':
        return 0xDE;
    default:
        return 0;
    }
}

} // namespace

Qt::Key virtualKeyToQt(quint32 virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return static_cast<Qt::Key>(virtualKey);
    if (virtualKey >= VkF1 && virtualKey <= VkF24)
        return static_cast<Qt::Key>(Qt::Key_F1 + (virtualKey - VkF1));
    switch (virtualKey) {
    case VkBack:
        return Qt::Key_Backspace;
    case VkTab:
        return Qt::Key_Tab;
    case VkClear:
        return Qt::Key_Clear;
    case VkReturn:
        return Qt::Key_Enter;
    case VkPause:
        return Qt::Key_Pause;
    case VkEscape:
        return Qt::Key_Escape;
    case VkSpace:
        return Qt::Key_Space;
    case VkPrior:
        return Qt::Key_PageUp;
    case VkNext:
        return Qt::Key_PageDown;
    case VkEnd:
        return Qt::Key_End;
    case VkHome:
        return Qt::Key_Home;
    case VkLeft:
        return Qt::Key_Left;
    case VkUp:
        return Qt::Key_Up;
    case VkRight:
        return Qt::Key_Right;
    case VkDown:
        return Qt::Key_Down;
    case VkPrint:
        return Qt::Key_Print;
    case VkInsert:
        return Qt::Key_Insert;
    case VkDelete:
        return Qt::Key_Delete;
    default:
        return static_cast<Qt::Key>(0);
    }
}

Qt::KeyboardModifiers virtualModifiersToQt(quint32 modifiers)
{
    Qt::KeyboardModifiers result = Qt::NoModifier;
    if (modifiers & kModAlt)
        result |= Qt::AltModifier;
    if (modifiers & kModControlMask)
        result |= Qt::ControlModifier;
    if (modifiers & kModShift)
        result |= Qt::ShiftModifier;
    if (modifiers & kModWin)
        result |= Qt::MetaModifier;
    return result;
}

quint32 qtToVirtualKey(Qt::Key key, bool& ok)
{
    ok = true;
    if (key <= 0xFFFF) {
        const ushort character = QChar(static_cast<ushort>(key)).toUpper().unicode();
        if ((character >= '0' && character <= '9') || (character >= 'A' && character <= 'Z'))
            return character;
        if (const quint32 punctuation = punctuationKey(character))
            return punctuation;
        return key & 0xFF;
    }
    const auto found = namedKeys().constFind(key);
    if (found != namedKeys().constEnd())
        return found.value();
    ok = false;
    return 0;
}

quint32 qtToVirtualModifiers(Qt::KeyboardModifiers modifiers)
{
    quint32 result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= kModShift;
    if (modifiers & Qt::ControlModifier)
        result |= kModControl;
    if (modifiers & Qt::AltModifier)
        result |= kModAlt;
    if (modifiers & Qt::MetaModifier)
        result |= kModWin;
    return result;
}

} // namespace vorq::inner
