#pragma once

#include "WorkbenchTest.h"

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

    // A custom-mode handle once its current group is the first seeded group with its
    // pictures downloaded.
    static std::unique_ptr<vorq::EmojiHandle> customHandle();
    // The list index of the n-th custom group of the handle; -1 for none.
    static int customIndex(const vorq::EmojiHandle& handle, int n);
};
