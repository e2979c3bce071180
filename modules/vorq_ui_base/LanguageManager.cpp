#include "LanguageManager.h"

#include "UiUtils.h"

#include "vorq_base/Logger.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <utility>

namespace vorq {

namespace {

// A missing file leaves its translator empty, so the English source texts show; the log
// says which one.
void loadTranslation(QTranslator* translator, const QString& file)
{
    if (!translator->load(file))
        LOG_WARN("translation file not loaded: " << file.toStdString());
}

} // namespace

LanguageManager* LanguageManager::Instance()
{
    static LanguageManager* instance = new LanguageManager;
    return instance;
}

LanguageManager::LanguageManager()
    : m_qtTranslator(new QTranslator)
    , m_uiTranslator(new QTranslator)
    , m_uiBaseTranslator(new QTranslator)
    , m_mediaTranslator(new QTranslator)
    , m_loginTranslator(new QTranslator)
    , m_cefModuleTranslator(new QTranslator)
    , m_browserTranslator(new QTranslator)
    , m_zavedWidgetTranslator(new QTranslator)
{
}

void LanguageManager::init(LANGUAGE language)
{
    changeLanguage(language);
    m_installed = true;
    applyQtTranslator();
    for (QTranslator* translator : {m_uiTranslator, m_uiBaseTranslator, m_mediaTranslator, m_loginTranslator,
                                    m_cefModuleTranslator, m_browserTranslator, m_zavedWidgetTranslator})
        QCoreApplication::installTranslator(translator);
}

int LanguageManager::changeLanguage(LANGUAGE language)
{
    const LANGUAGE normalised = language == LANGUAGE_ENGLISH ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE;
    if (normalised == m_language)
        return 0;
    m_language = normalised;
    const QString code = normalised == LANGUAGE_ENGLISH ? "EN" : "ZH";
    // Out of the application while English shows, so nobody reads it while it loads.
    if (normalised == LANGUAGE_CHINESE && !m_qtInstalled)
        loadTranslation(m_qtTranslator, UiUtils::getResourcesPath() + "/language/qt_zh_CN.qm");
    const std::pair<QTranslator**, QString> modules[] = {
        {&m_uiTranslator, UiUtils::getLanguageFilePathUI(code)},
        {&m_uiBaseTranslator, UiUtils::getLanguageFilePathUIBase(code)},
        {&m_mediaTranslator, UiUtils::getLanguageFilePathMedia(code)},
        {&m_loginTranslator, UiUtils::getLanguageFilePathLogin(code)},
        {&m_cefModuleTranslator, UiUtils::getLanguageFilePathCefModule(code)},
        {&m_browserTranslator, UiUtils::getLanguageFilePathBrowser(code)},
        {&m_zavedWidgetTranslator, UiUtils::getLanguageFilePathZavedWidget(code)},
    };
    for (const auto& module : modules) {
        QTranslator*& translator = *module.first;
        if (!m_installed) {
            loadTranslation(translator, module.second);
            continue;
        }
        // Other threads translate at any time (the sockets' error texts), and a translator
        // loaded again under them frees what they read. So the file goes into a new one,
        // installed before the old one is taken out (which waits for its readers) and freed;
        // the order of the translators stays.
        auto* loaded = new QTranslator;
        loadTranslation(loaded, module.second);
        QCoreApplication::installTranslator(loaded);
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = loaded;
    }
    if (m_installed)
        applyQtTranslator();
    applyLocale();
    return 0;
}

QString LanguageManager::acceptLanguages() const
{
    switch (m_language) {
    case LANGUAGE_CHINESE:
        return QStringLiteral("zh-CN,zh");
    case LANGUAGE_ENGLISH:
        return QStringLiteral("en-US,en");
    default:
        return QString();
    }
}

void LanguageManager::applyLocale()
{
    // English of a week that starts on Monday, as the merchants' Chinese calendar does.
    const QLocale locale = m_language == LANGUAGE_ENGLISH ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                                          : QLocale(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(locale);
    // A widget takes the default locale when it is made; the windows already open take the
    // new one (their calendars' month and day names, their numbers) from their top, which
    // hands it down to every child that has none of its own.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->testAttribute(Qt::WA_SetLocale))
            window->unsetLocale();
    }
}

void LanguageManager::applyQtTranslator()
{
    const bool wanted = m_language == LANGUAGE_CHINESE;
    if (wanted == m_qtInstalled)
        return;
    if (wanted)
        QCoreApplication::installTranslator(m_qtTranslator);
    else
        QCoreApplication::removeTranslator(m_qtTranslator);
    m_qtInstalled = wanted;
}

} // namespace vorq
