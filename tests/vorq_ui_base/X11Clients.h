#pragma once

// Other clients of the X server, for the tests of global hot keys: one that types, one
// that grabs keys. The X headers stay in the source, as their macros clash with Qt's.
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

} // namespace x11clients
