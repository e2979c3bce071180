/*
 * These cases drive the settings page and the helper object behind its controls, then compare
 * toasts, stored values, navigation marks and pictures with what is expected. Most follow one
 * path: store a value through the settings service, open a page, click a control, pump the event
 * loop until a toast appears, and read the value back. Service answers arrive through callbacks,
 * so nothing can be read back before a wait has succeeded. The cases share the logged-in core and
 * its store, so several put back what they changed. The parameterized suite at the end repeats
 * picture and keyboard checks over dpi, skin and language.
 */
#include "SettingsPanelFixture.h"

#include "common/GoldenMutations.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/LineProcess.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "vorq_cef_business/CefBusinessNames.h"
#include "vorq_core/LoginService.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/UserTypes.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ipc/MultiAccount/MAManager.h"
#include "vorq_ui/setting/InviteCommentsDialog.h"
#include "vorq_ui/setting/SettingHandle.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui/title/UserStateItemWidget.h"
#include "vorq_ui/title/UserStateSwitchWidget.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/NavBars.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SwitchButton.h"
#include "vorq_ui_base/Toast.h"

#include <json/json.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <atomic>
#include <memory>

using vorq::SettingHandle;
using vorq::SettingsPanel;

namespace {

// Calls the static builders directly, without a settings page around them. Besides the normal
// result it fixes what they do with a missing widget, an empty explanation, an unreadable picture
// and a stored value that is neither 0 nor 1.
TEST_F(SettingsPanelTest, BuildersMakeTheNavigationTableAndIgnoreMissingParts)
{
    QWidget parent;
    QHash<int, vorq::PushButton*> buttons;
    bool clicked = false;
    vorq::VerticalNavBar* bar = SettingHandle::createNavBar(&parent, buttons);
    QObject::connect(bar, &vorq::VerticalNavBar::sigButtonClicked, [&clicked] { clicked = true; });
    EXPECT_EQ(buttons.keys().size(), 8);
    // QHash::value returns null for an id that is absent and inserts nothing, so a gap in the ids
    // 1 to 8 fails here even when the number of keys is right.
    for (int id = 1; id <= 8; ++id)
        ASSERT_NE(buttons.value(id), nullptr) << id;
    EXPECT_TRUE(buttons.value(1)->isChecked());
    EXPECT_EQ(bar->checkedId(), 1);
    EXPECT_EQ(buttons.value(3)->text(), QStringLiteral("Message reminders"));
    EXPECT_FALSE(clicked);

    // The button stays in a unique_ptr because both calls below return null and so take nothing
    // over. Its empty object name and unchanged font show that a builder given one null argument
    // leaves the other one untouched.
    auto option = std::make_unique<QRadioButton>(QStringLiteral("x"));
    const QFont before = option->font();
    EXPECT_EQ(SettingHandle::createRadioAndBtn(option.get(), nullptr), nullptr);
    EXPECT_EQ(SettingHandle::createRadioAndBtn(nullptr, option.get()), nullptr);
    EXPECT_EQ(option->objectName(), QString());
    EXPECT_EQ(option->font(), before);

    QWidget holder;
    QVBoxLayout* plain = SettingHandle::createRadioExplainLayout(new QRadioButton, QString());
    // Installing the layout makes its widgets children of the holder. Until then the radio button
    // has no parent, so the search for an explanation label two lines below would find nothing
    // whatever the builder had made.
    holder.setLayout(plain);
    EXPECT_EQ(plain->count(), 1);
    EXPECT_EQ(holder.findChild<QLabel*>(QStringLiteral("ExplainLabel")), nullptr);

    // Two widgets side by side, then the rest of the row empty.
    QWidget row;
    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    // The third item must be a spacer: it takes the remaining width, so the two labels keep to the
    // left. The row owns the layout and both labels once setLayout has run, which is why nothing
    // deletes them.
    QHBoxLayout* pair = SettingHandle::createRowLayout(first, second);
    row.setLayout(pair);
    ASSERT_EQ(pair->count(), 3);
    EXPECT_EQ(pair->itemAt(0)->widget(), first);
    EXPECT_EQ(pair->itemAt(1)->widget(), second);
    EXPECT_NE(pair->itemAt(2)->spacerItem(), nullptr);
    EXPECT_EQ(pair->spacing(), vorq::DpiTool::scaleDefault(10));
    EXPECT_EQ(pair->contentsMargins(), QMargins(0, 0, 0, 0));

    // The label comes back without a parent, so the unique_ptr owns it. A widget of fixed size has
    // equal minimum and maximum sizes; here they must differ, so a picture that cannot be loaded
    // must not pin the label to the requested 146.
    std::unique_ptr<vorq::Label> image(SettingHandle::createImageLabel(146, QStringLiteral("/nonexistent/picture.png")));
    EXPECT_TRUE(image->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_NE(image->minimumSize(), image->maximumSize()) << "no fixed size";

    QCheckBox check;
    for (const auto& row : std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
        // The box starts in the opposite of the expected state, so that doing nothing cannot pass.
        // For the value 2 it starts checked and must end unchecked: just 1 counts as on, and -1
        // and 2 are treated like 0.
        check.setChecked(!row.second);
        SettingHandle::initCheckBoxState(row.first, &check);
        EXPECT_EQ(check.isChecked(), row.second) << row.first;
    }
    // A null box must be tolerated; the case passes by getting past this call.
    SettingHandle::initCheckBoxState(1, nullptr);
}

// Pins the text for each result code. The three entry points read the codes differently, so a code
// has no meaning without the callback it came through.
TEST_F(SettingsPanelTest, ResultCallbacksShowTheirToastsAndNothingOnceReleased)
{
    struct Row
    {
        const char* callback;
        int code;
        QString text;
    };
    // Code 2 is a success for "save", with a restart needed, while -1001 has its own text under
    // "result". The unlisted code 7 falls back to the plain failure text.
    const std::vector<Row> rows = {
        {"save", -1, QStringLiteral("Setting failed")},
        {"save", 2, QStringLiteral("Saved: it takes effect after a restart")},
        {"save", 1, QStringLiteral("Setting saved")},
        {"switch", 1, QStringLiteral("Setting saved")},
        {"switch", 0, QStringLiteral("Setting failed")},
        {"result", 1, QStringLiteral("Setting saved")},
        {"result", -1001, QStringLiteral("Setting failed. Go online or away and try again")},
        {"result", 7, QStringLiteral("Setting failed")},
    };
    QWidget page;
    SettingHandle handle;
    // The toasts appear on the page given here, which is where toastTexts looks for them.
    handle.initHandle(&page);
    for (const Row& row : rows) {
        // Old toasts go first because the comparison below is with the full list: one left from
        // the row before would make two.
        dropToasts(&page);
        const std::string name = std::string(row.callback) + " " + std::to_string(row.code);
        if (std::string(row.callback) == "save")
            handle.saveCallback()(row.code);
        else if (std::string(row.callback) == "switch")
            handle.switchCallback()(row.code);
        else
            handle.showSetResult(row.code);
        EXPECT_EQ(toastTexts(&page), QStringList{row.text}) << name;
    }
    dropToasts(&page);
    // One callback is taken before the release and another after it. Both must stay silent, so the
    // token has to be looked at when the callback runs and not just when it is made. This is what
    // lets an answer arrive after its page has gone.
    const auto save = handle.saveCallback();
    handle.releaseLifeToken();
    save(1);
    handle.switchCallback()(1);
    EXPECT_TRUE(toastTexts(&page).isEmpty());
}

// Code 2 is a failure for some accounts, with their pins listed in the details. The rows cover a
// short list, one that is cut, entries without a pin and details that hold no usable list.
TEST_F(SettingsPanelTest, AllAccountsResultsListTheFailedPins)
{
    // Builds an array of objects, so pins(2) gives the pins p0 and p1.
    auto pins = [](int count) {
        Json::Value failures(Json::arrayValue);
        for (int i = 0; i < count; ++i)
            failures.append(Json::Value(Json::objectValue))["pin"] = "p" + std::to_string(i);
        return failures;
    };
    // The expected text for 30 failures holds the first 25 pins, [p0] to [p24]; the row below adds
    // the three dots that stand for the other five.
    QString thirty;
    for (int i = 0; i < 25; ++i)
        thirty += (i ? "," : "") + QStringLiteral("[p%1]").arg(i);
    // The first entry has a name but no pin. It must be skipped without leaving an empty bracket
    // or a stray comma, so the list reads [b].
    Json::Value withoutPins(Json::arrayValue);
    withoutPins.append(Json::Value(Json::objectValue))["name"] = "x";
    withoutPins.append(Json::Value(Json::objectValue))["pin"] = "b";
    // An empty array and a plain string both give the general failure text, since there is no pin
    // to name. Codes 3, 1 and 9 come with null details, and their text depends on the code alone.
    const std::vector<std::tuple<int, Json::Value, QString>> rows = {
        {2, pins(2), QStringLiteral("Setting failed for [p0],[p1]")},
        {2, pins(30), "Setting failed for " + thirty + QStringLiteral("...")},
        {2, withoutPins, QStringLiteral("Setting failed for [b]")},
        {2, Json::Value(Json::arrayValue), QStringLiteral("Setting failed")},
        {2, Json::Value("text"), QStringLiteral("Setting failed")},
        {3, Json::Value(), QStringLiteral("It could not be applied to any account")},
        {1, Json::Value(), QStringLiteral("Setting saved")},
        {9, Json::Value(), QStringLiteral("Setting failed")},
    };
    QWidget page;
    SettingHandle handle;
    handle.initHandle(&page);
    for (const auto& row : rows) {
        dropToasts(&page);
        handle.showAllAccountsResult(std::get<0>(row), std::get<1>(row));
        EXPECT_EQ(toastTexts(&page), QStringList{std::get<2>(row)}) << std::get<1>(row).toStyledString();
    }
}

// The fixture points XDG_CONFIG_HOME at a temporary folder, so the entries written here do not
// reach the desktop of whoever runs the tests.
TEST_F(SettingsPanelTest, AutoRunReadsTheDesktopEntry)
{
    const QString file = vorq::autorunFilePath();
    EXPECT_TRUE(file.startsWith(m_config.path() + "/autostart/"));
    EXPECT_FALSE(SettingHandle::isAutoRun()) << "no file";
    // QFile creates a missing file but not a missing folder, so without this the first open below
    // would fail.
    ASSERT_TRUE(QDir().mkpath(m_config.path() + "/autostart"));
    // On only for an entry that starts this very program, shown.
    const QByteArray self = "\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"";
    // The first row names the right program and is still off, because Hidden=true outweighs Exec.
    // An empty Exec and another program's path are off too. The last row differs from the first by
    // just the Hidden line.
    const std::vector<std::pair<QByteArray, bool>> rows = {
        {"[Desktop Entry]\nType=Application\nExec=" + self + "\nHidden=true\n", false},
        {"[Desktop Entry]\nType=Application\nExec=\n", false},
        {"[Desktop Entry]\nType=Application\nName=W\nExec=\"/opt/prog\"\n", false},
        {"[Desktop Entry]\nType=Application\nName=W\nExec=" + self + "\n", true},
    };
    for (const auto& row : rows) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(row.first);
        // Closing flushes the text to disk. The reader opens the file by itself and could
        // otherwise see it empty.
        out.close();
        EXPECT_EQ(SettingHandle::isAutoRun(), row.second) << row.first.toStdString();
    }
}

// Clicks the box on, then off, and looks at the file after each click. Off is stored as an entry
// marked hidden, not as a deleted file.
TEST_F(SettingsPanelTest, AutoRunBoxWritesAQuotedEntryAndKeepsItHiddenWhenOff)
{
    auto panel = openPanel();
    QCheckBox* autoRun = box(panel.get(), QStringLiteral("Start with the computer"));
    ASSERT_NE(autoRun, nullptr);
    EXPECT_FALSE(autoRun->isChecked());
    QTest::mouseClick(autoRun, Qt::LeftButton);
    EXPECT_TRUE(SettingHandle::isAutoRun());
    // Read between the two clicks, so text keeps the entry as the first click wrote it. The
    // Hidden=true check at the end reads the file again for the same reason.
    const QString text = QString::fromStdString(testsupport::readFile(vorq::autorunFilePath().toStdString()));
    QString exec;
    for (const QString& line : text.split('\n'))
        if (line.startsWith("Exec="))
            exec = line.mid(5);
    // splitCommand undoes the quoting, so the whole line must come back as one argument. With a
    // path such as /opt/my app/prog, an unquoted entry would split into two and fail here.
    EXPECT_EQ(QProcess::splitCommand(exec), QStringList{QCoreApplication::applicationFilePath()});
    EXPECT_EQ(toastTexts(panel.get()), QStringList{"Setting saved"});
    dropToasts(panel.get());
    QTest::mouseClick(autoRun, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(vorq::autorunFilePath()));
    EXPECT_FALSE(SettingHandle::isAutoRun());
    EXPECT_TRUE(text.contains("Type=Application"));
    EXPECT_TRUE(testsupport::readFile(vorq::autorunFilePath().toStdString()).find("Hidden=true") != std::string::npos);
}

TEST_F(SettingsPanelTest, AutoRunThatCannotBeWrittenShowsTheErrorToast)
{
    // A file where the folder should be: nothing can be written below it, even as root.
    QFile blocker(m_config.path() + "/autostart");
    // Opening for writing is what creates the file; it can stay empty. A folder of the same name
    // can then no longer be made, so the page's write has to fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto panel = openPanel();
    QCheckBox* autoRun = box(panel.get(), QStringLiteral("Start with the computer"));
    ASSERT_NE(autoRun, nullptr);
    QTest::mouseClick(autoRun, Qt::LeftButton);
    EXPECT_EQ(toastTexts(panel.get()), QStringList{"Setting failed"});
    EXPECT_FALSE(SettingHandle::isAutoRun());
}

// A jump is delayed by about 200 ms, so the checks are placed on both sides of that moment. Frames
// and titles are listed from 0 while navigation ids start at 1: area 3 is frames[2] and titles[2].
TEST_F(SettingsPanelTest, ScrollToNavIDHighlightsAndScrollsOnce)
{
    auto panel = openPanel();
    auto* scroll = panel->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    ASSERT_NE(scroll, nullptr);
    auto frames = panel->findChildren<vorq::BaseWidget*>(QStringLiteral("AreaWidget"));
    ASSERT_EQ(frames.size(), 8);
    QList<QLabel*> titles = panel->findChildren<QLabel*>(QStringLiteral("AreaTitleLabel"));
    ASSERT_EQ(titles.size(), 8);
    EXPECT_EQ(frames[0]->property("state").toString(), QStringLiteral("select"));
    // An area that has not been marked yet has no state property at all, which reads as invalid.
    // It becomes "normal" after losing the mark, as frames[0] shows further down.
    EXPECT_FALSE(frames[4]->property("state").isValid()) << "never highlighted";

    // 9 and 0 lie outside the ids 1 to 8, and area 1 is already at the top. After a wait longer
    // than the delay, none of the three may have moved the page or the mark.
    panel->scrollToNavID(9);
    panel->scrollToNavID(0);
    panel->scrollToNavID(1);
    testsupport::pumpFor(300);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(frames[0]->property("state").toString(), QStringLiteral("select"));

    // Asked twice in a row for the same area, the page must end at the same place as for one
    // request.
    panel->scrollToNavID(3);
    panel->scrollToNavID(3);
    testsupport::pumpFor(100);
    EXPECT_FALSE(frames[2]->property("state").isValid()) << "not before 200 ms";
    testsupport::pumpFor(300);
    EXPECT_EQ(frames[2]->property("state").toString(), QStringLiteral("select"));
    EXPECT_EQ(frames[0]->property("state").toString(), QStringLiteral("normal"));
    // The page stops 10 units above the title, but not beyond the end of the scroll bar. A title
    // at 410 gives 400; with a maximum of 350 the result would be 350.
    const int expected = std::min(titles[2]->y() - 10, scroll->verticalScrollBar()->maximum());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), expected);
    // Guards the check above: if expected were 0, a page that had not moved at all would pass it.
    EXPECT_GT(expected, 0);

    // A scroll by the user back to the top marks the first area: asked for area 3 again, the
    // page brings it back.
    scroll->verticalScrollBar()->setValue(0);
    // Read without pumping: a scroll marks its area at once, and just a jump by id is delayed.
    EXPECT_EQ(frames[0]->property("state").toString(), QStringLiteral("select"));
    panel->scrollToNavID(3);
    testsupport::pumpFor(300);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), expected);

    // A title within the first 10 units scrolls to the top.
    panel->scrollToNavID(1);
    testsupport::pumpFor(300);
    // A precondition for the next line: with the title at 10 or less, its position minus 10 is 0
    // or below, and the scroll bar cannot go under 0.
    ASSERT_LE(titles[0]->y(), 10);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
}

