#pragma once

#include "vorq_ui_base_export.h"

#include <QColor>
#include <QObject>
#include <QString>

namespace vorq {

enum SKIN : int
{
    SKIN_BLUE = 0,
    SKIN_ORANGE,
    SKIN_GREEN,
    SKIN_RED,
    SKIN_GEEKBLUE,
    SKIN_PURPLE,
    SKIN_BLACK
};

// The current skin: registers the style and image packages of the skin, of the DPI
// class and of the defaults, and installs the application style sheet built from them.
// GUI thread only.
class VORQ_UI_BASE_EXPORT GlobalSkinManager : public QObject
{
    Q_OBJECT
public:
    static GlobalSkinManager* Instance();

    // An empty name is the default skin, "geekblue".
    void init(QString skinName);
    // Reloads only when the name is not empty and differs from the current one.
    void changeSkin(const QString& skinName);
    void changeSkin(const SKIN& skin);
    static QString skinNameByIndex(SKIN skin);
    QString getCurrentSkinName() const { return m_skinName; }
    // The folder of the built-in emoji pictures for the current DPI.
    QString defaultFaceResPath() const;
    // Everything again: the DPI class or image suffix may have changed.
    void loadResource();
    // The colour of every edit's placeholder text, lighter than typed text.
    static QColor placeholderColor();

protected:
    // Style sheets cannot name the placeholder's colour and set it to the text's: every
    // palette an edit takes gets the placeholder colour back.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlobalSkinManager() = default;

    void loadCss();
    void loadDpiCss(QString& styleSheet);
    void loadSkinCss(QString& styleSheet);
    void loadDefaultCss(QString& styleSheet);
    // Releases the part's package, then registers the new one and appends its style text.
    void loadCssPart(QString& field, const QString& package, const QString& root, QString& styleSheet);
    void loadImage();
    QString readCssContent(const QString& folder) const;
    void registerAllCss(const QString& styleSheet);
    QString getSkinCssRccPath() const;
    QString getSkinImageRccPath() const;
    QString getDefaultCssRccPath() const;
    QString getDefaultImageRccPath() const;
    QString dpiClass() const;

    QString m_defaultImageRcc;
    QString m_defaultCssRcc;
    QString m_skinImageRcc;
    QString m_strSkinCssRcc;
    QString m_dpiCssRcc;
    QString m_skinName = QStringLiteral("geekblue");
    QString m_dpiImageRcc;
    bool m_watchingEdits = false;
};

} // namespace vorq
