/*
 * Gives the display text of an emoji code and the path of its picture, as one object for the whole
 * run that is also the widget library's delegate. Texts come in two layers: the built-in table,
 * translated into the current language, and over it the meanings the core's emoji service reports.
 * Either a language change or new meanings rebuilds the merged table that lookups read. The
 * service is followed from the first lookup that finds it, and until then the built-in texts
 * answer.
 */
#include "ResMgrService.h"

#include "vorq_core/EmojiService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/GlobalSkinManager.h"
#include "vorq_ui_base/LanguageManager.h"
#include "vorq_ui_base/UiUtils.h"

#include <QCoreApplication>

#include <iterator>
#include <memory>

namespace vorq {

namespace {

// One row of the built-in table. The text is the English source string, only marked for
// translation here; the translated form is made at run time, so the table itself never changes
// with the language.
struct FaceText
{
    // The lookup key, matched exactly and with case.
    const char* code;
    const char* text;
};

// The built-in codes: b01..b19, s01..s72 and s94 (s73..s93 were never drawn).
const FaceText kFaceTexts[] = {
    {"#E-b01", QT_TRANSLATE_NOOP("QObject", "[awesome]")},
    {"#E-b02", QT_TRANSLATE_NOOP("QObject", "[celebrate]")},
    {"#E-b03", QT_TRANSLATE_NOOP("QObject", "[red envelope]")},
    {"#E-b04", QT_TRANSLATE_NOOP("QObject", "[expect]")},
    {"#E-b05", QT_TRANSLATE_NOOP("QObject", "[Good]")},
    {"#E-b06", QT_TRANSLATE_NOOP("QObject", "[GET]")},
    {"#E-b07", QT_TRANSLATE_NOOP("QObject", "[OK]")},
    {"#E-b08", QT_TRANSLATE_NOOP("QObject", "[Hug up]")},
    {"#E-b09", QT_TRANSLATE_NOOP("QObject", "[heart]")},
    {"#E-b10", QT_TRANSLATE_NOOP("QObject", "[Pellu]")},
    {"#E-b11", QT_TRANSLATE_NOOP("QObject", "[Serve]")},
    {"#E-b12", QT_TRANSLATE_NOOP("QObject", "[Namaste]")},
    {"#E-b13", QT_TRANSLATE_NOOP("QObject", "[YES]")},
    {"#E-b14", QT_TRANSLATE_NOOP("QObject", "[Cart]")},
    {"#E-b15", QT_TRANSLATE_NOOP("QObject", "[sure]")},
    {"#E-b16", QT_TRANSLATE_NOOP("QObject", "[sorry]")},
    {"#E-b17", QT_TRANSLATE_NOOP("QObject", "[Coupon]")},
    {"#E-b18", QT_TRANSLATE_NOOP("QObject", "[Kneel down]")},
    {"#E-b19", QT_TRANSLATE_NOOP("QObject", "[Bow]")},
    {"#E-s01", QT_TRANSLATE_NOOP("QObject", "[love]")},
    {"#E-s02", QT_TRANSLATE_NOOP("QObject", "[comfort]")},
    {"#E-s03", QT_TRANSLATE_NOOP("QObject", "[disdain]")},
    {"#E-s04", QT_TRANSLATE_NOOP("QObject", "[cry]")},
    {"#E-s05", QT_TRANSLATE_NOOP("QObject", "[cheerful]")},
    {"#E-s06", QT_TRANSLATE_NOOP("QObject", "[cake]")},
    {"#E-s07", QT_TRANSLATE_NOOP("QObject", "[fly kiss]")},
    {"#E-s08", QT_TRANSLATE_NOOP("QObject", "[rage]")},
    {"#E-s09", QT_TRANSLATE_NOOP("QObject", "[handclap]")},
    {"#E-s10", QT_TRANSLATE_NOOP("QObject", "[Laugh and cry]")},
    {"#E-s11", QT_TRANSLATE_NOOP("QObject", "[shy]")},
    {"#E-s12", QT_TRANSLATE_NOOP("QObject", "[Lost]")},
    {"#E-s13", QT_TRANSLATE_NOOP("QObject", "[black line]")},
    {"#E-s14", QT_TRANSLATE_NOOP("QObject", "[arrogance]")},
    {"#E-s15", QT_TRANSLATE_NOOP("QObject", "[Bad laugh]")},
    {"#E-s16", QT_TRANSLATE_NOOP("QObject", "[amazed]")},
    {"#E-s17", QT_TRANSLATE_NOOP("QObject", "[pitiful]")},
    {"#E-s18", QT_TRANSLATE_NOOP("QObject", "[cool]")},
    {"#E-s19", QT_TRANSLATE_NOOP("QObject", "[gift]")},
    {"#E-s20", QT_TRANSLATE_NOOP("QObject", "[smile fatuously]")},
    {"#E-s21", QT_TRANSLATE_NOOP("QObject", "[flower]")},
    {"#E-s22", QT_TRANSLATE_NOOP("QObject", "[kiss]")},
    {"#E-s23", QT_TRANSLATE_NOOP("QObject", "[pornographic]")},
    {"#E-s24", QT_TRANSLATE_NOOP("QObject", "[fall ill]")},
    {"#E-s25", QT_TRANSLATE_NOOP("QObject", "[rupture]")},
    {"#E-s26", QT_TRANSLATE_NOOP("QObject", "[sleepy]")},
    {"#E-s27", QT_TRANSLATE_NOOP("QObject", "[sigh]")},
    {"#E-s28", QT_TRANSLATE_NOOP("QObject", "[titter]")},
    {"#E-s29", QT_TRANSLATE_NOOP("QObject", "[emesis]")},
    {"#E-s30", QT_TRANSLATE_NOOP("QObject", "[naughty]")},
    {"#E-s31", QT_TRANSLATE_NOOP("QObject", "[smile]")},
    {"#E-s32", QT_TRANSLATE_NOOP("QObject", "[sorrowful]")},
    {"#E-s33", QT_TRANSLATE_NOOP("QObject", "[handshake]")},
    {"#E-s34", QT_TRANSLATE_NOOP("QObject", "[question mark]")},
    {"#E-s35", QT_TRANSLATE_NOOP("QObject", "[cattiness]")},
    {"#E-s36", QT_TRANSLATE_NOOP("QObject", "[hug]")},
    {"#E-s37", QT_TRANSLATE_NOOP("QObject", "[cover face]")},
    {"#E-s38", QT_TRANSLATE_NOOP("QObject", "[bye]")},
    {"#E-s39", QT_TRANSLATE_NOOP("QObject", "[very well]")},
    {"#E-s40", QT_TRANSLATE_NOOP("QObject", "[Heartbreak]")},
    {"#E-s41", QT_TRANSLATE_NOOP("QObject", "[Hmph]")},
    {"#E-s42", QT_TRANSLATE_NOOP("QObject", "[won't do]")},
    {"#E-s43", QT_TRANSLATE_NOOP("QObject", "[common soldier]")},
    {"#E-s44", QT_TRANSLATE_NOOP("QObject", "[bulb]")},
    {"#E-s45", QT_TRANSLATE_NOOP("QObject", "[Telephone]")},
    {"#E-s46", QT_TRANSLATE_NOOP("QObject", "[think]")},
    {"#E-s47", QT_TRANSLATE_NOOP("QObject", "[feel sleepy]")},
    {"#E-s48", QT_TRANSLATE_NOOP("QObject", "[flyer]")},
    {"#E-s49", QT_TRANSLATE_NOOP("QObject", "[struggle]")},
    {"#E-s50", QT_TRANSLATE_NOOP("QObject", "[crazy]")},
    {"#E-s51", QT_TRANSLATE_NOOP("QObject", "[embarrassed]")},
    {"#E-s52", QT_TRANSLATE_NOOP("QObject", "[happy]")},
    {"#E-s53", QT_TRANSLATE_NOOP("QObject", "[Sad]")},
    {"#E-s54", QT_TRANSLATE_NOOP("QObject", "[hunger]")},
    {"#E-s55", QT_TRANSLATE_NOOP("QObject", "[terrified]")},
    {"#E-s56", QT_TRANSLATE_NOOP("QObject", "[coffee]")},
    {"#E-s57", QT_TRANSLATE_NOOP("QObject", "[cute]")},
    {"#E-s58", QT_TRANSLATE_NOOP("QObject", "[cola]")},
    {"#E-s59", QT_TRANSLATE_NOOP("QObject", "[mouth-muffle]")},
    {"#E-s60", QT_TRANSLATE_NOOP("QObject", "[skull]")},
    {"#E-s61", QT_TRANSLATE_NOOP("QObject", "[lacrimation]")},
    {"#E-s62", QT_TRANSLATE_NOOP("QObject", "[rice]")},
    {"#E-s63", QT_TRANSLATE_NOOP("QObject", "[lemon]")},
    {"#E-s64", QT_TRANSLATE_NOOP("QObject", "[NO]")},
    {"#E-s65", QT_TRANSLATE_NOOP("QObject", "[frown]")},
    {"#E-s66", QT_TRANSLATE_NOOP("QObject", "[victory]")},
    {"#E-s67", QT_TRANSLATE_NOOP("QObject", "[time]")},
    {"#E-s68", QT_TRANSLATE_NOOP("QObject", "[sun]")},
    {"#E-s69", QT_TRANSLATE_NOOP("QObject", "[curse]")},
    {"#E-s70", QT_TRANSLATE_NOOP("QObject", "[Pig Pig]")},
    {"#E-s71", QT_TRANSLATE_NOOP("QObject", "[Football]")},
    {"#E-s72", QT_TRANSLATE_NOOP("QObject", "[shock]")},
    {"#E-s94", QT_TRANSLATE_NOOP("QObject", "[give a like]")},
};

} // namespace

// The setup runs inside the static's initialisation, so it happens once even if two threads make
// the first call together. The application object has to exist by that first call: without it no
// event filter is installed, then or later, and language changes go unnoticed.
ResMgrService* ResMgrService::Instance()
{
    // Never deleted: the widget library keeps the delegate for the whole run.
    static ResMgrService* const service = [] {
        auto* made = new ResMgrService;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            // The first call may come from a worker thread. Qt refuses an event filter that lives
            // in another thread than the object it watches, so the move has to come before the
            // installation.
            made->moveToThread(app->thread());
            app->installEventFilter(made);
        }
        // Hands over the local pointer, since calling Instance() from here would re-enter the
        // static's own initialisation.
        UiUtils::setUiDelegate(made);
        return made;
    }();
    return service;
}