TEST_F(SettingsPanelTest, PageDeletedBeforeTheTimerAndHiddenAiArea)
{
    {
        // The page is destroyed at the end of this block, about 100 ms into the 200 ms delay,
        // while its jump is still pending.
        auto panel = openPanel();
        panel->scrollToNavID(5);
        testsupport::pumpFor(100);
    }
    // Runs the event loop past the moment the jump was due. A timer that still reached into the
    // deleted page would do so here.
    testsupport::pumpFor(250);

    auto panel = openPanel();
    QList<QLabel*> titles = panel->findChildren<QLabel*>(QStringLiteral("AreaTitleLabel"));
    // Taken before the AI area is hidden, to show afterwards that the last area moved up into the
    // space.
    const int before = titles[7]->y();
    auto* bar = panel->findChild<vorq::VerticalNavBar*>();
    QList<vorq::PushButton*> buttons = bar->findChildren<vorq::PushButton*>();
    panel->showAiAssistanceArea(false);
    // The layout moves the remaining areas when its events are handled, so the new position can be
    // read only after pumping.
    testsupport::pumpFor(50);
    EXPECT_FALSE(titles[6]->isVisible());
    int hiddenButtons = 0;
    for (vorq::PushButton* b : buttons)
        if (b->text() == QStringLiteral("AI assistance"))
            hiddenButtons += b->isHidden() ? 1 : 0;
    EXPECT_EQ(hiddenButtons, 1);
    EXPECT_LT(titles[7]->y(), before);
    auto* scroll = panel->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    // The ids do not close up when an area is hidden: the last area is still 8 and its title is
    // still titles[7], although seven areas are showing.
    panel->scrollToNavID(8);
    testsupport::pumpFor(300);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), std::min(titles[7]->y() - 10, scroll->verticalScrollBar()->maximum()));
}

