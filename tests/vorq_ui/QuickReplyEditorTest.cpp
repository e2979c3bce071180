// The phrase editor over the agent's groups on the stand-in: adding with an image at the
// size limit, the messages of refused input, a group made on the spot, editing, and a
// failed save that keeps the dialog, the emoji picker and the download of a missing picture.
#include "QuickReplyTestKit.h"

#include "KeyWalk.h"
#include "Questions.h"

#include "common/Fit.h"
#include "common/GoldenCases.h"
#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/Pictures.h"
#include "common/StandIn.h"
#include "vorq_base/FileUtils.h"
#include "vorq_ui/face/EmojiBaseWidget.h"
#include "vorq_ui/face/EmojiItem.h"
#include "vorq_ui/face/EmojiMainWidget.h"
#include "vorq_ui/reception/quickReply/AddQuickReplyDialog.h"
#include "vorq_ui/reception/quickReply/QuickReplyPanel.h"
#include "vorq_ui_base/ComboBoxWidget.h"
#include "vorq_ui_base/CountEdits.h"
#include "vorq_ui_base/LineEdit.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/SearchFrame.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace vorq;

namespace {

class QuickReplyEditorTest : public QuickReplyTest
{
protected:
    void SetUp() override
    {
        QuickReplyTest::SetUp();
        if (HasFatalFailure())
            return;
        AddQuickReplyDialog::setMessageSink([this](const QString& message) { m_messages << message; });
        AddQuickReplyDialog::setFileChooser([this](QWidget*) { return m_picked; });
        m_group = qrkit::addGroup(1, QStringLiteral("Greetings"));
        ASSERT_NE(m_group, 0u);
    }
    void TearDown() override
    {
        AddQuickReplyDialog::setMessageSink({});
        AddQuickReplyDialog::setFileChooser({});
        QuickReplyTest::TearDown();
    }

    // A PNG padded with trailing bytes to exactly the size.
    QString imageOfSize(const QString& name, qint64 size)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(&buffer, "PNG");
        bytes.append(QByteArray(int(size - bytes.size()), '\0'));
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static void type(CountTextEdit* edit, const QString& text)
    {
        QTextEdit* inner = edit->findChild<QTextEdit*>();
        ASSERT_NE(inner, nullptr);
        QTest::keyClicks(inner, text);
    }

    // An editor for a new personal phrase, once its groups came.
    std::unique_ptr<AddQuickReplyDialog> adding()
    {
        auto dialog = std::make_unique<AddQuickReplyDialog>(QStringLiteral("Quick reply settings"), true, 1);
        QQuickReplyPhrase phrase;
        phrase.qrType = 1;
        dialog->setCurQuickReplyPhrase(phrase);
        dialog->show();
        EXPECT_TRUE(testsupport::pumpUntil([&] { return dialog->groupBox()->getCurText() == "Greetings"; }, 10000));
        return dialog;
    }

    static void confirm(AddQuickReplyDialog& dialog)
    {
        dialog.findChild<QPushButton*>("confirmBtn")->click();
    }