// Fills the tables at once, with no meanings yet, so a lookup has the built-in names even when the
// core is not there.
ResMgrService::ResMgrService()
{
    translateBuiltInTexts();
}

// Rebuilds everything that depends on the language: the text for unknown codes, the built-in names
// and, from the meanings kept last, the merged table.
void ResMgrService::translateBuiltInTexts()
{
    m_unknownText = tr("[emoji]");
    m_builtInTexts.clear();
    m_builtInTexts.reserve(int(std::size(kFaceTexts)));
    // The context "QObject" has to stay the one the table's entries are marked with, or the
    // translations are not found and the English text is shown.
    for (const FaceText& face : kFaceTexts)
        m_builtInTexts.insert(QString::fromLatin1(face.code), QCoreApplication::translate("QObject", face.text));
    // The merge has to come last, as it starts from the built-in texts just made. It also reads
    // the current language, so LanguageManager must already report the new one by now.
    takeEmojiMeanings(m_meanings);
}

bool ResMgrService::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object sees the events of every object in its thread. Without
    // the first test, each widget's own LanguageChange would rebuild the tables again.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
        translateBuiltInTexts();
    // The event is passed on, not consumed, so the application still handles its language change.
    return QObject::eventFilter(watched, event);
}

ResMgrService::~ResMgrService() = default;

