#pragma once

// Other clients of the X server, for the tests of global hot keys and window operations:
// one that types, one that grabs keys, one that reads a window's hints, one that plays a
// window manager. The X headers stay in the source, as their macros clash with Qt's.
namespace x11clients {

// Presses and releases keys (X keysyms) as if they were typed.
class FakeKeyboard
{
public:
    FakeKeyboard();
    ~FakeKeyboard();
    FakeKeyboard(const FakeKeyboard&) = delete;
    FakeKeyboard& operator=(const FakeKeyboard&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    void press(unsigned long keysym);
    void release(unsigned long keysym);

private:
    void* m_display;
};

// A client of its own that grabs keys on the root window.
class Grabber
{
public:
    Grabber();
    ~Grabber();
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;

    bool isOpen() const;
    // Grabs the key with Control and Alt; true when the server allowed it.
    bool grabControlAlt(unsigned long keysym);
    void ungrabControlAlt(unsigned long keysym);
    // Disconnects; the server drops the client's grabs.
    void close();

private:
    void* m_connection;
};

// Gives the keyboard focus to the window, or with 0 to none, as a window manager does when
// the user goes to another program's window and back; true once the server has done it.
bool focusWindow(unsigned long window);

// Whether the window's WM_HINTS ask for the user's attention (the urgency hint), as a
// window manager reads them.
bool hasUrgencyHint(unsigned long window);

// A window manager that announces activation and moves (EWMH) on the root window and
// performs neither: it counts the activations it is asked for. It maps nothing itself, so windows map
// as without one. Gone, it takes its announcement back. Qt reads the announcement when
// its application starts: make the manager first.
class RefusingWindowManager
{
public:
    RefusingWindowManager();
    ~RefusingWindowManager();
    RefusingWindowManager(const RefusingWindowManager&) = delete;
    RefusingWindowManager& operator=(const RefusingWindowManager&) = delete;

    bool isOpen() const;
    // Reads the requests that arrived.
    void poll();
    int activationRequests() const { return m_activations; }

private:
    void announce(bool on);

    void* m_connection;
    unsigned int m_checkWindow = 0;
    int m_activations = 0;
};

// A client that owns the compositing manager's selection of screen 0 (_NET_WM_CM_S0), as a
// compositor announces itself; it composes nothing. Gone, the selection has no owner.
class CompositorAnnouncement
{
public:
    CompositorAnnouncement();
    ~CompositorAnnouncement();
    CompositorAnnouncement(const CompositorAnnouncement&) = delete;
    CompositorAnnouncement& operator=(const CompositorAnnouncement&) = delete;

    // Whether the server made this client the selection's owner.
    bool owns() const { return m_owns; }

private:
    void* m_connection;
    bool m_owns = false;
};

// Whether a client owns the compositing manager's selection of screen 0.
bool compositorRunning();

// Where the X server has a window: its corner on the root window and its size.
struct ScreenPlace
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// False when the server knows no such window.
bool screenPlace(unsigned long window, ScreenPlace& place);

} // namespace x11clients