    QTemporaryDir m_folder;
    QString m_picked;
    QStringList m_messages;
    unsigned long long m_group = 0;
};

// The editor's layout in each language at each density; the group is the agent's own.
class QuickReplyEditorLayoutTest : public testsupport::InEachLanguage, public QuickReplyEditorTest
{
    const testsupport::GivenTexts m_given{QStringList{QStringLiteral("Greetings")}};

protected:
    void TearDown() override
    {
        QuickReplyEditorTest::TearDown();
        testsupport::useDpiAndSkin(96, QStringLiteral("geekblue"));
    }
};

// The editor the panel's add button opens shows its empty photo tile as a picture to
// click, and a chosen photo with its delete mark on hover, every text whole and in the
// interface's language.
TEST_P(QuickReplyEditorLayoutTest, ThePhotoTileAndItsDeleteMarkShowTheirPictures)
{
    testsupport::useDpiAndSkin(GetParam().dpi, QStringLiteral("geekblue"));
    m_picked = imageOfSize("tile.png", 2048);
    QuickReplyPanel panel;
    panel.show();
    auto seen = std::make_shared<QStringList>();
    uitest::whenModal(&panel, [this, seen](QWidget* up) {
        auto* dialog = qobject_cast<AddQuickReplyDialog*>(up);
        if (!dialog) {
            seen->append(QStringLiteral("no editor"));
            return;
        }
        testsupport::pumpUntil([&] { return dialog->groupBox()->getCurText() == "Greetings"; }, 10000);
        auto* tile = dialog->findChild<AddPhotoWidget*>();
        if (!tile || !tile->isVisible()) {
            seen->append(QStringLiteral("no photo tile"));
            dialog->reject();
            return;
        }
        *seen << testsupport::fitFaults(dialog) << testsupport::languageFaults(dialog);
        QTest::mouseClick(tile, Qt::LeftButton);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(dialog->photo(), &enter);
        auto* mark = dialog->photo()->findChild<QPushButton*>(QStringLiteral("deletePhoto"));
        if (!mark || !mark->isVisible())
            seen->append(QStringLiteral("no delete mark on the chosen photo"));
        *seen << testsupport::fitFaults(dialog) << testsupport::languageFaults(dialog);
        dialog->reject();
    });
    panel.findChild<PushButton*>(QStringLiteral("addQuick"))->click();
    EXPECT_TRUE(seen->isEmpty()) << seen->join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Dpi, QuickReplyEditorLayoutTest, testsupport::goldenCases(), testsupport::goldenCaseName);

TEST_F(QuickReplyEditorTest, AddsAPhraseWithAnImageOfExactlyFourMebibytes)
{
    std::unique_ptr<AddQuickReplyDialog> dialog = adding();
    type(dialog->contentEdit(), QStringLiteral("Hello there"));
    type(dialog->codeEdit(), QStringLiteral("  hl  "));
    m_picked = imageOfSize("limit.png", 4 * 1024 * 1024);
    dialog->slotAddPhoto();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
    EXPECT_EQ(dialog->phrase().localName, m_picked);
    EXPECT_FALSE(dialog->photo()->isHidden());
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    confirm(*dialog);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished.count() == 1 || !m_messages.isEmpty(); }, 20000));
    ASSERT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    EXPECT_EQ(qrkit::stored(1).contents.value(m_group), QStringList{"Hello there"});
    // The upload read a copy in the phrase-picture folder (the module takes no other path);
    // the agent's file stays, and the copy goes with the dialog, the module keeping its own.
    const QDir folder(qrkit::waiter()->quickReplyImageFolder());
    const QStringList kept = folder.entryList(QDir::Files);
    dialog.reset();
    EXPECT_TRUE(QFileInfo::exists(m_picked));
    EXPECT_EQ(folder.entryList(QDir::Files).size(), kept.size() - 1) << kept.join('|').toStdString();
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 1);
}

// The phrase's picture is added and removed by keys alone: Tab to the tile,
// Space asks for the picture; the keyboard is then on the picture, whose Space deletes it as
// its delete mark does, and is back on the tile.
TEST_F(QuickReplyEditorTest, ThePictureIsAddedAndRemovedByKeysAlone)
{
    m_picked = imageOfSize("keys.png", 4096);
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        const std::unique_ptr<testsupport::InChinese> language(chinese ? new testsupport::InChinese : nullptr);
        std::unique_ptr<AddQuickReplyDialog> dialog = adding();
        ASSERT_TRUE(keywalk::holdKeyboard(dialog.get()));
        auto* tile = dialog->findChild<AddPhotoWidget*>();
        ASSERT_NE(tile, nullptr);
        ASSERT_GE(keywalk::tabTo(tile), 0) << "Tab never reaches the picture's tile";
        keywalk::press(Qt::Key_Space);
        EXPECT_EQ(dialog->phrase().localName, m_picked);
        ASSERT_TRUE(dialog->photo()->isVisible());
        EXPECT_TRUE(dialog->photo()->hasFocus()) << "the keyboard left the picture";
        // The delete mark shows while the keyboard is on the picture.
        EXPECT_TRUE(dialog->photo()->findChild<QPushButton*>("deletePhoto")->isVisible());
        keywalk::press(Qt::Key_Space);
        EXPECT_TRUE(dialog->phrase().localName.isEmpty());
        EXPECT_FALSE(dialog->photo()->isVisible());
        EXPECT_TRUE(tile->hasFocus());
    }
}

// The editor opens with the keyboard in the reply's field, ready to type: it was on the
// title bar's close mark, where a first Space closed the editor.
TEST_F(QuickReplyEditorTest, TheEditorOpensWithTheKeyboardInTheReply)
{
    std::unique_ptr<AddQuickReplyDialog> dialog = adding();
    ASSERT_TRUE(keywalk::holdKeyboard(dialog.get()));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->focusWidget() != nullptr; }, 5000));
    QWidget* reply = dialog->contentEdit();
    EXPECT_TRUE(reply->isAncestorOf(dialog->focusWidget()) || dialog->focusWidget() == reply)
        << dialog->focusWidget()->metaObject()->className() << " "
        << dialog->focusWidget()->objectName().toStdString();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed at once"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->contentEdit()->getContent().contains(QStringLiteral("typed at once")))
        << dialog->contentEdit()->getContent().toStdString();
}

