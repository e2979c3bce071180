#include "LanguageManager.h"

#include "UiUtils.h"

#include "vorq_base/Logger.h"

#include <QCoreApplication>
#include <QTranslator>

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
    if (normalised == LANGUAGE_CHINESE)
        loadTranslation(m_qtTranslator, UiUtils::getResourcesPath() + "/language/qt_zh_CN.qm");
    loadTranslation(m_uiTranslator, UiUtils::getLanguageFilePathUI(code));
    loadTranslation(m_uiBaseTranslator, UiUtils::getLanguageFilePathUIBase(code));
    loadTranslation(m_mediaTranslator, UiUtils::getLanguageFilePathMedia(code));
    loadTranslation(m_loginTranslator, UiUtils::getLanguageFilePathLogin(code));
    loadTranslation(m_cefModuleTranslator, UiUtils::getLanguageFilePathCefModule(code));
    loadTranslation(m_browserTranslator, UiUtils::getLanguageFilePathBrowser(code));
    loadTranslation(m_zavedWidgetTranslator, UiUtils::getLanguageFilePathZavedWidget(code));
    if (m_installed)
        applyQtTranslator();
    return 0;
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
