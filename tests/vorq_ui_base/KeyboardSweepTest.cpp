// The keyboard sweep itself, over small windows that hold each fault it is there to find.
#include "ControlTestSupport.h"
#include "UiTestSupport.h"
#include "common/KeyboardSweep.h"
#include "vorq_ui_base/ClickableCard.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

using namespace vorq;

namespace {

// A widget that answers the pointer by a handler of its own, as the library's tiles did: its
// release opens its menu.
class PointerOnlyTile : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // No key handler stands beside this one and QWidget's default focus policy is NoFocus, so
    // neither Tab nor a key gets to what the release does.
    void mouseReleaseEvent(QMouseEvent*) override
    {
        auto* menu = new QWidget(this, Qt::Tool);
        menu->setObjectName("TileMenu");
        // Each release builds a new window as a child of the tile, so closing must free it;
        // otherwise hidden ones would pile up until the tile itself goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->resize(40, 40);
        menu->show();
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor("#E8F0FF")); }
};

// Eats the keys it is given on the widget it watches.
class KeyEater : public QObject
{
public:
    // The parent only sets how long the filter lives. Watching needs a separate installEventFilter
    // call, and the case below passes the same button for both.
    KeyEater(QObject* parent, Qt::Key key)
        : QObject(parent)
        , m_key(key)
    {
    }
    // Returning true ends the event before the watched widget gets it. The type is tested first,
    // so the cast is made on key presses alone. With Qt::Key_Space as the key, a press of Space
    // stops here, while its release and a press of Return go through.
    bool eventFilter(QObject*, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == m_key;
    }

private:
    Qt::Key m_key;
};

