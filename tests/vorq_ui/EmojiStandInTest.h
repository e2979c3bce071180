#pragma once

#include "WorkbenchTest.h"

#include "common/EmojiStandIn.h"

#include <functional>
#include <memory>

namespace vorq {
class EmojiHandle;
}

// The workbench whose stand-in holds, before the login, two custom emoji groups of three
// emojis for the agent (association words "word<id>", pictures in its file service).
class EmojiStandInTest : public WorkbenchTest
{
protected:
    void SetUp() override;

    // The seed's further member that drops the agent's groups made before it.
    static Json::Value anew();
    // The set-up over the custom groups `seed` makes in place of any before them, as the core
    // holds them once it read them.
    void setUpEmojis(const std::function<testsupport::SeededEmojis(testsupport::UiWorkbench&)>& seed);

    // A custom-mode handle once its current group is the first seeded group with its
    // pictures downloaded.
    static std::unique_ptr<vorq::EmojiHandle> customHandle();
    // The list index of the n-th custom group of the handle; -1 for none.
    static int customIndex(const vorq::EmojiHandle& handle, int n);
};

// The faces' picker opens on the group shown last, and a group an earlier case added shows
// itself: makes the classic faces, the first tab, current as the tab bar chooses them.
void showTheClassicFacesNext();
