#pragma once

#include "common/Goldens.h"
#include "common/KeyboardSweep.h"
#include "common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

// A flipped check, a changed label and a hidden button (mutatedGoldens) each found its widget
// and failed the golden by its record, whatever its pixels.
inline void expectEveryMutationFails(const QString& folder, const QString& name, int dpi, const QString& skin,
                                     const std::function<QWidget*()>& make)
{
    const GoldenMutations mutations = mutatedGoldens(folder, name, dpi, skin, make);
    ASSERT_EQ(mutations.changed.size(), 3) << name.toStdString();
    const struct
    {
        const char* change;
        const GoldenResult& result;
    } cases[] = {{"flipped check", mutations.flippedCheck},
                 {"changed label", mutations.changedLabel},
                 {"hidden button", mutations.hiddenButton}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].change);
        EXPECT_FALSE(mutations.changed[i].isEmpty()) << name.toStdString() << " has no widget to change";
        EXPECT_FALSE(cases[i].result.matched) << mutations.changed[i].toStdString();
        EXPECT_NE(cases[i].result.message.find("the record differs"), std::string::npos) << cases[i].result.message;
    }
}

// The window's first shown button that Tab reaches standing alone: a group's stop is its
// checked choice and would take its group's buttons with it.
inline QAbstractButton* firstLoneTabButton(QWidget* window)
{
    for (QAbstractButton* candidate : window->findChildren<QAbstractButton*>()) {
        if (candidate->isVisible() && candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)
            && !candidate->focusProxy() && !candidate->group() && !candidate->autoExclusive())
            return candidate;
    }
    return nullptr;
}

// The window `make` builds, once as it is and once with its first shown button that Tab
// reaches given Qt::NoFocus, a control only the pointer would reach: the keyboard sweep names
// that button the second time only.
inline void expectKeyboardSweepFindsAButtonWithoutFocus(int dpi, const QString& skin,
                                                        const std::function<QWidget*()>& make)
{
    useDpiAndSkin(dpi, skin);
    const QPointer<QWidget> window(make());
    ASSERT_TRUE(window);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    pumpUntilSettled(window);
    QAbstractButton* button = firstLoneTabButton(window);
    ASSERT_NE(button, nullptr) << "the window shows no button Tab reaches";
    QString named = QString::fromLatin1(button->metaObject()->className()) + QLatin1Char('#') + button->objectName();
    if (!button->text().isEmpty())
        named += QStringLiteral(" \"") + button->text().left(40) + QLatin1Char('"');
    const auto unreached = [&](const QStringList& faults) {
        QStringList found;
        for (const QString& fault : faults) {
            if (fault.contains(named) && fault.contains(QLatin1String("is no Tab stop")))
                found << fault;
        }
        return found;
    };
    const QStringList before = keyboardFaults(window, QStringLiteral("as made"));
    EXPECT_TRUE(unreached(before).isEmpty()) << before.join('\n').toStdString();
    button->setFocusPolicy(Qt::NoFocus);
    const QStringList after = keyboardFaults(window, QStringLiteral("mutated"));
    EXPECT_EQ(unreached(after).size(), 1) << named.toStdString() << " given no focus:\n"
                                          << after.join('\n').toStdString();
    delete window.data();
}

} // namespace testsupport