struct SweepCase
{
    // Becomes part of the test's name once spaces turn to underscores, so each row needs its own,
    // made of letters, digits and spaces.
    const char* name;
    // Adds the window's controls; the fault the sweep must name, "" for none, and the
    // control every fault it finds names.
    std::function<void(QWidget* window, QVBoxLayout* layout)> build;
    // Matched as a case-sensitive part of a fault, so a row may stop before the details it does
    // not pin: the tile's row ends at "by" and leaves the handler's name open.
    const char* expected;
    // Usually shorter than the expected text, so that a second fault of the same control, worded
    // differently, still matches. It is not read when no fault is expected.
    const char* culprit;
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of its
// raw bytes, so it must stay in the namespace of SweepCase.
void PrintTo(const SweepCase& sweep, std::ostream* out)
{
    *out << sweep.name;
}

class KeyboardSweepTest : public UiTest, public ::testing::WithParamInterface<SweepCase>
{
};

const SweepCase kCases[] = {
    {"every control reached and marked",
     [](QWidget* window, QVBoxLayout* layout) {
         auto* note = new QLineEdit(window);
         // A line edit has no caption of its own to be read out, so it needs this name for the
         // case to stay free of faults.
         note->setAccessibleName("Note");
         layout->addWidget(note);
         layout->addWidget(new PushButton("Send", window));
         auto* card = new ClickableCard(window);
         card->setAccessibleName("Order");
         card->setFixedSize(80, 30);
         layout->addWidget(card);
     },
     "", ""},
    {"a card no reader can name",
     [](QWidget* window, QVBoxLayout* layout) {
         layout->addWidget(new PushButton("Send", window));
         auto* card = new ClickableCard(window);
         card->setObjectName("Nameless");
         card->setFixedSize(80, 30);
         layout->addWidget(card);
     },
     "vorq::ClickableCard#Nameless tells a reader no name", "vorq::ClickableCard#Nameless"},
    {"a stop no reader can name",
     [](QWidget* window, QVBoxLayout* layout) {
         layout->addWidget(new PushButton("Send", window));
         auto* bare = new PushButton(window);
         // The object name only identifies the button in the fault's text; it gives a reader
         // nothing, which is why the fault still arises.
         bare->setObjectName("Bare");
         layout->addWidget(bare);
     },
     "vorq::PushButton#Bare is a Tab stop that tells a reader no name", "vorq::PushButton#Bare"},
    {"a stop a reader hears in the other language",
     [](QWidget* window, QVBoxLayout* layout) {
         layout->addWidget(new PushButton("Send", window));
         // The escapes are encoded in the compiler's execution character set, so fromUtf8 gets the
         // right characters only when that set is UTF-8.
         auto* foreign = new PushButton(QString::fromUtf8("\u53d1\u9001"), window);
         foreign->setObjectName("Foreign");
         layout->addWidget(foreign);
     },
     "vorq::PushButton#Foreign is a Tab stop a reader hears in the other language", "vorq::PushButton#Foreign"},
    {"a button without focus",
     [](QWidget* window, QVBoxLayout* layout) {
         layout->addWidget(new PushButton("Send", window));
         auto* dead = new PushButton("Sort", window);
         // With no object name set, the fault shows nothing after the # and the caption has to
         // tell this button from the other, hence the quoted culprit.
         dead->setFocusPolicy(Qt::NoFocus);
         layout->addWidget(dead);
     },
     "vorq::PushButton# \"Sort\" is no Tab stop", "\"Sort\""},
    {"a field the keyboard cannot reach",
     [](QWidget* window, QVBoxLayout* layout) {
         auto* search = new QLineEdit(window);
         search->setObjectName("Search");
         // A click still focuses the field, so it works for the pointer and is missing from the
         // Tab chain alone.
         search->setFocusPolicy(Qt::ClickFocus);
         layout->addWidget(search);
         layout->addWidget(new PushButton("Find", window));
     },
     "QLineEdit#Search is no Tab stop", "QLineEdit#Search"},
    {"a tile only the pointer works",
     [](QWidget* window, QVBoxLayout* layout) {
         // The class declares no Q_OBJECT, so its meta-object reports the base class; the expected
         // fault therefore says QWidget#Tile.
         auto* tile = new PointerOnlyTile(window);
         tile->setObjectName("Tile");
         tile->setFixedSize(60, 60);
         layout->addWidget(tile);
         layout->addWidget(new PushButton("Done", window));
     },
     "QWidget#Tile answers the pointer by", "QWidget#Tile"},
    {"a stop that shows no mark",
     [](QWidget* window, QVBoxLayout* layout) {
         // A field marks itself by its caret; this one draws none.
         auto* notes = new QPlainTextEdit(window);
         notes->setObjectName("Notes");
         notes->setCursorWidth(0);
         // By default the editor takes Tab as text, and the focus would never move on to the next
         // control.
         notes->setTabChangesFocus(true);
         notes->setFrameShape(QFrame::NoFrame);
         layout->addWidget(notes);
         layout->addWidget(new PushButton("Save", window));
     },
     "QPlainTextEdit#Notes shows no focus mark", "QPlainTextEdit#Notes"},
    {"a link no key opens",
     [](QWidget* window, QVBoxLayout* layout) {
         // A label's default interaction lets the mouse open links but not the keyboard. The fault
         // quotes the text without its markup.
         auto* link = new QLabel("<a href=\"https://example.com/agreement\">agreement</a>", window);
         link->setObjectName("Agreement");
         layout->addWidget(link);
         layout->addWidget(new PushButton("OK", window));
     },
     "QLabel#Agreement \"agreement\" holds a link no key opens",
     "QLabel#Agreement"},
    {"a push button Return does not press",
     [](QWidget* window, QVBoxLayout* layout) {
         layout->addWidget(new PushButton("Send", window));
         // Space alone presses it, as Return pressed no push button out of dialogs.
         auto* only = new PushButton("Transfer", window);
         only->setObjectName("Transfer");
         only->SetEnterKeyDisable(true);
         layout->addWidget(only);
     },
     "vorq::PushButton#Transfer \"Transfer\" does not do on Return what its click does: its click signals",
     "#Transfer"},
    {"a filter that eats Space",
     [](QWidget* window, QVBoxLayout* layout) {
         auto* find = new PushButton("Find", window);
         find->setObjectName("Find");
         // Installing a filter does not pass ownership, so the button is also given as its parent
         // and both go together. Return is left alone, which is why the expected fault names
         // Space.
         find->installEventFilter(new KeyEater(find, Qt::Key_Space));
         layout->addWidget(find);
         layout->addWidget(new PushButton("Done", window));
     },
     "vorq::PushButton#Find \"Find\" does not do on Space what its click does", "#Find"},
    {"a button whose click alone opens a window",
     [](QWidget* window, QVBoxLayout* layout) {
         layout->addWidget(new PushButton("Send", window));
         auto* opener = new PushButton("Details", window);
         opener->setObjectName("Details");
         QObject::connect(opener, &PushButton::buttonClicked, opener, [opener](bool) {
             // The release of the pointer only, told apart as a handler of its own would.
             if (!opener->isDown())
                 return;
             // The expected text lists the signals by name, not in the order they come: Qt emits
             // pressed() before clicked(false), yet it stands third.
             auto* box = new QWidget(opener, Qt::Tool);
             box->setObjectName("DetailsBox");
             box->setAttribute(Qt::WA_DeleteOnClose);
             box->resize(50, 50);
             box->show();
         });
         layout->addWidget(opener);
     },
     "vorq::PushButton#Details \"Details\" does not do on Space what its click does: its click signals "
     "buttonClicked(true) clicked(false) pressed() released(); opens QWidget#DetailsBox",
     "#Details"},
};

TEST_P(KeyboardSweepTest, TheKeyboardSweepFindsWhatTheWindowLacks)
{
    QWidget window;
    window.setObjectName("SweptWindow");
    // The selector goes by object name, so the white ground applies to the window and is not
    // inherited by the controls under test.
    window.setStyleSheet("#SweptWindow { background: #FFFFFF; }");
    window.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(&window);
    GetParam().build(&window, layout);
    // Has to be set before show() to have effect.
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    QApplication::processEvents();

    const QStringList faults = testsupport::keyboardFaults(&window, "swept_96");
    const QString expected = QString::fromUtf8(GetParam().expected);
    // Needs its own branch: filtering by an empty string matches every fault, so the checks below
    // would demand a fault where none may be.
    if (expected.isEmpty()) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        return;
    }
    EXPECT_FALSE(faults.filter(expected).isEmpty()) << "expected " << expected.toStdString() << " in\n"
                                                    << faults.join('\n').toStdString();
    // Every fault has to name the culprit. With two faults, one of them on the Send button, the
    // filter gives 1 against 2 and fails. With no fault at all 0 equals 0, so the check above is
    // what catches a sweep that finds nothing.
    EXPECT_EQ(faults.filter(QString::fromUtf8(GetParam().culprit)).size(), faults.size())
        << "faults of other controls:\n" << faults.join('\n').toStdString();
}

