// The quick-code dialog of a custom emoji, typed into as the agent does, over the
// workbench's emoji service on the stand-in: the code it sends, a refusal under the field,
// and the picker's way of opening it.
#include "EmojiStandInTest.h"

#include "common/EmojiStandIn.h"
#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/StandIn.h"
#include "common/TestSupport.h"
#include "common/Toasts.h"
#include "vorq_core/EmojiPluginTypes.h"
#include "vorq_ui/face/CustomizeEmojiWidget.h"
#include "vorq_ui/face/EmojiHandle.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/face/EmojiTabBar.h"
#include "vorq_ui/face/SetQucikCodeWidget.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QFileInfo>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using testsupport::toastTexts;

namespace {

using vorq::SetQucikCodeWidget;

// The quick codes the stand-in was asked to store, in order.
std::vector<std::string> storedCodes(const devserver::DevServer& server)
{
    // The service name narrows the recorded requests first, then the body's method field picks out
    // the quick-code ones. The list covers the whole recording so far, so a test compares its size
    // with a count taken before acting.
    std::vector<std::string> codes;
    for (const Json::Value& body : testsupport::gatewayBodies(server, "updateEmoji"))
        if (body["method"].asString() == "updateEmojiLenovo")
            codes.push_back(body["lenovo"].asString());
    return codes;
}

// Holds one open dialog wired to a real emoji handle. The handle must outlive the dialog, which
// keeps a raw pointer to it, so TearDown deletes the dialog while the handle is still a live
// member.
class EmojiQuickCodeTest : public EmojiStandInTest
{
protected:
    void SetUp() override
    {
        EmojiStandInTest::SetUp();
        handle = customHandle();
        QTeamInfo group;
        QVector<QEmoji*> emojis;
        handle->currentGroupAndEmojis(group, emojis);
        // Guards front() below. A fatal failure here skips the test body, but TearDown still runs
        // and must cope with a dialog that was never made.
        ASSERT_FALSE(emojis.isEmpty());
        // A copy, not the handle's own record: after a refusal the cached code can be compared
        // with the code as it stood at the start.
        emoji = *emojis.front();
        dialog = new SetQucikCodeWidget(nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The handle's answer arrives at the dialog through this connection. It is made before any
        // test adds a spy to the same signal, and Qt calls directly connected receivers in
        // connection order, so the dialog has already reacted when such a spy records the answer.
        QObject::connect(handle.get(), &vorq::EmojiHandle::sigUpdateQuickCode, dialog.data(),
                         &SetQucikCodeWidget::updateQuickCodeResult);
        dialog->setEmojiHandle(handle.get());
        dialog->setEmojiInfo(emoji.emojiType, emoji.localName, emoji.emojiCode);
        dialog->show();
        field = dialog->findChild<vorq::LineEdit*>(QStringLiteral("codingLineEdit"));
        tip = dialog->findChild<QLabel*>(QStringLiteral("tipLabel"));
        ASSERT_TRUE(field && tip);
    }

    void TearDown() override
    {
        // Does nothing when the dialog has closed and deleted itself, because the QPointer is null
        // by then.
        delete dialog.data();
        vorq::EmojiMainWidget::closeEmojiWidget();
        // Deferred deletions wait for an event loop that may not run again in this case, so they
        // are carried out here, before the handle goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Replaces the field's text by typing, then presses Enter.
    void typeAndCommit(const QString& text)
    {
        field->setFocus();
        // Selecting everything first lets the helper be called repeatedly: a field left holding
        // "takens" is emptied by the one Backspace, and the next text starts from nothing.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    std::unique_ptr<vorq::EmojiHandle> handle;
    QEmoji emoji;
    // Does not own the dialog. It turns null when the dialog is destroyed, which is how the tests
    // tell a deleted dialog from a hidden one.
    QPointer<SetQucikCodeWidget> dialog;
    // This pointer and the tip below belong to the dialog built in SetUp and dangle once it is
    // deleted. A test that puts another dialog in its place has to look up the children again.
    vorq::LineEdit* field = nullptr;
    QLabel* tip = nullptr;
};

TEST_F(EmojiQuickCodeTest, TheFormShowsTheEmojiAndItsCode)
{
    EXPECT_EQ(dialog->objectName(), QStringLiteral("SetQucikCodeWidget"));
    EXPECT_EQ(field->text(), emoji.emojiCode);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Quick code"));
    const auto* item = dialog->findChild<vorq::EmojiItem*>(QStringLiteral("emojLabel"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->filePath(), emoji.localName);
    const auto* title = dialog->findChild<QLabel*>(QStringLiteral("titleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Set the quick code")) << "the form's own text replaced";
    EXPECT_FALSE(tip->isVisible());
}

// At 144 DPI each text is at its design size scaled once, and the explanation lines fit
// the dialog.
TEST_F(EmojiQuickCodeTest, TheTextsAreScaledOnceAt144Dpi)
{
    testsupport::useDpiAndSkin(144, QStringLiteral("geekblue"));
    // The next case of the process lays its dialogs out at the usual density.
    const std::shared_ptr<void> usual(nullptr, [](void*) { testsupport::useDpiAndSkin(96, QStringLiteral("geekblue")); });
    // A second dialog is needed because the one from SetUp was built before the density changed.
    // It is declared after the guard, so it is destroyed first and the density goes back
    // afterwards, even when an ASSERT leaves early: a shared_ptr runs its deleter for a null
    // pointer too.
    SetQucikCodeWidget large;
    const struct
    {
        const char* name;
        int size;
    } texts[] = {{"titleLabel", 12}, {"flagLabel", 12}, {"descLabel1", 11}, {"descLabel2", 11},
                 {"descLabel3", 11}, {"descLabel4", 11}, {"tipLabel", 11}};
    for (const auto& text : texts) {
        const auto* label = large.findChild<QLabel*>(QLatin1String(text.name));
        ASSERT_NE(label, nullptr) << text.name;
        // With a factor of 144 / 96 = 1.5, a design size of 12 gives 18 pixels; scaling it twice
        // would give 27.
        EXPECT_EQ(label->font().pixelSize(), vorq::DpiTool::scaleDefault(text.size)) << text.name;
        EXPECT_LE(label->fontMetrics().height(), label->height()) << text.name << ": the line is cut";
    }
}

// The trimmed code is stored and the dialog closes with the success text.
TEST_F(EmojiQuickCodeTest, ACodeIsSentTrimmedAndTheDialogClosesOnSuccess)
{
    QSignalSpy succeeded(dialog.data(), &SetQucikCodeWidget::sigSucceeded);
    const std::size_t before = storedCodes(standIn()).size();
    typeAndCommit(QStringLiteral("  smile  "));
    // No event loop has run since Enter, so the answer cannot have been handled yet and the field
    // must still be locked.
    EXPECT_FALSE(field->isEnabled()) << "no second commit while the request runs";
    ASSERT_TRUE(succeeded.wait(20000));
    EXPECT_EQ(succeeded.at(0).at(0).toString(), QStringLiteral("Setting saved"));
    const std::vector<std::string> codes = storedCodes(standIn());
    // Exactly one more request than before: a commit sent twice would fail here as well as one not
    // sent. The check also makes back() valid.
    ASSERT_EQ(codes.size(), before + 1);
    EXPECT_EQ(codes.back(), "smile");
    EXPECT_EQ(handle->emojiModel(emoji.emojiID)->emojiCode, QStringLiteral("smile"));
    // Closing with WA_DeleteOnClose only posts the deletion, so it has to be delivered before the
    // pointer can be expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "closed";
}

// A refusal shows under the field ("The setting could not be saved", then the service's message if any), the
// field keeps the text and is marked; typing clears both.
TEST_F(EmojiQuickCodeTest, ARefusalShowsUnderTheFieldUntilTheNextKey)
{
    const struct
    {
        const char* message;
        const char* shown;
    } cases[] = {{"", "The setting could not be saved"},
                 {"the code is taken", "The setting could not be saved\nServer: the code is taken"},
                 {"快捷编码已被占用", "The setting could not be saved\nServer: 快捷编码已被占用"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(testsupport::scriptEmojiFault(standIn(), "updateEmojiLenovo", 5, c.message));
        // A new spy for each round, so that an earlier refusal cannot satisfy the wait. It listens
        // to the handle because the dialog's sigSucceeded stands for success only.
        QSignalSpy answered(handle.get(), &vorq::EmojiHandle::sigUpdateQuickCode);
        typeAndCommit(QStringLiteral("taken"));
        ASSERT_TRUE(answered.wait(20000)) << c.shown;
        EXPECT_TRUE(tip->isVisible()) << c.shown;
        EXPECT_EQ(tip->text().toStdString(), std::string(c.shown));
        EXPECT_TRUE(tip->styleSheet().contains(QStringLiteral("rgb(240,37,15)")));
        EXPECT_GT(tip->y(), field->mapTo(dialog.data(), QPoint(0, 0)).y()) << "under the field";
        EXPECT_TRUE(field->isEnabled());
        EXPECT_EQ(field->text(), QStringLiteral("taken"));
        EXPECT_TRUE(field->property("errorStatus").toBool());
        // One typed letter, making "takens", has to take down both the tip and the error mark.
        QTest::keyClick(field, Qt::Key_S);
        EXPECT_FALSE(tip->isVisible()) << c.shown;
        EXPECT_FALSE(field->property("errorStatus").toBool());
        EXPECT_TRUE(dialog->isVisible()) << "a refusal keeps the dialog";
    }
    EXPECT_EQ(handle->emojiModel(emoji.emojiID)->emojiCode, emoji.emojiCode) << "the cache keeps the old code";
}

// A picture the handle does not know answers a failure the dialog shows; it never waits
// disabled for an answer that cannot come.
TEST_F(EmojiQuickCodeTest, AnUnknownPictureIsShownAsAFailure)
{
    dialog->setEmojiInfo(3, QStringLiteral("/nowhere/none.png"), QString());
    const std::size_t before = storedCodes(standIn()).size();
    typeAndCommit(QStringLiteral("x"));
    // Checked without waiting, so the failure has to reach the dialog within the Enter key's own
    // handling.
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(storedCodes(standIn()).size(), before) << "nothing sent";
}

TEST_F(EmojiQuickCodeTest, EscapeAndTheCloseButtonSendNothing)
{
    const std::size_t before = storedCodes(standIn()).size();
    QTest::keyClicks(field, QStringLiteral("unsent"));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());

    // This dialog is not connected to the handle's answer, as none is expected, and
    // WA_DeleteOnClose is not set on it here. TearDown deletes it if it still exists.
    dialog = new SetQucikCodeWidget(nullptr);
    dialog->setEmojiHandle(handle.get());
    dialog->setEmojiInfo(emoji.emojiType, emoji.localName, emoji.emojiCode);
    dialog->show();
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("closeBtn"));
    ASSERT_NE(close, nullptr);
    // The button's left edge is measured from the right side: at a scale of 1, a dialog 300 wide
    // has it at x = 300 - 1 - 24 = 275, y = 12.
    EXPECT_EQ(close->geometry().topLeft(),
              QPoint(dialog->width() - 1 - vorq::DpiTool::scaleDefault(24), vorq::DpiTool::scaleDefault(12)));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    testsupport::pumpFor(100);
    EXPECT_EQ(storedCodes(standIn()).size(), before);
}

// The picker opens the dialog from the custom page's menu entry, centred over it with the
// bottom edges on one line, and shows the success as a toast.
TEST_F(EmojiQuickCodeTest, ThePickerOpensItFromTheMenuEntry)
{
    vorq::EmojiMainWidget* picker = vorq::EmojiMainWidget::showEmojiWidget(nullptr, false);
    ASSERT_TRUE(testsupport::pumpUntil([picker] { return picker->isVisible() && picker->currentPage(); }, 20000));
    // The custom group can appear later than the first page. Its index is negative until then and
    // must not be given to the tab bar.
    ASSERT_TRUE(testsupport::pumpUntil([picker] { return customIndex(*picker->handle(), 0) >= 0; }, 20000));
    picker->tabBar()->setCurrentIndex(customIndex(*picker->handle(), 0));
    vorq::CustomizeEmojiWidget* page = nullptr;
    // The cast leaves the page null while another page is current, and the size is tested before
    // the second item is touched. Waiting for its file makes sure the menu is asked for on a
    // picture that is on disk.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] {
            page = qobject_cast<vorq::CustomizeEmojiWidget*>(picker->currentPage());
            return page && page->items().size() == 4 && QFileInfo(page->items()[1]->filePath()).isFile();
        },
        20000));
    vorq::EmojiItem* item = page->items()[1];
    // The menu and the modal dialog can each hold the click in an event loop of their own, so a
    // timer started beforehand works them from inside. One tick triggers the menu entry, and a
    // later one finds the dialog and fills it in.
    auto seen = std::make_shared<QRect>();
    auto timer = std::make_shared<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, [timer, seen] {
        if (QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("Set quick code"))
                    action->trigger();
            menu->close();
            return;
        }
        auto* shown = qobject_cast<SetQucikCodeWidget*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        // Stopped before Enter is pressed, so no further tick can commit a second time. The frame
        // is noted now because the dialog is gone by the time it is compared.
        timer->stop();
        *seen = shown->frameGeometry();
        auto* edit = shown->findChild<vorq::LineEdit*>(QStringLiteral("codingLineEdit"));
        edit->setText(QStringLiteral("wave"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    timer->start();
    const std::size_t before = storedCodes(standIn()).size();
    QTest::mouseClick(item, Qt::RightButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return storedCodes(standIn()).size() > before; }, 20000));
    EXPECT_EQ(storedCodes(standIn()).back(), "wave");
    // The stored request proves only that the code was sent; the dialog stays until the answer
    // comes back, so its closing is awaited separately.
    ASSERT_TRUE(testsupport::pumpUntil([] { return !QApplication::activeModalWidget(); }, 20000))
        << "the dialog closed on success";
    const QRect frame = picker->frameGeometry();
    // Halving both centres absorbs an odd pixel from centring: 400 and 401 both give 200.
    EXPECT_EQ(seen->center().x() / 2, frame.center().x() / 2) << "centred over the picker";
    EXPECT_EQ(seen->bottom(), frame.bottom());
    const QStringList toasts = toastTexts(picker);
    EXPECT_TRUE(toasts.contains(QStringLiteral("Setting saved"))) << toasts.join(',').toStdString();
}

// A server's refusal too long for the dialog is cut at a whole character: an emoji's two
// UTF-16 halves stay together before the "…", and the tool tip holds the text.
TEST_F(EmojiQuickCodeTest, ALongRefusalIsCutBetweenWholeCharacters)
{
    // Each U+1F600 takes four bytes in UTF-8 and two units in UTF-16, so the refusal is 601 units
    // long, with a pair to split at nearly every odd position.
    std::string message;
    for (int i = 0; i < 300; ++i)
        message += "\xF0\x9F\x98\x80"; // U+1F600
    message += "x";
    ASSERT_TRUE(testsupport::scriptEmojiFault(standIn(), "updateEmojiLenovo", 5, message.c_str()));
    QSignalSpy answered(handle.get(), &vorq::EmojiHandle::sigUpdateQuickCode);
    typeAndCommit(QStringLiteral("taken"));
    ASSERT_TRUE(answered.wait(20000));
    testsupport::pumpFor(50);
    ASSERT_TRUE(tip->isVisible());
    const QString shown = tip->text();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << "the refusal was not cut";
    for (int i = 0; i < shown.size(); ++i) {
        // A high half must have a low half right after it, and a low half a high one right before
        // it. The index tests keep the look-ahead and look-back inside the string.
        const bool half = (shown.at(i).isHighSurrogate() && !(i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate()))
                          || (shown.at(i).isLowSurrogate() && !(i > 0 && shown.at(i - 1).isHighSurrogate()));
        ASSERT_FALSE(half) << "a half emoji at " << i;
    }
    // Forty bytes are ten whole emojis, so the prefix decodes cleanly; a length not divisible by
    // four would end inside a character.
    EXPECT_TRUE(tip->toolTip().contains(QString::fromStdString(message.substr(0, 40))))
        << "the tool tip holds the refusal";
}

// The refusal under the field shows whole in the small dialog, in either language and at
// either density: the program's sentence and a server's refusal of thirteen characters
// (it was one fixed line of 120 pixels, "The setting could not be" of the sentence).
class EmojiQuickCodeFitTest : public testsupport::InEachLanguage, public EmojiQuickCodeTest
{
protected:
    void SetUp() override
    {
        // The density has to be set before the base SetUp, which builds and shows the dialog.
        testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
        EmojiQuickCodeTest::SetUp();
    }
    void TearDown() override
    {
        // The dialog is destroyed at the density it was built for, and only then does the usual
        // one return for the next case.
        EmojiQuickCodeTest::TearDown();
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    }
};

TEST_P(EmojiQuickCodeFitTest, ARefusalShowsWholeUnderTheField)
{
    const QString refused = QStringLiteral("此快捷编码已被其他表情使用了");
    for (const char* message : {"", "此快捷编码已被其他表情使用了"}) {
        SCOPED_TRACE(message);
        ASSERT_TRUE(testsupport::scriptEmojiFault(standIn(), "updateEmojiLenovo", 5, message));
        QSignalSpy answered(handle.get(), &vorq::EmojiHandle::sigUpdateQuickCode);
        typeAndCommit(QStringLiteral("taken"));
        ASSERT_TRUE(answered.wait(20000));
        testsupport::pumpFor(50);
        ASSERT_TRUE(tip->isVisible());
        // With an empty message the tip holds the program's sentence alone, so there is no refusal
        // to look for at its end.
        if (*message) {
            EXPECT_TRUE(tip->text().endsWith(refused)) << tip->text().toStdString();
        }
        // The tip's rectangle is moved into the dialog's coordinates, as the two can only be
        // compared there.
        const QRect inDialog(tip->mapTo(dialog.data(), QPoint()), tip->size());
        EXPECT_TRUE(dialog->rect().contains(inDialog)) << "the tip runs past the dialog";
        QStringList faults;
        // The fit check looks at the whole dialog; only what it reports about the tip counts in
        // this test.
        for (const QString& fault : testsupport::fitFaults(dialog.data()))
            if (fault.contains(QLatin1String("tipLabel")))
                faults << fault;
        EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
        // The refusal is the server's text and stays the same in either language, so it is handed
        // to the check along with the dialog.
        const QStringList language = testsupport::languageFaults(dialog.data(), {refused});
        EXPECT_TRUE(language.isEmpty()) << language.join(" | ").toStdString();
        // Takes the refusal down, so that a visible tip in the next round comes from that round's
        // own answer.
        QTest::keyClick(field, Qt::Key_S);
    }
}

// Each case supplies the density that SetUp reads through GetParam().
INSTANTIATE_TEST_SUITE_P(Dpi, EmojiQuickCodeFitTest, testsupport::goldenCases(), testsupport::goldenCaseName);

} // namespace
