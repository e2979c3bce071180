#include "common/Languages.h"
#include "vorq_cef_business/CefBusinessNames.h"
#include "vorq_ui/setting/AboutDialog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kDesktopId = QStringLiteral("com.zorvan.kiv_tallo_workbench");

QString contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A desktop entry's value of the key in the language, else of the key itself.
QString entryValue(const QString& entry, const QString& key, bool chinese)
{
    for (const QString& name : chinese ? QStringList{key + QStringLiteral("[zh_CN]"), key} : QStringList{key}) {
        const QRegularExpressionMatch found =
            QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral("=(.*)$"),
                               QRegularExpression::MultilineOption)
                .match(entry);
        if (found.hasMatch())
            return found.captured(1);
    }
    return QString();
}

QString captured(const QString& text, const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).captured(1);
}

QImage drawn(const QIcon& icon)
{
    return icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The one program the agent meets in the about dialog, the menu, the session's autostart,
// the software centre's metadata and the manual: one name in each language, one icon, one
// date. The desktop's files as `cmake --install` writes them.
TEST(ProductIdentityTest, TheAboutDialogTheMenuTheAutostartTheMetadataAndTheManualAgree)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.start(QStringLiteral(VORQ_TEST_CMAKE), {QStringLiteral("--install"), QStringLiteral(VORQ_TEST_BUILD_DIR),
                                                    QStringLiteral("--prefix"), prefix.path(),
                                                    QStringLiteral("--component"), QStringLiteral("desktop")});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString share = prefix.path() + QStringLiteral("/share/");
    const QString menu = contentOf(share + QStringLiteral("applications/") + kDesktopId + QStringLiteral(".desktop"));
    const QString metadata = contentOf(share + QStringLiteral("metainfo/") + kDesktopId + QStringLiteral(".metainfo.xml"));
    const QString manual = contentOf(share + QStringLiteral("man/man1/kiv-tallo-workbench.1"));
    ASSERT_FALSE(menu.isEmpty());
    ASSERT_FALSE(metadata.isEmpty());
    ASSERT_FALSE(manual.isEmpty());

    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const bool written = vorq::setAutorunEnabled(true);
    const QString autostart = contentOf(vorq::autorunFilePath());
    if (before.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
    ASSERT_TRUE(written);

    // One icon: the menu's and the autostart's name the installed one, the program's own.
    EXPECT_EQ(entryValue(menu, QStringLiteral("Icon"), false).toStdString(), kDesktopId.toStdString());
    EXPECT_EQ(entryValue(autostart, QStringLiteral("Icon"), false).toStdString(), kDesktopId.toStdString());
    const QString installedIcon = share + QStringLiteral("icons/hicolor/scalable/apps/") + kDesktopId + QStringLiteral(".svg");
    QFile program(QStringLiteral(":/icon/app/workbench.svg"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(contentOf(installedIcon).toUtf8(), program.readAll());

    // One date: the metadata's release, the manual's and the about dialog's build line.
    const QString date = captured(metadata, QStringLiteral("<release version=\"[^\"]+\" date=\"([0-9-]+)\""));
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$")).match(date).hasMatch()) << metadata.toStdString();
    EXPECT_EQ(captured(manual, QStringLiteral("^\\.TH KIV-TALLO-WORKBENCH 1 \"([^\"]*)\"")).toStdString(), date.toStdString());

    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "in Chinese" : "in English");
        std::unique_ptr<testsupport::InChinese> language;
        if (chinese)
            language = std::make_unique<testsupport::InChinese>();
        vorq::AboutDialog::showDialog(nullptr);
        vorq::AboutDialog* about = vorq::AboutDialog::openDialog();
        ASSERT_TRUE(about);
        auto* nameLabel = about->findChild<QLabel*>(QStringLiteral("aboutName"));
        auto* icon = about->findChild<QPushButton*>(QStringLiteral("MirtIcon"));
        auto* build = about->findChild<QLabel*>(QStringLiteral("aboutBuild"));
        ASSERT_TRUE(nameLabel && icon && build);
        const QString name = nameLabel->text();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(entryValue(menu, QStringLiteral("Name"), chinese).toStdString(), name.toStdString());
        EXPECT_EQ(entryValue(autostart, QStringLiteral("Name"), chinese).toStdString(), name.toStdString());
        const QString metadataName = captured(
            metadata, chinese && metadata.contains(QStringLiteral("<name xml:lang=\"zh-CN\">"))
                          ? QStringLiteral("<name xml:lang=\"zh-CN\">([^<]*)</name>")
                          : QStringLiteral("<name>([^<]*)</name>"));
        EXPECT_EQ(metadataName.toStdString(), name.toStdString());
        EXPECT_TRUE(manual.contains(name)) << manual.toStdString();
        EXPECT_TRUE(drawn(icon->icon()) == drawn(QIcon(installedIcon))) << "the about dialog shows another icon";
        EXPECT_TRUE(build->text().endsWith(date + QLatin1Char(')'))) << build->text().toStdString();
        about->close();
        delete about;
    }
}

} // namespace