// The sweep presses every control three times and leaves the window as it was: the checks,
// the page, the keyboard, no window it opened left open (a modal one ended in its own loop).
TEST(KeyboardSweepPressTest, TheWindowIsAsItWasAfterThePresses)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    field->setAccessibleName(QStringLiteral("Field"));
    layout->addWidget(field);
    auto* bold = new PushButton("Bold", &window);
    // Three presses take it from unchecked to checked, unchecked and checked again, so it ends
    // unchecked only if the sweep puts the state back.
    bold->setCheckable(true);
    layout->addWidget(bold);
    auto* first = new QRadioButton("Day", &window);
    auto* second = new QRadioButton("Week", &window);
    // Radio buttons under one parent exclude each other: pressing Week clears Day, and only
    // checking Day again restores the pair.
    first->setChecked(true);
    layout->addWidget(first);
    layout->addWidget(second);
    auto* pages = new QStackedWidget(&window);
    pages->addWidget(new QLabel("one"));
    pages->addWidget(new QLabel("two"));
    layout->addWidget(pages);
    auto* next = new PushButton("Next", &window);
    // Flips between pages 0 and 1, so an odd number of presses ends on page 1 unless the page is
    // restored.
    QObject::connect(next, &QPushButton::clicked, pages, [pages] { pages->setCurrentIndex(1 - pages->currentIndex()); });
    layout->addWidget(next);
    auto* ask = new PushButton("Ask", &window);
    int answers = 0;
    QObject::connect(ask, &QPushButton::clicked, &window, [&window, &answers] {
        QDialog question(&window);
        question.setObjectName("Question");
        question.exec();
        // Reached only after exec() returns, so the count is of dialogs that ended, not of dialogs
        // that opened.
        ++answers;
    });
    layout->addWidget(ask);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    window.activateWindow();
    // QApplication reports a focus widget only within the active window; without this wait the
    // focus set next might not show, and the later comparison with the field would mean nothing.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return QApplication::activeWindow() == &window; }));
    field->setFocus();
    const QWidgetList before = QApplication::topLevelWidgets();

    const QStringList faults = testsupport::keyboardFaults(&window, "pressed");
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    EXPECT_EQ(answers, 3) << "the question came on the click, Space and Return, and ended each time";
    EXPECT_FALSE(bold->isChecked());
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), field);
    // The list also holds hidden top-level widgets, so visibility decides, and the window under
    // test is left out because it stays shown.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top != &window && top->isVisible()) << top->objectName().toStdString() << " left open";
}

INSTANTIATE_TEST_SUITE_P(Faults, KeyboardSweepTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here: "a
                             // filter that eats Space" becomes "a_filter_that_eats_Space".
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(' ', '_');
                             return name.toStdString();
                         });

} // namespace