// The wheel scrolls the page: the navigation marks the area whose title the scroll reached,
// the last one at the bottom, and the page stays where the wheel put it.
TEST_F(SettingsPanelTest, TheNavigationFollowsTheWheel)
{
    auto panel = openPanel();
    testsupport::pumpFor(100);
    QList<QLabel*> titles = panel->findChildren<QLabel*>(QStringLiteral("AreaTitleLabel"));
    ASSERT_EQ(titles.size(), 8);
    auto* bar = panel->findChild<vorq::VerticalNavBar*>();
    auto* scroll = panel->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    QScrollBar* vertical = scroll->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    EXPECT_EQ(bar->checkedId(), 1);
    QList<int> marked{1};
    // The limit of 200 turns ends the loop if the wheel does not move the page; the check after
    // the loop then fails instead of the test hanging.
    for (int turn = 0; turn < 200 && vertical->value() < vertical->maximum(); ++turn) {
        const QPoint at = scroll->viewport()->rect().center();
        // An angle of -120 is one notch of an ordinary wheel, turned downwards. sendEvent delivers
        // it before returning, so the scroll bar can be read on the next line.
        QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &wheel);
        const int position = vertical->value();
        // The expected area is worked out from the titles alone: the last visible one whose top,
        // less 10, has been reached. With titles at 10, 300 and 620 and the page at 300, the
        // second qualifies (290) and the third does not (610), so area 2 is expected.
        int expected = 1;
        for (int i = 0; i < titles.size(); ++i)
            if (titles[i]->isVisible() && titles[i]->y() - 10 <= position)
                expected = i + 1;
        // At the bottom the last area wins even if its title is still lower on the screen, since
        // the page cannot scroll any further to reach it.
        if (position >= vertical->maximum())
            expected = 8;
        ASSERT_EQ(bar->checkedId(), expected) << "at " << position;
        EXPECT_EQ(vertical->value(), position) << "the mark moved the page";
        // Notes an area just when the mark changes, so several notches inside one area count once.
        if (marked.last() != expected)
            marked << expected;
    }
    EXPECT_EQ(vertical->value(), vertical->maximum());
    // Not all eight are required: a notch can pass over a short area, and reaching the bottom
    // jumps straight to area 8.
    EXPECT_GE(marked.size(), 4) << "the wheel passed several areas";
    // A click on an area the page cannot bring to its top keeps that area marked.
    for (int id : {7, 1, 8}) {
        // The button is found by its caption, which must equal the title of its area.
        vorq::PushButton* area = nullptr;
        for (vorq::PushButton* b : bar->findChildren<vorq::PushButton*>())
            if (b->text() == titles[id - 1]->text())
                area = b;
        ASSERT_NE(area, nullptr) << titles[id - 1]->text().toStdString();
        QTest::mouseClick(area, Qt::LeftButton);
        EXPECT_EQ(bar->checkedId(), id) << titles[id - 1]->text().toStdString();
    }
}

