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
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

using namespace vorq;

namespace {

// A widget that answers the pointer by a handler of its own, as the library's tiles did.
class PointerOnlyTile : public QWidget
{
public:
    using QWidget::QWidget;
    int clicks = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++clicks; }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor("#E8F0FF")); }
};

struct SweepCase
{
    const char* name;
    // Adds the window's controls; the fault the sweep must name, "" for none, and the
    // control every fault it finds names.
    std::function<void(QWidget* window, QVBoxLayout* layout)> build;
    const char* expected;
    const char* culprit;
};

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
         bare->setObjectName("Bare");
         layout->addWidget(bare);
     },
     "vorq::PushButton#Bare is a Tab stop that tells a reader no name", "vorq::PushButton#Bare"},
    {"a stop a reader hears in the other language",
     [](QWidget* window, QVBoxLayout* layout) {
         layout->addWidget(new PushButton("Send", window));
         auto* foreign = new PushButton(QString::fromUtf8("\u53d1\u9001"), window);
         foreign->setObjectName("Foreign");
         layout->addWidget(foreign);
     },
     "vorq::PushButton#Foreign is a Tab stop a reader hears in the other language", "vorq::PushButton#Foreign"},
    {"a button without focus",
     [](QWidget* window, QVBoxLayout* layout) {
         layout->addWidget(new PushButton("Send", window));
         auto* dead = new PushButton("Sort", window);
         dead->setFocusPolicy(Qt::NoFocus);
         layout->addWidget(dead);
     },
     "vorq::PushButton# \"Sort\" is no Tab stop", "\"Sort\""},
    {"a field the keyboard cannot reach",
     [](QWidget* window, QVBoxLayout* layout) {
         auto* search = new QLineEdit(window);
         search->setObjectName("Search");
         search->setFocusPolicy(Qt::ClickFocus);
         layout->addWidget(search);
         layout->addWidget(new PushButton("Find", window));
     },
     "QLineEdit#Search is no Tab stop", "QLineEdit#Search"},
    {"a tile only the pointer works",
     [](QWidget* window, QVBoxLayout* layout) {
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
         notes->setTabChangesFocus(true);
         notes->setFrameShape(QFrame::NoFrame);
         layout->addWidget(notes);
         layout->addWidget(new PushButton("Save", window));
     },
     "QPlainTextEdit#Notes shows no focus mark", "QPlainTextEdit#Notes"},
    {"a link no key opens",
     [](QWidget* window, QVBoxLayout* layout) {
         auto* link = new QLabel("<a href=\"https://example.com/agreement\">agreement</a>", window);
         link->setObjectName("Agreement");
         layout->addWidget(link);
         layout->addWidget(new PushButton("OK", window));
     },
     "QLabel#Agreement \"agreement\" holds a link no key opens",
     "QLabel#Agreement"},
};

TEST_P(KeyboardSweepTest, TheKeyboardSweepFindsWhatTheWindowLacks)
{
    QWidget window;
    window.setObjectName("SweptWindow");
    window.setStyleSheet("#SweptWindow { background: #FFFFFF; }");
    window.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(&window);
    GetParam().build(&window, layout);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.show();
    QApplication::processEvents();

    const QStringList faults = testsupport::keyboardFaults(&window, "swept_96");
    const QString expected = QString::fromUtf8(GetParam().expected);
    if (expected.isEmpty()) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
        return;
    }
    EXPECT_FALSE(faults.filter(expected).isEmpty()) << "expected " << expected.toStdString() << " in\n"
                                                    << faults.join('\n').toStdString();
    EXPECT_EQ(faults.filter(QString::fromUtf8(GetParam().culprit)).size(), faults.size())
        << "faults of other controls:\n" << faults.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, KeyboardSweepTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(' ', '_');
                             return name.toStdString();
                         });

} // namespace

