// Compiled into every test program that loads the web engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <link.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

int addLoaded(dl_phdr_info* info, size_t, void* data)
{
    const std::string path = info->dlpi_name ? info->dlpi_name : "";
    static_cast<std::vector<std::string>*>(data)->push_back(path.substr(path.find_last_of('/') + 1));
    return 0;
}

bool ours(const std::string& name)
{
    return name.rfind("libvorq_", 0) == 0;
}

} // namespace

// The engine exports copies of a few standard-library vtables with hidden type records;
// the dynamic linker takes the first definition in load order, so a library of ours
// loaded after the engine would use the engine's copies for its own objects.
TEST(LoadOrderTest, TheProjectsLibrariesLoadBeforeTheWebEngine)
{
    std::vector<std::string> loaded;
    dl_iterate_phdr(addLoaded, &loaded);
    const auto engine = std::find_if(loaded.begin(), loaded.end(), [](const std::string& name) {
        return name.rfind("libQt5WebEngineCore.so", 0) == 0;
    });
    ASSERT_NE(engine, loaded.end());
    EXPECT_NE(std::find_if(loaded.begin(), engine, ours), engine);
    std::vector<std::string> after;
    std::copy_if(engine, loaded.end(), std::back_inserter(after), ours);
    EXPECT_THAT(after, testing::IsEmpty());
}