// Tab through the page: wherever the keyboard is in an area, the navigation marks that area
// and its frame is the marked one, whatever area the scroll has brought to the top.
TEST_F(SettingsPanelTest, TheNavigationAndTheFrameFollowTheKeyboardsArea)
{
    auto panel = openPanel();
    panel->activateWindow();
    // Key focus needs an active window. Without it QApplication::focusWidget() is null and the
    // loop below would stop at its first assertion.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    auto* bar = panel->findChild<vorq::VerticalNavBar*>();
    ASSERT_NE(bar, nullptr);
    // The areas' frames in the order of their ids.
    const QList<QWidget*> frames = panel->findChildren<QWidget*>(QStringLiteral("AreaWidget"));
    ASSERT_EQ(frames.size(), 8);
    // Gives the id, from 1 to 8, of the area that contains the control, or 0 for a control outside
    // them, such as one in the navigation bar.
    const auto areaOf = [&frames](const QWidget* control) {
        for (int i = 0; i < frames.size(); ++i)
            if (frames[i]->isAncestorOf(control))
                return i + 1;
        return 0;
    };
    bar->setFocus(Qt::TabFocusReason);
    // Wrong marks are collected rather than asserted on the spot, so one run names each control
    // where the mark was off.
    QStringList faults;
    QSet<int> reached;
    // Stops as soon as the eight areas have been visited. The limit of 300 presses ends the walk
    // when an area has nothing that takes the focus.
    for (int press = 0; press < 300 && reached.size() < 8; ++press) {
        QWidget* before = QApplication::focusWidget();
        ASSERT_NE(before, nullptr);
        QTest::keyClick(before, Qt::Key_Tab);
        // Gives the page time to scroll to the newly focused control and move its mark, both of
        // which may happen after the key event.
        testsupport::pumpFor(10);
        QWidget* now = QApplication::focusWidget();
        const int area = areaOf(now);
        if (area == 0)
            continue;
        reached << area;
        const QWidget* frame = frames[area - 1];
        if (bar->checkedId() != area || frame->property("state").toString() != QLatin1String("select"))
            faults << QStringLiteral("%1 in area %2: area %3 marked").arg(QString::fromLatin1(now->metaObject()->className()))
                          .arg(area).arg(bar->checkedId());
    }
    // Six areas are enough to pass, although the loop tries for eight. The check mainly keeps an
    // empty list of faults from passing when Tab hardly moved.
    EXPECT_GE(reached.size(), 6) << "Tab reached the areas";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The probe answers whether the program runs in the host channel. With true, the automatic login
// box and the quit choice must be absent; the presence widget stays in both cases.
TEST_F(SettingsPanelTest, HostChannelLeavesOutTheLoginAndCloseGroups)
{
    for (bool host : {false, true}) {
        auto panel = openPanel([host] { return host; });
        EXPECT_EQ(box(panel.get(), QStringLiteral("Log in automatically at startup")) != nullptr, !host) << host;
        EXPECT_EQ(radio(panel.get(), QStringLiteral("Quit the program")) != nullptr, !host) << host;
        EXPECT_NE(panel->findChild<vorq::StateSwitchWidget*>(QStringLiteral("LoginStateWidget")), nullptr);
    }
}

TEST_F(SettingsPanelTest, SkinRadiosReadLeftToRightWithTheirTypes)
{
    auto panel = openPanel();
    const QStringList order = {"Royal blue", "Black", "Sky blue", "Orange", "Purple", "Green", "Red"};
    // The group id of each radio in reading order, so ids[i] belongs to order[i]: Royal blue comes
    // first with 4 and Sky blue third with 0. The order on the screen and the numbers are
    // independent, so neither may be derived from the other.
    const QList<int> ids = {4, 6, 0, 1, 5, 2, 3};
    QRadioButton* first = radio(panel.get(), order[0]);
    ASSERT_NE(first, nullptr);
    QButtonGroup* group = first->group();
    int lastX = -1;
    for (int i = 0; i < order.size(); ++i) {
        QRadioButton* r = radio(panel.get(), order[i]);
        ASSERT_NE(r, nullptr) << order[i].toStdString();
        EXPECT_EQ(group->id(r), ids[i]) << order[i].toStdString();
        // The position is mapped to the page because x() alone is relative to the radio's own
        // parent, and such values cannot be compared across parents.
        const int x = r->mapTo(panel.get(), QPoint()).x();
        EXPECT_GT(x, lastX) << order[i].toStdString();
        lastX = x;
    }
}

// The adapter is a single shared object, so the case feeds it invented screens and has to clear
// them at the end.
TEST_F(SettingsPanelTest, ScaleOffersFollowTheWidestScreen)
{
    vorq::DpiAdapterManager* dpi = vorq::DpiAdapterManager::Instance();
    const std::vector<std::pair<int, QStringList>> rows = {
        {1280, {"System default", "100%"}},
        {1920, {"System default", "100%", "125%", "150%"}},
    };
    for (const auto& row : rows) {
        const int width = row.first;
        // The width is captured by value: the adapter keeps the probe after this pass of the loop
        // has ended. The probe must be in place before init, and both before the page is built.
        dpi->setScreenProbe({[width] { return QList<int>{width}; }, [](QWidget*) { return 96; }});
        dpi->init(false, vorq::DpiFollowSystem, 1280);
        auto panel = openPanel();
        QStringList shown;
        // The larger scales exist on a narrow screen too, but hidden, so the filter on isHidden is
        // what makes this the list of offered options.
        for (QRadioButton* r : panel->findChildren<QRadioButton*>())
            if ((r->text().endsWith('%') || r->text() == "System default") && !r->isHidden())
                shown << r->text();
        EXPECT_EQ(shown, row.second) << width;
    }
    // Takes the invented screens away again; without this, pages opened by later cases would still
    // see a width from the table.
    dpi->setScreenProbe({});
}

TEST_F(SettingsPanelTest, StoredScaleOutOfRangeChecksOnlyOfferedOptions)
{
    for (int stored : {-3, 1000, 1}) {
        // A scale is answered with 2, the code whose toast says that it takes effect after a
        // restart, so store is told to expect 2 instead of its usual 1.
        store([&](SettingService::ResultCallback cb) { m_settings->setScaleValue(stored, cb); }, 2);
        auto panel = openPanel();
        testsupport::pumpFor(200);
        QStringList checked;
        for (QRadioButton* r : panel->findChildren<QRadioButton*>())
            if ((r->text().endsWith('%') || r->text() == "System default") && r->isChecked()) {
                checked << r->text();
                EXPECT_FALSE(r->isHidden()) << stored;
            }
        // No checked option at all is accepted for 1000 and 1; what is ruled out is two of them,
        // or a checked one that is hidden. Just -3 has a fixed outcome, the system default.
        EXPECT_LE(checked.size(), 1) << stored;
        if (stored == -3) {
            EXPECT_EQ(checked, QStringList{"System default"});
        }
    }
}

TEST_F(SettingsPanelTest, ReminderWaysAreShownAndStoredOnce)
{
    struct Row
    {
        int stored;
        QString checked;
    };
    // 1, 3 and 4 each have an option. 0, 5 and 77 have none and must leave the group with nothing
    // checked, rather than fall back to some default.
    const std::vector<Row> rows = {
        {1, QStringLiteral("Bring the workbench to the front")},
        {3, QStringLiteral("Taskbar only")},
        {4, QStringLiteral("Live pop-up")},
        {0, QString()},
        {5, QString()},
        {77, QString()},
    };
    for (const Row& row : rows) {
        store([&](SettingService::ResultCallback cb) { m_settings->setReminderMode(1, row.stored, cb); });
        auto panel = openPanel();
        // The reception group's ways come first in the page.
        QStringList checked;
        QButtonGroup* group = radio(panel.get(), QStringLiteral("Taskbar only"))->group();
        for (QAbstractButton* b : group->buttons())
            if (b->isChecked())
                checked << b->text();
        EXPECT_EQ(checked, row.checked.isEmpty() ? QStringList() : QStringList{row.checked}) << row.stored;
    }
    // The last row left 77 in the store, so this page opens with no way checked and the click
    // below is a real change.
    auto panel = openPanel();
    QButtonGroup* group = radio(panel.get(), QStringLiteral("Taskbar only"))->group();
    dropToasts(panel.get());
    // The group's ids are the stored ways themselves, so button(3) is "Taskbar only" and 3 is the
    // value read back at the end.
    QTest::mouseClick(group->button(3), Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(panel.get()).isEmpty(); }));
    // The wait above ends at the first toast. This extra time lets a second one appear, which
    // would show that one click had stored twice.
    testsupport::pumpFor(100);
    EXPECT_EQ(toastTexts(panel.get()), QStringList{"Setting saved"});
    EXPECT_EQ(m_settings->reminderMode(1), 3);
}

