/*
 * Reads a style sheet from a resource path and rewrites its pixel lengths and image folders for
 * the current DPI. Font substitutions are registered on the way, so they are in place before a
 * loaded sheet is applied.
 */
#include "ScreenShotStyle.h"

#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/DpiTool.h"

#include <QFile>
#include <QFont>
#include <QRegularExpression>

namespace {

const QRegularExpression& pixelLength()
{
    static const QRegularExpression expression(QStringLiteral("(\\d+)\\s*px"));
    return expression;
}

const QRegularExpression& marker()
{
    static const QRegularExpression expression(QStringLiteral("@\\((\\d+)\\)"));
    return expression;
}

} // namespace

void registerScreenShotFonts()
{
    // The static initialiser runs the lambda on the first call only; later calls cost nothing.
    static const bool registered = [] {
        for (const QString& family : {QStringLiteral("MicrosoftYaHei"), QStringLiteral("Microsoft YaHei")})
            QFont::insertSubstitutions(family, {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")});
        return true;
    }();
    (void)registered;
}

QString loadScreenShotStyleSheet(const QString& path)
{
    registerScreenShotFonts();
    QFile file(path);
    if (!file.exists())
        return QString();
    QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // Lengths are marked before any is scaled, so that no result is scaled again. At a factor of
    // 1.5, 8px becomes 12px and 12px becomes 18px; without the marks the first could end up as
    // 18px too.
    text.replace(pixelLength(), QStringLiteral("@(\\1)px"));
    QRegularExpressionMatchIterator it = marker().globalMatch(text);
    QStringList numbers;
    while (it.hasNext()) {
        const QString n = it.next().captured(1);
        // One replace handles all occurrences of a number, so each is listed once.
        if (!numbers.contains(n))
            numbers.append(n);
    }
    for (const QString& n : numbers)
        text.replace(QStringLiteral("@(%1)").arg(n), QString::number(vorq::DpiTool::scaleDefault(n.toInt())));
    const int mul = vorq::DpiAdapterManager::Instance()->getImageMul();
    // Multipliers above 3 use the image3x folder; 1 keeps the paths as written.
    if (mul != 1)
        text.replace(QStringLiteral("/image1x/"), QStringLiteral("/image%1x/").arg(std::min(mul, 3)));
    return text;
}