// Asked anew at each call, so a change of the emoji suffix or folder takes effect at the next one.
// The skin's default folder serves when the service is missing or has no folder to give.
QString ResMgrService::emojiDirPath()
{
    if (std::shared_ptr<EmojiService> emoji = fromCore<&VORQCore::emojiService>()) {
        const QString folder = emoji->emojiPath(DpiAdapterManager::Instance()->emojiSuffix());
        if (!folder.isEmpty())
            return folder;
    }
    return GlobalSkinManager::Instance()->defaultFaceResPath();
}

QString ResMgrService::emojiFilePath(const QString& fileName)
{
    // Without this an empty name would give the folder's own path with a slash after it, which
    // looks like a valid result.
    if (fileName.isEmpty())
        return QString();
    return emojiDirPath() + QStringLiteral("/") + fileName;
}

// "#E-s31" gives the translation of "[smile]"; a code in neither layer gives the general "[emoji]"
// text, so the result shows that something stood there.
QString ResMgrService::getFaceText(const QString& code)
{
    // Tried again at each lookup until the registration succeeds, since the core may come up later
    // than the first message is shown. It comes before the search so that meanings delivered
    // during the registration already count.
    if (!m_followsEmojiMeanings)
        followEmojiMeanings();
    const auto found = m_faceTexts.constFind(code);
    return found != m_faceTexts.constEnd() ? found.value() : m_unknownText;
}

void ResMgrService::followEmojiMeanings()
{
    // The service lives as long as the core: one registration for the whole run.
    if (std::shared_ptr<EmojiService> emoji = fromCore<&VORQCore::emojiService>())
        m_followsEmojiMeanings = emoji->addSemanticsObserver(
            [this](const QHash<QString, QString>& meanings) { takeEmojiMeanings(meanings); });
}

// Runs for new meanings and, with the kept ones, after a language change. Say the meanings hold
// "#E-s31" and a code the table lacks: in Chinese both take the package's names, in English
// "#E-s31" stays "[smile]" and only the other takes the package's.
void ResMgrService::takeEmojiMeanings(const QHash<QString, QString>& meanings)
{
    // Kept for the next language change. When the argument is this very member, the assignment
    // changes nothing.
    m_meanings = meanings;
    // Starts from the built-in texts, not from the last merged table, so a name missing from the
    // new meanings does not linger. The copy detaches on the first insert and leaves the built-in
    // table as it was.
    QHash<QString, QString> texts = m_builtInTexts;
    // The package names its faces in Chinese alone: in another language a built-in face
    // keeps its name in that language, and only the package's own faces take the package's.
    const bool chinese = LanguageManager::Instance()->language() == LANGUAGE_CHINESE;
    for (auto it = meanings.cbegin(); it != meanings.cend(); ++it) {
        // An empty meaning is skipped: it would otherwise blank a built-in name, or give an empty
        // text where the unknown text belongs.
        if (!it.value().isEmpty() && (chinese || !texts.contains(it.key())))
            texts.insert(it.key(), it.value());
    }
    m_faceTexts = texts;
}

} // namespace vorq