TEST_F(SettingsPanelTest, MainCloseChoiceIsStoredAndReportedOnce)
{
    // Starts from a known choice: with these values the page shows the tray option checked, so the
    // click on the other one is a change.
    store([&](SettingService::ResultCallback cb) { m_settings->setMainClose(1, 0, cb); });
    auto panel = openPanel();
    QRadioButton* exit = radio(panel.get(), QStringLiteral("Quit the program"));
    QRadioButton* tray = radio(panel.get(), QStringLiteral("Minimize to tray"));
    ASSERT_TRUE(exit && tray);
    EXPECT_TRUE(tray->isChecked());
    QTest::mouseClick(exit, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(panel.get()).isEmpty(); }));
    testsupport::pumpFor(200);
    EXPECT_EQ(toastTexts(panel.get()), QStringList{"Setting saved"});
    // Quitting is action 1. The second check shows that choosing an action leaves the confirmation
    // question on.
    EXPECT_EQ(m_settings->mainCloseAction(), 1);
    EXPECT_EQ(m_settings->showCloseConfirm(), 1);
    // -5 marks "no answer yet". Starting with 0 or 1 would make a stored value look the same as a
    // missing answer.
    auto stored = std::make_shared<int>(-5);
    m_settings->querySetting("MainCloseActionKey", [stored](int value) { *stored = value; });
    ASSERT_TRUE(testsupport::pumpUntil([stored] { return *stored != -5; }));
    EXPECT_EQ(*stored, 1) << "read back from the store";
}

TEST_F(SettingsPanelTest, TonesAndSwitchesOfTheReminderArea)
{
    // The first argument is the kind of reminder: 2 is the chat group, whose options are dings[1]
    // below. The 6 is a tone that none of its options has.
    store([&](SettingService::ResultCallback cb) { m_settings->setReminderRingtone(2, 6, cb); });
    // 2 is the stored form of on: the switch shows checked for it, and the click further down
    // stores 1 for off.
    store([&](SettingService::ResultCallback cb) { m_settings->setReminderIncoming(2, cb); });
    auto panel = openPanel();
    // A stored tone no option has checks none of the chat group's tones.
    QList<QRadioButton*> dings;
    for (QRadioButton* r : panel->findChildren<QRadioButton*>())
        if (r->text() == QStringLiteral("DingTallo"))
            dings << r;
    // Each of the four groups offers this tone once, so the list has one entry per group, in page
    // order. That is what makes dings[0] reception and dings[1] chat.
    ASSERT_EQ(dings.size(), 4) << "reception, chat, to-do, incoming";
    for (QAbstractButton* b : dings[1]->group()->buttons())
        EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
    EXPECT_EQ(dings[0]->group()->buttons().size(), 6) << "five tones and none for reception";
    EXPECT_EQ(dings[1]->group()->buttons().size(), 5);

    auto* incoming = panel->findChild<vorq::SwitchButton*>(QStringLiteral("IncomingReminderSwitch"));
    ASSERT_NE(incoming, nullptr);
    EXPECT_TRUE(incoming->checked());
    dropToasts(panel.get());
    QTest::mouseClick(incoming, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(panel.get()).isEmpty(); }));
    EXPECT_EQ(toastTexts(panel.get()), QStringList{"Setting saved"});
    EXPECT_EQ(m_settings->reminderIncoming(), 1);

    dropToasts(panel.get());
    QTest::mouseClick(dings[1], Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(panel.get()).isEmpty(); }));
    EXPECT_EQ(m_settings->reminderRingtone(2), 1);
}