// Confirm pressed again, or Enter, while the picture goes up and the phrase is saved adds
// nothing more: one phrase is stored.
TEST_F(QuickReplyEditorTest, ASecondConfirmWhileSavingAddsNothing)
{
    std::unique_ptr<AddQuickReplyDialog> dialog = adding();
    type(dialog->contentEdit(), QStringLiteral("Only once"));
    m_picked = imageOfSize("once.png", 64 * 1024);
    dialog->slotAddPhoto();
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    auto* button = dialog->findChild<QPushButton*>("confirmBtn");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished.count() == 1 || !m_messages.isEmpty(); }, 20000));
    ASSERT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
    testsupport::pumpFor(500);
    EXPECT_EQ(qrkit::stored(1).contents.value(m_group), QStringList{"Only once"});
}

// The emoji button opens the small-emoji picker by the button; a face chosen there goes into
// the content as its code.
TEST_F(QuickReplyEditorTest, TheEmojiButtonPutsTheChosenFaceIntoTheContent)
{
    std::unique_ptr<AddQuickReplyDialog> dialog = adding();
    type(dialog->contentEdit(), QStringLiteral("Hi "));
    QTest::mouseClick(dialog->findChild<PushButton*>("AddFace"), Qt::LeftButton);
    EmojiMainWidget* picker = EmojiMainWidget::openWidget();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(testsupport::pumpUntil([picker] { return picker->isVisible() && picker->currentPage(); }, 20000));
    EXPECT_EQ(picker->pos(), dialog->findChild<PushButton*>("AddFace")->mapToGlobal(QPoint(22, 0)));
    const QList<EmojiItem*> faces = picker->currentPage()->findChildren<EmojiItem*>();
    ASSERT_FALSE(faces.isEmpty());
    const QString code = faces.front()->code();
    ASSERT_FALSE(code.isEmpty());
    QTest::mouseClick(faces.front(), Qt::LeftButton);
    EXPECT_EQ(dialog->contentEdit()->getContent(), QStringLiteral("Hi ") + code);
    EmojiMainWidget::closeEmojiWidget();
}

// Editing a phrase whose picture is on the server but not on disk asks the module for it,
// without waiting: the picture arrives where the module keeps the phrase's pictures.
TEST_F(QuickReplyEditorTest, EditingAPhraseWhosePictureIsMissingDownloadsIt)
{
    // The start-up pull of the login (its card list last) has refreshed every type, so no
    // refresh of the module's own fetches missing pictures from here on.
    ASSERT_TRUE(testsupport::pumpUntil(
        [this] { return !testsupport::gatewayBodies(standIn(), "selectVenderQCForPC").empty(); }, 20000));
    testsupport::pumpFor(500);
    // The load after the save tries the picture while the server has none: it stays missing
    // and nothing asks for it again by itself.
    QQuickReplyPhrase linked;
    linked.qrType = 1;
    linked.groupID = m_group;
    linked.content = QStringLiteral("With a picture");
    linked.url = QString::fromStdString(standIn().fileUrl("qr-editor.png"));
    auto saved = std::make_shared<int>(0);
    qrkit::waiter()->editQRPhrase(linked, true, [saved](int code, QString) { *saved = code; });
    ASSERT_TRUE(testsupport::pumpUntil([saved] { return *saved != 0; }, 10000));
    ASSERT_EQ(*saved, 1);
    const qrkit::Listed listed = qrkit::stored(1);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return standIn().httpRequestsTo("/files/qr-editor.png") > 0; }, 10000));
    testsupport::pumpFor(1500);
    const QString cached = QString::fromStdString(FileUtils::cachePathForUrl(
        qrkit::waiter()->quickReplyImageFolder().toStdString(), linked.url.toStdString()));
    ASSERT_FALSE(QFileInfo::exists(cached));
    const std::size_t before = standIn().httpRequestsTo("/files/qr-editor.png");
    standIn().putFile("qr-editor.png", testsupport::pngBytes(12, 12));

    QQuickReplyPhrase phrase = linked;
    phrase.phraseID = listed.phraseIds.value(m_group).value(0);
    ASSERT_NE(phrase.phraseID, 0u);
    AddQuickReplyDialog editor(QStringLiteral("Quick reply settings"), false, 1);
    editor.setCurQuickReplyPhrase(phrase);
    editor.show();
    EXPECT_TRUE(testsupport::pumpUntil([&] { return QFileInfo::exists(cached); }, 10000));
    EXPECT_EQ(standIn().httpRequestsTo("/files/qr-editor.png"), before + 1);
}

