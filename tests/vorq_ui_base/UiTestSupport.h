#pragma once

#include "common/Goldens.h"
#include "common/Languages.h"
#include "common/TestSupport.h"
#include "common/UrlCatcher.h"
#include "vorq_ui_base/DpiAdapterManager.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Toast.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

// The folder of the widget goldens.
inline const QString kGoldens = QString(VORQ_UI_TEST_DIR) + "/goldens";

// A file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    return QByteArray::fromStdString(testsupport::readFile(path.toStdString()));
}

// Widget tests start at 96 DPI with the default skin loaded, in English, and leave no toast
// behind.
class UiTest : public ::testing::Test
{
protected:
    UiTest() { testsupport::startInEnglish(); }
    void SetUp() override
    {
        testsupport::useDpiAndSkin(96, "geekblue");
        startWithThePointer();
    }
    // As the program starts, before any key: a press of the pointer takes the keyboard's
    // mark off, which an earlier case's keys turned on for every control.
    static void startWithThePointer()
    {
        QWidget nowhere;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&nowhere, &press);
    }
    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<vorq::Toast*>(widget))
                delete widget;
        }
    }
};

// The toasts on show.
inline QList<vorq::Toast*> visibleToasts()
{
    QList<vorq::Toast*> toasts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* toast = qobject_cast<vorq::Toast*>(widget); toast && toast->isVisible())
            toasts.append(toast);
    }
    return toasts;
}

// A white panel holding the layout with a margin, for goldens of several widgets.
inline QWidget* goldenPanel(QLayout* layout)
{
    auto* widget = new QWidget;
    widget->setObjectName("GoldenPanel");
    widget->setStyleSheet("#GoldenPanel { background: #FFFFFF; }");
    widget->setAttribute(Qt::WA_StyledBackground);
    const int margin = vorq::DpiTool::scaleDefault(12);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(vorq::DpiTool::scaleDefault(10));
    widget->setLayout(layout);
    return widget;
}

// Whether the pixel is mostly opaque and of about the colour.
inline bool nearColour(QRgb pixel, const QColor& colour)
{
    return qAlpha(pixel) > 200 && std::abs(qRed(pixel) - colour.red()) < 40
           && std::abs(qGreen(pixel) - colour.green()) < 40 && std::abs(qBlue(pixel) - colour.blue()) < 40;
}

// Where the picture holds the colour.
inline QRect colourBounds(const QImage& image, const QColor& colour)
{
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (nearColour(image.pixel(x, y), colour))
                found |= QRect(x, y, 1, 1);
    return found;
}

inline int colourCount(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += nearColour(image.pixel(x, y), colour) ? 1 : 0;
    return n;
}

// Edges within a pixel: drawings are antialiased.
inline void expectNearRect(const QRect& actual, const QRect& expected, const std::string& what)
{
    EXPECT_LE(std::abs(actual.left() - expected.left()), 1) << what << " left " << actual.left();
    EXPECT_LE(std::abs(actual.right() - expected.right()), 1) << what << " right " << actual.right();
    EXPECT_LE(std::abs(actual.top() - expected.top()), 1) << what << " top " << actual.top();
    EXPECT_LE(std::abs(actual.bottom() - expected.bottom()), 1) << what << " bottom " << actual.bottom();
}