TEST_F(SettingsPanelTest, MergedWindowsShowTheStoredValueAndStoreAChangeOnce)
{
    const auto login = VORQCore::shareInstance()->loginService();
    // Reads the choice from the store. The callback shares ownership of the integer, so an answer
    // that comes after the wait has given up still writes to live memory instead of a stack
    // variable that is gone.
    auto read = [&] {
        auto value = std::make_shared<int>(-99);
        login->multiAccountMerge([value](int v) { *value = v; });
        EXPECT_TRUE(testsupport::pumpUntil([value] { return *value != -99; }));
        return *value;
    };
    // The case does not assume a starting value. It works from whatever is stored, and just 1
    // counts as merged.
    const int before = read();
    auto panel = openPanel();
    QCheckBox* merge =
        box(panel.get(), QStringLiteral("Merge the windows of several logged-in accounts into one"));
    ASSERT_NE(merge, nullptr);
    // The page gets the value through a callback too, so the box may show it a moment after
    // opening. Clicking earlier could toggle a box that does not yet show the stored choice.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return merge->isChecked() == (before == 1); }));
    testsupport::pumpFor(100);
    EXPECT_TRUE(toastTexts(panel.get()).isEmpty()) << "showing the value writes nothing";
    QTest::mouseClick(merge, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(panel.get()).isEmpty(); }));
    testsupport::pumpFor(100);
    EXPECT_EQ(toastTexts(panel.get()), QStringList{"Setting saved"});
    EXPECT_EQ(read(), before == 1 ? 0 : 1);
    // A second click puts the stored value back, for the later cases' pages.
    QTest::mouseClick(merge, Qt::LeftButton);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return read() == before; })) << "the merge choice stayed changed";
}

TEST_F(SettingsPanelTest, PresenceAfterLoginOpensThePopupUnderTheStateWidgetAndStoresTheChoice)
{
    const auto core = VORQCore::shareInstance();
    const QString pin = core->currentUser().pin;
    // Here 0 marks "no answer yet", which works because a stored presence is not expected to be 0.
    auto stored = [&] {
        auto value = std::make_shared<int>(0);
        core->loginService()->getPresence(pin, [value](int v) { *value = v; });
        EXPECT_TRUE(testsupport::pumpUntil([value] { return *value != 0; }));
        return *value;
    };
    const int before = stored();
    auto panel = openPanel();
    auto* state = panel->findChild<vorq::StateSwitchWidget*>(QStringLiteral("LoginStateWidget"));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return state->getState() == before; }));
    // The second round proves that the popup can be opened again: it finds exactly one, so the
    // first must have been deleted and not just hidden.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(state, Qt::LeftButton);
        QList<vorq::UserStateSwitchWidget*> popups = panel->findChildren<vorq::UserStateSwitchWidget*>();
        ASSERT_EQ(popups.size(), 1) << "a second click builds a new one after the first closed";
        vorq::UserStateSwitchWidget* popup = popups.front();
        // The popup opens with its top left corner at the bottom left of the state widget, in
        // screen coordinates because it is a window of its own.
        EXPECT_EQ(popup->pos(), state->mapToGlobal(QPoint(0, state->height())));
        // It ticks the presence the widget shows, not offline.
        QList<int> ticked;
        for (vorq::UserStateItemWidget* row : popup->findChildren<vorq::UserStateItemWidget*>())
            if (row->getSelectBtnPtr()->isChecked())
                ticked << row->stateValue();
        EXPECT_EQ(ticked, QList<int>{before});
        // Chosen to differ from the current presence: 3 when it is 1, otherwise 1. Picking the
        // same one again would prove nothing about storing.
        const int wanted = before == 1 ? 3 : 1;
        for (vorq::UserStateItemWidget* row : popup->findChildren<vorq::UserStateItemWidget*>())
            if (row->stateValue() == wanted && row->isVisible()) {
                QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 4, row->height() / 2));
                break;
            }
        // The widget changes at the click itself, while the store follows later; hence the
        // separate wait on the next line.
        EXPECT_EQ(state->getState(), wanted);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return stored() == wanted; }, 10000));
        // The choice hid the popup, and it goes with it.
        QCoreApplication::processEvents();
        // processEvents called from a test does not carry out deleteLater, which waits for control
        // to return to an event loop. Sending the DeferredDelete events by hand performs the
        // deletion now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(panel->findChildren<vorq::UserStateSwitchWidget*>().isEmpty()) << "deleted once hidden";
        // Back to where it started for the second round.
        store([&](SettingService::ResultCallback cb) { core->loginService()->setPresence(pin, before, cb); });
        // The presence was put back through the service, so the widget is set by hand to match;
        // the next round compares the popup's tick with it.
        state->changeState(before);
    }
}

