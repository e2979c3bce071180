// The fit check the window tests run over every window they picture: each fault an agent
// sees is named, and the same widgets made right pass.
#include "UiTestSupport.h"
#include "vorq_ui_base/ElidedLabelEx.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include "common/Fit.h"
#include "common/Languages.h"

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace vorq;

namespace {

// Not among the given texts, so the check treats it as the program's own wording, which may not be
// shortened even when a tool tip holds the whole.
const QString kLong = QStringLiteral("Thank you for waiting, the parcel leaves today");
// A customer's words, as the test gives them (GivenTexts): outside text that may be long.
const QString kOutside = QStringLiteral("lin.customer asks where the parcel from the gate locker went");

struct Case
{
    const char* name;
    // Added to a window's column.
    std::function<QWidget*()> make;
    // A part of the fault named (once), or empty when the widget fits.
    const char* fault;
};

// The font is set here, before the cases read fontMetrics() to shorten a text or choose a height;
// measured with another font, their limits would be off. The object name lets a case look for
// QLabel#Probe in the fault, and the height is left to the case.
QLabel* label(const QString& text, int width)
{
    auto* made = new QLabel(text);
    made->setObjectName(QStringLiteral("Probe"));
    made->setFont(UiUtils::getDefaultFont(12, 50));
    made->setFixedWidth(width);
    return made;
}

// Has no text, so whether the button counts as showing something rests on its icon, its style's
// image or its being checkable.
QPushButton* iconButton(const QString& styleSheet)
{
    auto* button = new PushButton;
    button->setObjectName(QStringLiteral("Probe"));
    button->setFixedSize(20, 20);
    button->setStyleSheet(styleSheet);
    return button;
}

// The entries hold functions and not widgets, because this table is built before main, when there
// is no QApplication yet and a QWidget cannot be created. The test calls each one in its turn.
const Case kCases[] = {
    {"a label that fits", [] { return label(QStringLiteral("Online"), 120); }, ""},
    {"a cut label", [] { return label(kLong, 80); }, "QLabel#Probe \"Thank you"},
    {"a label as tall as its letters", [] {
         QLabel* made = label(QStringLiteral("Shipping today"), 200);
         // Exactly one line of the font is the smallest height that must pass; the next case goes
         // below it.
         made->setFixedHeight(made->fontMetrics().height());
         return made;
     },
     ""},
    {"a label whose descenders are cut", [] {
         QLabel* made = label(QStringLiteral("Shipping today"), 200);
         // Half a line and two pixels: a font line of 16 would get 10 rows, so letters are lost
         // although the width of 200 is ample.
         made->setFixedHeight(made->fontMetrics().height() / 2 + 2);
         return made;
     },
     "its letters reach rows"},
    {"a label cut at the bottom by what holds it",
     []() -> QWidget* {
         auto* holder = new QWidget;
         QLabel* made = label(QStringLiteral("Shipping today"), 200);
         made->setParent(holder);
         // The label itself is tall enough, and its text is centred in it by default. With a line
         // of 16 and an ascent of 12, the letters start at row 16 of 48 while the holder ends at
         // row 22, so the cut runs through the letters and not through empty space.
         made->setFixedHeight(3 * made->fontMetrics().height());
         holder->setFixedSize(200, made->fontMetrics().height() + made->fontMetrics().ascent() / 2);
         made->move(0, 0);
         return holder;
     },
     "its letters reach rows"},
    {"an elided label of the program's text with its whole text on hover",
     [] {
         // Starts empty because the shortened text can only be worked out with the label's own
         // font metrics.
         QLabel* made = label(QString(), 80);
         made->setText(made->fontMetrics().elidedText(kLong, Qt::ElideRight, 80));
         made->setToolTip(kLong);
         return made;
     },
     "the program's own text is cut"},
    {"an elided outside text the reader says whole",
     [] {
         QLabel* made = label(QString(), 80);
         made->setText(made->fontMetrics().elidedText(kOutside, Qt::ElideRight, 80));
         made->setToolTip(kOutside);
         // The accessible name is what makes this pass; the next case is the same label without it
         // and is a fault.
         made->setAccessibleName(kOutside);
         return made;
     },
     ""},
    {"an elided outside text with its whole text on hover only",
     [] {
         QLabel* made = label(QString(), 80);
         made->setText(made->fontMetrics().elidedText(kOutside, Qt::ElideRight, 80));
         made->setToolTip(kOutside);
         return made;
     },
     "in a tool tip only"},
    {"an elided outside text of a control the reader names whole",
     []() -> QWidget* {
         auto* made = new PushButton;
         made->setObjectName(QStringLiteral("Probe"));
         made->setFixedWidth(80);
         // Shortened to 60 pixels inside a button of 80, which leaves 20 for the button's own
         // margins. Unlike the label before it, it sets no accessible name and is still expected
         // to pass.
         made->setText(made->fontMetrics().elidedText(kOutside, Qt::ElideRight, 60));
         made->setToolTip(kOutside);
         return made;
     },
     ""},
    {"a text whose ellipsis is its own",
     [] {
         // The ellipsis is part of the wording and the label has room for it. The tool tip is a
         // different sentence, not a longer form of this one, so the text must not be taken for a
         // shortened one.
         QLabel* made = label(QStringLiteral("Sending the order\u2026"), 200);
         made->setToolTip(QStringLiteral("The order goes to the customer"));
         return made;
     },
     ""},
    {"an elided label without a tool tip",
     [] {
         QLabel* made = label(QString(), 80);
         made->setText(made->fontMetrics().elidedText(kLong, Qt::ElideRight, 80));
         return made;
     },
     "shortened without its whole text"},
    {"an elided label whose Tab stop has the whole text",
     []() -> QWidget* {
         // The tool tip and the accessible name sit on the focusable row, not on the label. The
         // check therefore has to look at what holds a shortened label before it reports it.
         auto* row = new QWidget;
         row->setToolTip(kOutside);
         row->setFocusPolicy(Qt::StrongFocus);
         row->setAccessibleName(kOutside);
         auto* layout = new QVBoxLayout(row);
         QLabel* made = label(QString(), 80);
         made->setText(made->fontMetrics().elidedText(kOutside, Qt::ElideRight, 80));
         layout->addWidget(made);
         return row;
     },
     ""},
    {"the shortening label with an outside text",
     []() -> QWidget* {
         // The case sets neither tool tip nor accessible name. A plain label would fail that way,
         // so passing means that this label provides the whole text by itself.
         auto* made = new ElidedLabelEx(12);
         made->setFixedWidth(80);
         made->setLabelText(kOutside);
         return made;
     },
     ""},
    {"the shortening label with the program's text",
     []() -> QWidget* {
         auto* made = new ElidedLabelEx(12);
         made->setObjectName(QStringLiteral("Probe"));
         made->setFixedWidth(80);
         made->setLabelText(kLong);
         return made;
     },
     "the program's own text is cut"},
    {"a wrapped label with room for its lines",
     []() -> QWidget* {
         QLabel* made = label(kLong, 120);
         // Wrapping has to be on before heightForWidth() is asked, or it measures the text as a
         // single line and the label comes out too low.
         made->setWordWrap(true);
         made->setFixedHeight(made->heightForWidth(120));
         return made;
     },
     ""},
    {"a wrapped label with a line too few",
     []() -> QWidget* {
         QLabel* made = label(kLong, 120);
         made->setWordWrap(true);
         // The width is as in the case before, but there is room for one line only, and the text
         // needs more than one at 120 pixels.
         made->setFixedHeight(made->fontMetrics().height());
         return made;
     },
     "its lines need"},
    {"a label cut by the edge of what holds it",
     []() -> QWidget* {
         auto* holder = new QWidget;
         // The label is 160 wide and has room for its text, but its parent shows just 60 of that.
         // No layout is involved, so nothing shrinks the label, and the fault must come from
         // comparing it with its parent.
         holder->setFixedSize(60, 20);
         QLabel* made = label(QStringLiteral("Account security center"), 160);
         made->setParent(holder);
         return holder;
     },
     "QLabel#Probe \"Account security center\": cut by what holds it"},
    {"a button too narrow for its text",
     []() -> QWidget* {
         auto* button = new PushButton(QStringLiteral("Account security center"));
         // The expected text is matched as a part of the fault, so the class name may have
         // something before it, such as a namespace.
         button->setObjectName(QStringLiteral("Probe"));
         button->setFixedSize(60, 24);
         return button;
     },
     "PushButton#Probe \"Account security center\": needs"},
    {"a check box too narrow for its text",
     []() -> QWidget* {
         auto* box = new QCheckBox(QStringLiteral("Start automatically when the computer starts"));
         // The box's indicator takes part of the 90 pixels as well. With no object name set, the
         // fault is expected to give the class and the text alone.
         box->setFixedWidth(90);
         return box;
     },
     "QCheckBox \"Start automatically"},
    {"an icon button with its icon",
     []() -> QWidget* {
         QPushButton* button = iconButton(QStringLiteral("border: none;"));
         button->setIcon(QIcon(QStringLiteral(":/svg/base/sort.svg")));
         return button;
     },
     ""},
    {"an icon button with its skin picture",
     [] { return iconButton(QStringLiteral("border: none; image: url(:/svg/base/sort.svg);")); }, ""},
    {"an icon button without a picture", [] { return iconButton(QStringLiteral("border: none;")); },
     "a button without text that shows nothing"},
    {"a bordered icon button without a picture",
     [] { return iconButton(QStringLiteral("border: 1px solid #8C8C8C; border-radius: 4px; background: #F5F5F5;")); },
     "a button without text that shows nothing"},
    {"a bordered icon button with its icon",
     []() -> QWidget* {
         // The same style without an icon is a fault in the case before: a border and a background
         // do not count as a picture.
         QPushButton* button =
             iconButton(QStringLiteral("border: 1px solid #8C8C8C; border-radius: 4px; background: #F5F5F5;"));
         button->setIcon(QIcon(QStringLiteral(":/svg/base/sort.svg")));
         return button;
     },
     ""},
    {"an unchecked tick", []() -> QWidget* {
         QPushButton* button = iconButton(QStringLiteral("border: none;"));
         // Being checkable is the sole difference from the plain empty button, which is a fault.
         // An unchecked tick is blank by design.
         button->setCheckable(true);
         return button;
     },
     ""},
    {"a picture that does not load",
     [] { return iconButton(QStringLiteral("border: none; image: url(:/svg/base/no_such_picture.svg);")); },
     "its style names :/svg/base/no_such_picture.svg, which does not load"},
    {"an empty picture label",
     []() -> QWidget* {
         auto* made = new QLabel;
         made->setObjectName(QStringLiteral("Probe"));
         made->setFixedSize(16, 16);
         return made;
     },
     "QLabel#Probe: a picture's place that shows nothing"},
    {"a picture label with its picture",
     []() -> QWidget* {
         auto* made = new QLabel;
         QPixmap picture(16, 16);
         // A new QPixmap has undefined content until it is filled.
         picture.fill(Qt::red);
         made->setPixmap(picture);
         made->setFixedSize(16, 16);
         return made;
     },
     ""},
    {"a placeholder that fits",
     []() -> QWidget* {
         auto* edit = new LineEdit;
         edit->setPlaceholderText(QStringLiteral("search"));
         edit->setFixedWidth(120);
         return edit;
     },
     ""},
    {"a cut placeholder",
     []() -> QWidget* {
         auto* edit = new LineEdit;
         edit->setObjectName(QStringLiteral("Probe"));
         edit->setPlaceholderText(QStringLiteral("search key/quick code"));
         edit->setFixedWidth(60);
         return edit;
     },
     "LineEdit#Probe \"search key/quick code\": placeholder needs"},
    {"a shortened placeholder with its whole hint on hover",
     []() -> QWidget* {
         auto* edit = new LineEdit;
         edit->setPlaceholderText(QStringLiteral("search key/quick code"));
         // The same hint at the same width is a fault without this tool tip. A placeholder may be
         // shortened in this way, while a label with the program's own text may not.
         edit->setToolTip(QStringLiteral("search key/quick code"));
         edit->setFixedWidth(60);
         return edit;
     },
     ""},
};

class FitTest : public UiTest
{
};

TEST_F(FitTest, EachFaultIsNamedAndTheWidgetsMadeRightPass)
{
    // Named, so that it lasts through the loop; a temporary would be gone before the first window
    // is checked.
    const testsupport::GivenTexts given {QStringList {kOutside}};
    for (const Case& kind : kCases) {
        SCOPED_TRACE(kind.name);
        auto window = std::make_unique<QWidget>();
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        auto* column = new QVBoxLayout(window.get());
        // The layout gives the widget to the window, which deletes it at the end of the round.
        // Left alignment keeps the widget at its own width, where the column would otherwise
        // stretch it across the window.
        column->addWidget(kind.make(), 0, Qt::AlignLeft);
        // Takes up the height left over, so that a widget without a fixed height is not drawn out
        // to fill the window.
        column->addStretch();
        window->resize(400, 200);
        window->show();
        // Lets the events of showing run, so that styles and layout are applied before the widgets
        // are measured.
        testsupport::pumpFor(20);
        const QStringList faults = testsupport::fitFaults(window.get());
        // Needs its own branch, because an empty part is contained in any string and the filter
        // below would match all faults.
        if (QString::fromLatin1(kind.fault).isEmpty()) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
        } else {
            // Other faults may stand beside the expected one, but that one has to appear exactly
            // once: a widget reported twice fails as well.
            const QStringList named = faults.filter(QLatin1String(kind.fault));
            EXPECT_EQ(named.size(), 1) << faults.join(" | ").toStdString();
        }
    }
}

// A hidden widget is no fault of what the agent sees.
TEST_F(FitTest, HiddenWidgetsAreLeftOut)
{
    auto window = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(window.get());
    QLabel* cut = label(kLong, 40);
    column->addWidget(cut);
    window->show();
    testsupport::pumpFor(20);
    // Proves that the label is a fault while it shows, so the empty list afterwards can only come
    // from hiding it.
    EXPECT_EQ(testsupport::fitFaults(window.get()).size(), 1);
    cut->hide();
    EXPECT_TRUE(testsupport::fitFaults(window.get()).isEmpty());
}

} // namespace
