#pragma once

#include "vorq_ui_base_export.h"

#include <QString>

class QTranslator;

namespace vorq {

enum LANGUAGE : int
{
    LANGUAGE_NONE = 0,
    LANGUAGE_CHINESE = 1,
    LANGUAGE_ENGLISH = 2
};

// Loads the translation files of the interface language into the application's
// translators (Qt's own texts, Chinese only, and one file per library) and makes its
// locale the default one. GUI thread only.
class VORQ_UI_BASE_EXPORT LanguageManager
{
public:
    static LanguageManager* Instance();

    // Loads the language and installs the translators; once, at start-up.
    void init(LANGUAGE language);
    // Switches to another language; any value but English is Chinese. Once installed, the
    // files are loaded into new translators that replace the old ones, as other threads may
    // be translating. Always 0.
    int changeLanguage(LANGUAGE language);
    LANGUAGE language() const { return m_language; }
    // The language as web pages are told it, an Accept-Language list ("zh-CN,zh"); empty
    // before the first language.
    QString acceptLanguages() const;

private:
    LanguageManager();
    // Qt's texts follow the language: installed for Chinese, taken out for English.
    void applyQtTranslator();
    // Dates, numbers and calendars follow it too: the default locale and the open windows'.
    void applyLocale();

    LANGUAGE m_language = LANGUAGE_NONE;
    bool m_installed = false;
    bool m_qtInstalled = false;
    QTranslator* m_qtTranslator;
    QTranslator* m_uiTranslator;
    QTranslator* m_uiBaseTranslator;
    QTranslator* m_mediaTranslator;
    QTranslator* m_loginTranslator;
    QTranslator* m_cefModuleTranslator;
    QTranslator* m_browserTranslator;
    QTranslator* m_zavedWidgetTranslator;
};

} // namespace vorq
