#pragma once

#include <QString>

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

// A pixel differs when one of its channels (alpha included) moves by more than 8; two
// pictures of the same size match when at most 0.5 % of their pixels differ. The diff, when
// asked for, shows the differing pixels in red over a faded copy of the expected picture.
GoldenResult compareImages(const QImage& actual, const QImage& expected, QImage* diff = nullptr);

// The widget library at a fixed DPI (a multiple of 24 from 96 to 288, not capped by the
// screens) and skin, its style sheet and pictures loaded for both, and its accessibility
// installed as the program installs it.
void useDpiAndSkin(int dpi, const QString& skin);

// At that DPI and skin, builds the widget, shows it without activating it, grabs it and
// compares the picture with the golden <folder>/<name>.png, then deletes the widget. A
// mismatch writes <name>.actual.png and <name>.diff.png into "golden-failures" in the
// working folder. With VORQ_UPDATE_GOLDENS=1 the golden is written instead. Either way a
// widget that does not fit (fitFaults) or shows a row a reader cannot name (unnamedRows)
// fails the comparison.
GoldenResult matchesGolden(const QString& folder, const QString& name, int dpi, const QString& skin,
                           const std::function<QWidget*()>& make);

// The same comparison (and update) for a picture made by the test, for widgets whose
// every paint moves them on, painted exactly once; `shown`, the widget pictured, is
// checked for fit and named rows as well (null for a picture that is no widget's, as a screenshot).
GoldenResult matchesGoldenImage(const QString& folder, const QString& name, const QImage& picture,
                                QWidget* shown);

} // namespace testsupport
