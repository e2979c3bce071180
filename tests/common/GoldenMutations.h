#pragma once

#include "common/Goldens.h"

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

} // namespace testsupport
