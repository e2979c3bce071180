#pragma once

#include "common/TestSupport.h"
#include "vorq_media/MediaViewer.h"
#include "vorq_ui_base/UiTimings.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

// The viewer as the chat panels open it, closed again after each case.
class ViewerFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Gone, with its players, before the next case or the end of the program.
        QPointer<media::MediaViewer> viewer = media::MediaViewer::viewer();
        media::MediaViewer::closeViewer();
        EXPECT_TRUE(testsupport::pumpUntil([&viewer] { return viewer.isNull(); }));
        vorq::UiTimings::set(vorq::UiTimings());
    }

    media::MediaViewer* open(const std::vector<media::MediaFile>& files, int index)
    {
        media::MediaViewer* viewer = media::MediaViewer::createViewer();
        viewer->showViewer(files, index);
        return viewer;
    }

    // The switch buttons hide this long after they show.
    static void hideButtonsAfter(int ms)
    {
        vorq::UiTimings timings;
        timings.viewerButtonsHide = ms;
        vorq::UiTimings::set(timings);
    }

    static media::MediaFile entry(int type, const QString& localPath, const QString& url = QString(),
                                  const QString& id = QString())
    {
        media::MediaFile file;
        file.type = type;
        file.id = id.isEmpty() ? localPath + url : id;
        file.url = url;
        file.localPath = localPath;
        return file;
    }

    static QPushButton* button(const char* name)
    {
        media::MediaViewer* viewer = media::MediaViewer::viewer();
        return viewer ? viewer->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }
    static bool shown(const char* name)
    {
        QPushButton* b = button(name);
        return b && b->isVisible();
    }
    // The error view's text, empty while none is shown.
    static QString errorText()
    {
        media::MediaViewer* viewer = media::MediaViewer::viewer();
        QWidget* error = viewer ? viewer->findChild<QWidget*>(QStringLiteral("ErrorWidget")) : nullptr;
        QLabel* label = error && error->isVisible() ? error->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }

    QTemporaryDir dir;
};