TEST_F(SettingsPanelTest, PlainSwitchesStoreTheirFormsReadBackFromTheStore)
{
    QWidget page;
    SettingHandle handle;
    handle.initHandle(&page);
    // One plain switch: the key it is stored under, how to make its box, and the number stored
    // when the box is on.
    struct Row
    {
        std::string key;
        std::function<QCheckBox*()> bind;
        int whenOn;
    };
    // The image check is stored the other way round: 0 when its box is checked and 1 when it is
    // not. The other two store 1 for on.
    const std::vector<Row> rows = {
        {"RepeatMarkSwitchKey",
         [&] {
             QHBoxLayout* layout = handle.createCheckBoxLayout(QStringLiteral("mark"), nullptr, 1);
             // The builder returns a bare layout. The holder takes it over, which gives the box a
             // parent, so that findChild can reach it.
             auto* holder = new QWidget(&page);
             holder->setLayout(layout);
             return holder->findChild<QCheckBox*>();
         },
         1},
        {"QRAutoMatchingKey",
         [&] {
             auto* b = new QCheckBox(QStringLiteral("switch"), &page);
             handle.initQrAutoMatching(b);
             return b;
         },
         1},
        {"FakeImageKey",
         [&] {
             auto* b = new QCheckBox(QStringLiteral("switch"), &page);
             handle.initImageCheck(b);
             return b;
         },
         0},
    };
    auto read = [&](const std::string& key) {
        auto value = std::make_shared<int>(-99);
        m_settings->querySetting(key, [value](int v) { *value = v; });
        EXPECT_TRUE(testsupport::pumpUntil([value] { return *value != -99; }));
        return *value;
    };
    for (const Row& row : rows) {
        QCheckBox* b = row.bind();
        ASSERT_NE(b, nullptr) << row.key;
        b->parentWidget()->show();
        b->show();
        // No layout gives these boxes a size when they sit directly on the page, and the click
        // goes to the middle of the box, so it needs its real size first.
        b->adjustSize();
        const bool wasOn = b->isChecked();
        dropToasts(&page);
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(&page).isEmpty(); })) << row.key;
        EXPECT_EQ(toastTexts(&page), QStringList{"Setting saved"}) << row.key;
        const int on = row.whenOn;
        // Works from either starting state. For the image check, a box that was on must now read 1
        // and one that was off must read 0; for the other two it is the reverse.
        EXPECT_EQ(read(row.key), wasOn ? 1 - on : on) << row.key;
    }

    // The customer-assistant boxes show what is stored and store each change.
    QCheckBox freeLogin(QStringLiteral("free login"), &page);
    QCheckBox backup(QStringLiteral("backup address"), &page);
    handle.initCustomerAssistant(&freeLogin, &backup);
    page.show();
    freeLogin.show();
    backup.show();
    freeLogin.adjustSize();
    backup.adjustSize();
    for (const auto& pair : std::vector<std::pair<QCheckBox*, std::string>>{{&freeLogin, "CAFreeLogin"},
                                                                            {&backup, "CABakupUrlEnable"}}) {
        const bool wasOn = pair.first->isChecked();
        dropToasts(&page);
        QTest::mouseClick(pair.first, Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(&page).isEmpty(); })) << pair.second;
        EXPECT_EQ(read(pair.second), wasOn ? 0 : 1) << pair.second;
    }
}

// With a second account's process in the group: an apply row under each reminder way, and
// the offline-sync choice sent for that account only.
TEST_F(SettingsPanelTest, OtherAccountsGetApplyRowsAndTheOfflineSyncChoice)
{
    // The account group goes by the program's name, which the child process gets as its first
    // argument below. The process id in it keeps two runs on one machine from joining each other;
    // TearDown puts the old name back.
    QCoreApplication::setApplicationName(QStringLiteral("vorq-settings-accounts-") +
                                         QString::number(QCoreApplication::applicationPid()));
    const QUserInfo user = VORQCore::shareInstance()->currentUser();
    auto manager = MAManager::Instance();
    // This account joins first, so the child finds it there and the group can reach two.
    ASSERT_TRUE(manager->initManager(user.app.toStdString(), user.pin.toStdString(), "", "agent01-workbench", 0));
    testsupport::LineProcess other(QCoreApplication::applicationDirPath() + QStringLiteral("/vorq_ipc_account"),
                                   {QCoreApplication::applicationName(), QStringLiteral("agent02"),
                                    QStringLiteral("agent02-workbench")});
    // The child says when it joined: its start takes a while on a loaded machine.
    ASSERT_TRUE(other.waitLine("joined 1", 1, 30000)) << other.last("joined");
    // The child's word covers its own side. This waits until this process counts two accounts as
    // well, since the page is opened next and has to know of the second one.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return manager->loginAccountCount() == 2; }));

    auto panel = openPanel();
    int applyRows = 0;
    for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("ExplainLabel")))
        applyRows += label->text().startsWith(QStringLiteral("You have other accounts. Use this reminder for all"))
                         ? 1
                         : 0;
    EXPECT_EQ(applyRows, 2);

    // The reception group's Apply sends its stored way to the other account.
    QList<vorq::TextButton*> applies;
    for (vorq::TextButton* button : panel->findChildren<vorq::TextButton*>())
        if (button->text() == QStringLiteral("Apply"))
            applies << button;
    ASSERT_EQ(applies.size(), 2);
    // The reminder kind, then the number under which the other account hears of it: kind 1 travels
    // as 9 and kind 2 as 10. With way 3 stored for reception, the child must print "setting 9 3".
    const std::vector<std::pair<int, int>> kinds = {{1, 9}, {2, 10}};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int way = m_settings->reminderMode(kinds[i].first);
        QTest::mouseClick(applies[int(i)], Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(panel.get()).isEmpty(); }, 10000));
        EXPECT_EQ(toastTexts(panel.get()), QStringList{"Setting saved"});
        const std::string heard = "setting " + std::to_string(kinds[i].second) + " " + std::to_string(way);
        EXPECT_TRUE(other.waitLine(heard, 1, 5000)) << heard << ", last: " << other.last("setting");
        // Without this the next pass would take the old toast for its own answer and stop waiting
        // at once.
        dropToasts(panel.get());
    }

    const int sends = standIn().gatewayCalls("setWaitersOfflineSync");
    panel->handle().applyOfflineSyncToAllAccounts(true);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !toastTexts(panel.get()).isEmpty(); }, 10000));
    EXPECT_EQ(toastTexts(panel.get()), QStringList{"Setting saved"});
    ASSERT_EQ(standIn().gatewayCalls("setWaitersOfflineSync"), sends + 1);
    const Json::Value sent = testsupport::gatewayBodies(standIn(), "setWaitersOfflineSync").back();
    // A single entry, for agent02: the account that sends the choice must not appear in the list
    // itself.
    ASSERT_EQ(sent["waiters"].size(), 1u);
    EXPECT_EQ(sent["waiters"][0u]["pin"], "agent02");

    // The child leaves first and is waited for, then this account leaves the group, so that later
    // cases do not find two accounts joined.
    other.command("quit");
    EXPECT_TRUE(other.waitFinished(5000));
    manager->quitCurrentAccount();
}

TEST_F(SettingsPanelTest, OfflineSyncOfThisAccountIsTakenAndWithoutTheGraySwitchNotOffered)
{
    const auto waiter = VORQCore::shareInstance()->waiterService();
    auto code = std::make_shared<int>(0);
    // The empty array means that no other account is named, and the service must still take the
    // choice and answer 1.
    waiter->settingOfflineSync(true, Json::Value(Json::arrayValue), [code](int c, const Json::Value&) { *code = c; });
    EXPECT_TRUE(testsupport::pumpUntil([code] { return *code != 0; }, 10000));
    EXPECT_EQ(*code, 1);

    // Without the gray switch the page has no offline-sync group.
    if (!VORQCore::shareInstance()->offlineSyncGray()) {
        auto panel = openPanel();
        EXPECT_EQ(radio(panel.get(), QStringLiteral("Go offline on the phone too")), nullptr);
    }
}

} // namespace

