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

// Whether the window's WM_HINTS ask for the user's attention (the urgency hint), as a
// window manager reads them.
bool hasUrgencyHint(unsigned long window);

// A window manager that announces activation and moves (EWMH) on the root window and
// performs neither: it counts what it is asked. It maps nothing itself, so windows map
// as without one. Gone, it takes its announcement back.
class RefusingWindowManager
{
public:
    RefusingWindowManager();
    ~RefusingWindowManager();
    RefusingWindowManager(const RefusingWindowManager&) = delete;
    RefusingWindowManager& operator=(const RefusingWindowManager&) = delete;

    bool isOpen() const;
    // Reads the requests that arrived, and the answer to the last ping.
    void poll();
    // Pings the window's client: once it has answered (pingReplied after a poll), it has
    // handled everything this manager did before, its announcement included.
    void ping(unsigned long window);
    bool pingReplied() const { return m_pingReplied; }
    int activationRequests() const { return m_activations; }
    int moveRequests() const { return m_moves; }
    // Takes the announcement back, as the manager's end does.
    void withdraw();

private:
    void announce(bool on);

    void* m_connection;
    unsigned int m_checkWindow = 0;
    unsigned int m_pingTime = 0;
    bool m_pingReplied = false;
    bool m_announced = false;
    int m_activations = 0;
    int m_moves = 0;
};

} // namespace x11clients