TEST_F(QuickReplyEditorTest, RefusedInputIsToldAndNothingIsSaved)
{
    std::unique_ptr<AddQuickReplyDialog> dialog = adding();
    struct Case
    {
        QString picked;
        QString message;
    };
    QFile broken(m_folder.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no picture");
    broken.close();
    const Case pictures[] = {
        {imageOfSize("over.png", 4 * 1024 * 1024 + 1), "The file is larger than 4 MB"},
        {broken.fileName(), "This file type is not supported"},
    };
    for (const Case& c : pictures) {
        m_messages.clear();
        m_picked = c.picked;
        dialog->slotAddPhoto();
        EXPECT_EQ(m_messages, QStringList{c.message});
        EXPECT_TRUE(dialog->photo()->isHidden());
        EXPECT_TRUE(dialog->phrase().localName.isEmpty());
    }

    m_messages.clear();
    confirm(*dialog);
    EXPECT_EQ(m_messages, QStringList{"Enter the quick reply"});
    dialog->contentEdit()->insertPlainText(QString(50000, QLatin1Char('x')));
    m_messages.clear();
    confirm(*dialog);
    EXPECT_EQ(m_messages, QStringList{"The text is longer than 700 characters"});
    dialog->contentEdit()->setNewText(QStringLiteral("fine"));
    dialog->codeEdit()->insertPlainText(QString(71, QLatin1Char('c')));
    m_messages.clear();
    confirm(*dialog);
    EXPECT_EQ(m_messages, QStringList{"A quick code has up to 70 characters"});
    testsupport::pumpFor(300);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(qrkit::stored(1).contents.value(m_group).isEmpty());
}

TEST_F(QuickReplyEditorTest, SavesIntoAGroupMadeOnTheSpot)
{
    std::unique_ptr<AddQuickReplyDialog> dialog = adding();
    QTest::keyClicks(dialog->groupField()->findChild<LineEdit*>(), QStringLiteral("Fresh"));
    dialog->groupField()->findChild<PushButton*>("AddButton")->click();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->groupBox()->getCurText() == "Fresh"; }, 10000));
    type(dialog->contentEdit(), QStringLiteral("In the fresh group"));
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    confirm(*dialog);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished.count() == 1; }, 10000));
    const qrkit::Listed listed = qrkit::stored(1);
    ASSERT_EQ(listed.groups.size(), 2);
    EXPECT_EQ(listed.contents.value(listed.groups.at(1).numericID), QStringList{"In the fresh group"});
}

// The group's Add is held while the server answers: a second click adds the group once.
TEST_F(QuickReplyEditorTest, ASecondAddOfAGroupWhileItsAnswerRunsAddsItOnce)
{
    const auto adds = [this] {
        int count = 0;
        for (const Json::Value& body : testsupport::gatewayBodies(standIn(), "shortcut_web_api"))
            count += body["m"].asString() == "addZone";
        return count;
    };
    const int before = adds();
    std::unique_ptr<AddQuickReplyDialog> dialog = adding();
    QTest::keyClicks(dialog->groupField()->findChild<LineEdit*>(), QStringLiteral("Twice"));
    auto* add = dialog->groupField()->findChild<PushButton*>("AddButton");
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return dialog->groupBox()->getCurText() == "Twice"; }, 10000));
    testsupport::pumpFor(300);
    EXPECT_EQ(adds(), before + 1);
    EXPECT_EQ(qrkit::stored(1).groups.size(), 2);
}

TEST_F(QuickReplyEditorTest, EditsAPhraseAndKeepsTheDialogOnAFailure)
{
    ASSERT_EQ(qrkit::addPhrase(1, m_group, QStringLiteral("Old text"), QStringLiteral("old")), 1);
    const qrkit::Listed before = qrkit::stored(1);
    QQuickReplyPhrase phrase;
    phrase.qrType = 1;
    phrase.groupID = m_group;
    phrase.phraseID = before.phraseIds.value(m_group).value(0);
    phrase.content = QStringLiteral("Old text");
    phrase.quickCode = QStringLiteral("old");

    AddQuickReplyDialog editor(QStringLiteral("Quick reply settings"), false, 1);
    editor.setCurQuickReplyPhrase(phrase);
    editor.show();
    EXPECT_TRUE(editor.groupField()->isHidden());
    editor.contentEdit()->setNewText(QStringLiteral("New text"));
    QSignalSpy finished(&editor, &QDialog::finished);
    confirm(editor);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished.count() == 1; }, 10000));
    EXPECT_EQ(qrkit::stored(1).contents.value(m_group), QStringList{"New text"});

    // The server refuses: a message, and the dialog stays for another try.
    standIn().handleFunction("shortcut_web_api", [](const Json::Value&, const devserver::HttpExchange&) {
        return devserver::HttpAnswer::json(Json::Value("broken"));
    });
    editor.show();
    editor.contentEdit()->setNewText(QStringLiteral("Newer text"));
    confirm(editor);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !m_messages.isEmpty(); }, 10000));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(editor.isVisible());
}

} // namespace