namespace {

// Each parameter pairs a golden case, which holds the dpi, with the name of a skin. The page
// cases' fixture comes along, so the store is set up and put back around each picture.
class SettingsGoldenTest : public testsupport::InEachLanguageOf<std::tuple<testsupport::GoldenCase, std::string>>,
                           public SettingsPanelTest
{
protected:
    // The pictures show the reception area with the invitation to evaluate open.
    void SetUp() override
    {
        SettingsPanelTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, and control comes back
        // here. The check keeps the invitation from being sent to a core that did not come up.
        if (!HasFatalFailure())
            inviteToEvaluate(true);
    }
};

// The page opened at the area, every answer of the core in.
std::function<QWidget*()> page(int area)
{
    // Returns a maker and not a page, so that the picture code can build a fresh one when it needs
    // it. The page has no parent, so whoever calls the maker becomes its owner.
    return [area]() -> QWidget* {
        auto* panel = new SettingsPanel;
        panel->setHostChannelProbe([] { return false; });
        panel->init();
        panel->resize(vorq::DpiTool::scaleDefault(QSize(1280, 640)));
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->show();
        testsupport::pumpFor(300);
        // Area 1 is where a new page stands anyway. For the others the second wait has to outlast
        // the 200 ms delay before a jump.
        if (area != 1) {
            panel->scrollToNavID(area);
            testsupport::pumpFor(300);
        }
        return panel;
    };
}

TEST_P(SettingsGoldenTest, AreasAndInvitationDialog)
{
    const int dpi = golden().dpi;
    const QString skin = QString::fromStdString(std::get<1>(GetParam()));
    struct Shot
    {
        QString name;
        std::function<QWidget*()> make;
    };
    // One picture for the top of the page and one for the reminders. The invitation dialog is
    // added for a single skin, which also limits the clean-up at the end to that skin.
    std::vector<Shot> shots = {{"settings_login_theme", page(1)}, {"settings_reminders", page(3)}};
    if (skin == QLatin1String("geekblue"))
        shots.push_back({"invite_comments", [] {
                             auto* dialog = new vorq::InviteCommentsDialog(
                                 QCoreApplication::translate("vorq::SettingHandle", "Invite comments settings"));
                             dialog->setContent(QStringLiteral("Thank you, please rate our service"));
                             return dialog;
                         }});
    // The sweep presses the invitation's Confirm, which stores its words at the server: the
    // stored invitation is put back for the later cases' pages.
    const auto waiter = VORQCore::shareInstance()->waiterService();
    // Read before the pictures are made, because pressing Confirm replaces the stored words with
    // the ones set on the dialog.
    const QString invitation = waiter->inviteMessage();
    for (const Shot& shot : shots) {
        // For example, skin black at a dpi of 96 gives settings_login_theme_black_96. The file in
        // the goldens folder goes by this name, so changing the pattern means renaming the
        // pictures.
        const QString name = QStringLiteral("%1_%2_%3").arg(shot.name, skin).arg(dpi);
        const testsupport::GoldenResult result =
            testsupport::matchesGolden(QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, dpi, skin, shot.make);
        EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    }
    if (skin == QLatin1String("geekblue")) {
        auto stored = std::make_shared<std::atomic<int>>(0);
        waiter->settingInviteMessage(invitation, [stored](int code) { *stored = code; });
        // Waits for the answer and for the service's own copy of the text. The copy is what
        // inviteMessage returned above, so a later page shows the old words once both hold.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return *stored == 1 && waiter->inviteMessage() == invitation; }, 10000));
    }
}

// Uses the same picture name as the first shot of the case above, with the same maker, so the
// unchanged page matches and a changed one must not.
TEST_P(SettingsGoldenTest, ThePagesGoldenFailsEachChangeAnAgentWouldSee)
{
    const int dpi = golden().dpi;
    const QString skin = QString::fromStdString(std::get<1>(GetParam()));
    testsupport::expectEveryMutationFails(QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"),
                                          QStringLiteral("settings_login_theme_%1_%2").arg(skin).arg(dpi), dpi, skin,
                                          page(1));
}

// Takes a button out of the Tab order on purpose and expects the keyboard sweep to notice, which
// shows that the sweep can fail at all.
TEST_P(SettingsGoldenTest, TheKeyboardSweepFindsASettingsButtonTakenOffTheTabRing)
{
    testsupport::expectKeyboardSweepFindsAButtonWithoutFocus(golden().dpi,
                                                             QString::fromStdString(std::get<1>(GetParam())), page(1));
}

// The page in Chinese, as agents open it: the navigation and every area's captions.
TEST_P(SettingsGoldenTest, ThePageInChinese)
{
    const int dpi = golden().dpi;
    const QString skin = QString::fromStdString(std::get<1>(GetParam()));
    if (skin != QLatin1String("geekblue") || !chinese())
        GTEST_SKIP() << "a Chinese case in one skin: the others are the suite's other cases";
    // The name leaves out the skin because just one skin gets this far.
    const QString name = QStringLiteral("settings_login_theme_zh_%1").arg(dpi);
    // Filled inside the maker, while the page is up, and checked after the comparison. The maker
    // holds it by reference, so it has to stay declared outside the call.
    QStringList untranslated;
    const testsupport::GoldenResult result =
        testsupport::matchesGolden(QStringLiteral(VORQ_UI_TESTS_DIR "/goldens"), name, dpi, skin, [&]() -> QWidget* {
            auto* panel = new SettingsPanel;
            panel->setHostChannelProbe([] { return false; });
            panel->init();
            panel->resize(vorq::DpiTool::scaleDefault(QSize(1280, 640)));
            panel->setAttribute(Qt::WA_ShowWithoutActivating);
            panel->show();
            testsupport::pumpFor(300);
            // "English" is that language's own name in the language choice.
            untranslated = testsupport::untranslatedTexts(panel, {QStringLiteral("Tallo"), QStringLiteral("English")});
            return panel;
        });
    EXPECT_TRUE(result.matched) << name.toStdString() << ": " << result.message;
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.join(" | ").toStdString();
}

// Crosses the golden cases with the two skins, so a new skin here needs its own pictures for the
// tests above.
INSTANTIATE_TEST_SUITE_P(DpiAndSkin, SettingsGoldenTest,
                         ::testing::Combine(testsupport::goldenCases(),
                                            ::testing::Values(std::string("geekblue"), std::string("black"))),
                         [](const ::testing::TestParamInfo<std::tuple<testsupport::GoldenCase, std::string>>& info) {
                             // The inner name covers the golden case alone. Two tests of a suite
                             // may not share a name, so the skin is added to tell the pair apart.
                             return testsupport::goldenCaseName({std::get<0>(info.param), info.index}) + "_"
                                    + std::get<1>(info.param);
                         });

} // namespace
