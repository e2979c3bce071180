#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QImage;
class QWidget;

namespace testsupport {

// How a picture compares with its golden.
struct GoldenResult
{
    bool matched = false;
    // What differs, and where the actual picture and the diff were written.
    std::string message;
};

// A pixel differs when one of its channels (alpha included) moves by more than 8, which
// anti-aliased edges may; two pictures of the same size match when at most 32 pixels differ,
// whatever their size, so that a flipped check box or one changed letter fails. The diff, when
// asked for, shows the differing pixels in red over a faded copy of the expected picture.
GoldenResult compareImages(const QImage& actual, const QImage& expected, QImage* diff = nullptr);

// What the window `root` shows, in a stable text: a line a visible widget (itself first), in
// the order drawn (KeyboardHandOver::drawnWidgets: by line, then from the left), indented by
// depth, with its class, object name, place in `root` (in the picture's pixels, so per DPI),
// text, tool tip, accessible name, check and enabled state; the window's title; for item
// views each row's display text and the name a reader gives it. A window of its own shown
// over a widget (a toast) follows that widget's line.
QString windowRecord(QWidget* root);

// For a window whose waits count on from when it was made ("waiting 45 s"): made() marks that
// moment, and while the object lives the goldens set the program's clock back to a quarter second after it
// right before they picture and record a window, however long the making and settling took
// on a busy machine. The system's own clock runs again after.
class ClockOfMaking
{
public:
    ClockOfMaking();
    ~ClockOfMaking();
    ClockOfMaking(const ClockOfMaking&) = delete;
    ClockOfMaking& operator=(const ClockOfMaking&) = delete;
    void made();
};

// Turns the event loop until the record of `window` has stayed the same for `stillMs`
// (what the stand-in answers lands a moment after the window shows), at most `timeoutMs`.
// Whether it settled.
bool pumpUntilSettled(QWidget* window, int stillMs = 300, int timeoutMs = 5000);

// For a window of controls pictured side by side as none had the keyboard: its golden is
// taken with its focus cleared, while its controls keep the focus they take (the keyboard
// sweep walks them).
void picturedWithoutFocus(QWidget* window);

// The widget library at a fixed DPI (a multiple of 24 from 96 to 288, not capped by the
// screens) and skin, its style sheet and pictures loaded for both, and its accessibility
// installed as the program installs it.
void useDpiAndSkin(int dpi, const QString& skin);

// At that DPI and skin, builds the widget, shows it without activating it, lets it settle
// (pumpUntilSettled), grabs it and compares the picture with the golden <folder>/<name>.png and its record (windowRecord)
// with <folder>/<name>.record.txt, exactly, then deletes the widget. A mismatch writes
// <name>.actual.png and <name>.diff.png, or <name>.record.txt, into "golden-failures" in
// the working folder and says where. With VORQ_UPDATE_GOLDENS=1 the golden and its record are
// written instead. In Chinese the golden is <name>_zh (unless the name holds "_zh" already);
// a window without one is checked without picture and record (GoldenCases.h). Either way a
// widget that does not fit (fitFaults), shows a text in the other language (languageFaults)
// or a row a reader cannot name (unnamedRows) fails the comparison.
GoldenResult matchesGolden(const QString& folder, const QString& name, int dpi, const QString& skin,
                           const std::function<QWidget*()>& make);

// The same comparison (and update) for a picture made by the test, for widgets whose
// every paint moves them on, painted exactly once; `shown`, the widget pictured, has its record
// compared and is checked for fit, language and named rows as well (null for a picture that is no
// widget's, as a screenshot, which has no record).
GoldenResult matchesGoldenImage(const QString& folder, const QString& name, const QImage& picture,
                                QWidget* shown);

// The golden <folder>/<name> compared with the window `make` builds after one change an agent
// would see: the first shown check box (or other checkable button) flipped, the first shown
// label with a text given another, the first shown button without a check hidden. Each should
// fail; `changed` says which widget each case changed ("" where the window has none). In
// English where the window has no golden in the interface's language. Never writes a golden.
struct GoldenMutations
{
    GoldenResult flippedCheck;
    GoldenResult changedLabel;
    GoldenResult hiddenButton;
    QStringList changed;
};
GoldenMutations mutatedGoldens(const QString& folder, const QString& name, int dpi, const QString& skin,
                               const std::function<QWidget*()>& make);

} // namespace testsupport
