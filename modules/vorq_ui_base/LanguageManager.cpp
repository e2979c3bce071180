#include "LanguageManager.h"

#include "UiUtils.h"

#include <QCoreApplication>
#include <QTranslator>

namespace vorq {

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
        m_qtTranslator->load(UiUtils::getResourcesPath() + "/language/qt_zh_CN.qm");
    // A missing file leaves its translator empty: the English source texts show.
    m_uiTranslator->load(UiUtils::getLanguageFilePathUI(code));
    m_uiBaseTranslator->load(UiUtils::getLanguageFilePathUIBase(code));
    m_mediaTranslator->load(UiUtils::getLanguageFilePathMedia(code));
    m_loginTranslator->load(UiUtils::getLanguageFilePathLogin(code));
    m_cefModuleTranslator->load(UiUtils::getLanguageFilePathCefModule(code));
    m_browserTranslator->load(UiUtils::getLanguageFilePathBrowser(code));
    m_zavedWidgetTranslator->load(UiUtils::getLanguageFilePathZavedWidget(code));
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
