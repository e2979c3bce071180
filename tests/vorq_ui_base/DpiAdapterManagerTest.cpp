/*
 * Checks how the one shared manager turns a chosen type and the screens into a DPI, and how sizes,
 * image choices, the skin and registered adapters follow it. The fixture replaces the screen probe
 * with functions reading a shared record, so a test changes the record and then starts the manager
 * or asks it again. Since the manager is a singleton, its state outlives a test, and the fixture
 * sets it back before and after each one. Adapters log what happens to them in a record they
 * share, which is read after some are deleted.
 */
#include "UiTestSupport.h"
#include "vorq_ui_base/DpiTool.h"

#include <QApplication>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

using vorq::DpiAdapterManager;
using vorq::DpiTool;
using vorq::DpiType;

namespace {

// What the probe tells the manager of the screens; shared with the probe's functions.
struct Screens
{
    // Wide enough to cap none of the fixed types: 3840 * 96 / 1275 is about 289, which comes down
    // to the step 288, the highest DPI the types ask for.
    QList<int> widths{3840};
    int logical = 96;
};

class DpiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambdas capture this local shared_ptr by value. Naming the member in them would
        // capture the fixture pointer instead, which dangles once the test is over, while the
        // manager lives on.
        auto screens = m_screens;
        // The probe goes in before init, so that the DPI is worked out from the test's screens and
        // not from the real ones.
        manager()->setScreenProbe({[screens] { return screens->widths; }, [screens](QWidget*) { return screens->logical; }});
        manager()->init(false, vorq::DpiFollowSystem, 1275);
    }
    void TearDown() override
    {
        manager()->init(false, vorq::DpiFollowSystem, 1275);
        manager()->setScreenProbe({});
    }
    static DpiAdapterManager* manager() { return DpiAdapterManager::Instance(); }
    // Scaling on with the type, as at start-up.
    void start(int type, int referenceWidth = 1275)
    {
        // Takes a plain int so that the loops can count through the types. A test that alters
        // m_screens has to do so before this call for the new DPI to reflect it.
        manager()->init(true, static_cast<DpiType>(type), referenceWidth);
    }

    std::shared_ptr<Screens> m_screens = std::make_shared<Screens>();
};

// Counts its calls in state that outlives it; may delete other adapters when told.
struct AdapterEvents
{
    std::vector<std::string> events;
};

class CountingAdapter : public vorq::IDpiAdapter
{
public:
    CountingAdapter(std::string name, std::shared_ptr<AdapterEvents> record)
        : m_name(std::move(name))
        , m_record(std::move(record))
    {
    }
    ~CountingAdapter() override { m_record->events.push_back(m_name + " gone"); }
    void adjustForDpi() override
    {
        m_record->events.push_back(m_name + " told");
        for (CountingAdapter* victim : victims)
            delete victim;
        // The pointers dangle after the loop, so they are dropped; a second notice would otherwise
        // delete the same adapters again.
        victims.clear();
    }
    std::vector<CountingAdapter*> victims;

private:
    std::string m_name;
    std::shared_ptr<AdapterEvents> m_record;
};

int count(const AdapterEvents& record, const std::string& event)
{
    return static_cast<int>(std::count(record.events.begin(), record.events.end(), event));
}

TEST_F(DpiTest, FixedTypesGiveTheirDpiUpToTheCap)
{
    // The types step by 24 DPI: type 1 gives (1 + 3) * 24 = 96 and type 9 gives 288, which just
    // meets the cap of the default screen.
    for (int type = 1; type <= 9; ++type) {
        start(type);
        EXPECT_EQ(manager()->getCurrentDpi(), (type + 3) * 24) << "type " << type;
    }
}

TEST_F(DpiTest, TheWidestScreenCapsTheDpi)
{
    struct Case
    {
        QList<int> widths;
        int reference;
        int cap;
    };
    // The cap is width * 96 / reference, brought down to a multiple of 24 and not below 96. A
    // width of 1920 gives 144.6 and so 144; 1200 gives 90.4 and is lifted to 96. Of several
    // screens the widest counts, no screen at all gives 96, and a reference of zero or less gives
    // 192 for both widths tried.
    const Case cases[] = {
        {{1366}, 1275, 96},      {{1920}, 1275, 144},       {{2560}, 1275, 192}, {{3840}, 1275, 288},
        {{1200}, 1275, 96},      {{1366, 2560}, 1275, 192}, {{1920}, 0, 192},    {{3840}, -4, 192},
        {{}, 1275, 96},
    };
    for (const Case& c : cases) {
        m_screens->widths = c.widths;
        // The largest type is asked for, so the current DPI ends at the cap in each case.
        start(vorq::Dpi300, c.reference);
        EXPECT_EQ(manager()->calculateMaxDpi(), c.cap) << c.widths.value(0) << " / " << c.reference;
        EXPECT_EQ(manager()->getCurrentDpi(), c.cap) << c.widths.value(0) << " / " << c.reference;
        EXPECT_DOUBLE_EQ(manager()->calculateWindowScale(), c.cap / 96.0 * 100);
    }
}

TEST_F(DpiTest, FollowingTheSystemRoundsTheLogicalDpiUpToSteps)
{
    // A value between two steps goes up to the next: 97 gives 120 and 150 gives 168. Below 96,
    // zero included, the result is 96, and 400 stops at the 288 cap of the default screen.
    const std::pair<int, int> cases[] = {{96, 96}, {97, 120}, {100, 120}, {120, 120}, {144, 144},
                                         {150, 168}, {72, 96}, {0, 96}, {400, 288}};
    for (const auto& [logical, dpi] : cases) {
        m_screens->logical = logical;
        start(vorq::DpiFollowSystem);
        EXPECT_EQ(manager()->getCurrentDpi(), dpi) << "logical " << logical;
    }
}

TEST_F(DpiTest, ScalingOffKeepsDesignSizes)
{
    // Both the system's DPI and the requested type ask for more than 96, so a result of 96 shows
    // that the off switch overrides the two of them.
    m_screens->logical = 192;
    manager()->init(false, vorq::Dpi300, 1275);
    EXPECT_EQ(manager()->getCurrentDpi(), 96);
    EXPECT_EQ(DpiTool::scaleDefault(37), 37);
    EXPECT_EQ(DpiTool::scaleDefault(QRect(1, 2, 3, 4)), QRect(1, 2, 3, 4));
    EXPECT_EQ(manager()->getImageSuffix(), "2x");
}

TEST_F(DpiTest, ScaleTruncatesTowardZero)
{
    start(vorq::Dpi125);
    EXPECT_EQ(DpiTool::scaleDefault(10), 12);
    EXPECT_EQ(DpiTool::scaleDefault(1), 1);
    // The factor is 120 / 96 = 1.25, so -3 becomes -3.75 and then -3. Rounding down would give -4,
    // so negative offsets are what tells truncation from flooring.
    EXPECT_EQ(DpiTool::scaleDefault(-3), -3);
    EXPECT_EQ(DpiTool::scaleDefault(QSize(10, 20)), QSize(12, 25));
    EXPECT_EQ(DpiTool::scaleDefault(QPoint(-10, 5)), QPoint(-12, 6));
    start(vorq::Dpi150);
    EXPECT_EQ(DpiTool::scaleDefault(10), 15);
    EXPECT_EQ(DpiTool::scaleDefault(QRect(2, 4, 10, 11)), QRect(3, 6, 15, 16));
}

TEST_F(DpiTest, ImageMultiplierAndSuffixFollowTheDpi)
{
    struct Case
    {
        int type;
        int multiplier;
        const char* suffix;
    };
    // The multiplier goes from 1 to 2 after type 1 (96) and from 2 to 3 after type 5 (192). The
    // suffix starts at 2x even where the multiplier is 1, so the two must not be derived from each
    // other.
    const Case cases[] = {{1, 1, "2x"}, {2, 2, "2x"}, {3, 2, "2x"}, {5, 2, "2x"},
                          {6, 3, "3x"}, {7, 3, "3x"}, {9, 3, "3x"}};
    for (const Case& c : cases) {
        start(c.type);
        EXPECT_EQ(manager()->getImageMul(), c.multiplier) << "type " << c.type;
        EXPECT_EQ(manager()->getImageSuffix(), c.suffix) << "type " << c.type;
        EXPECT_EQ(manager()->emojiSuffix(), c.suffix) << "type " << c.type;
    }
    start(vorq::Dpi150);
    // At 144 DPI the multiplier is 2 and the scale 1.5, so 30 image pixels become 30 / 2 * 1.5 =
    // 22.5, cut to 22. The other direction uses the multiplier alone: 14 * 2 = 28.
    EXPECT_EQ(DpiTool::scaleFromImage(30), 22);
    EXPECT_EQ(DpiTool::scaleDefaultToImage(QSize(14, 7)), QSize(28, 14));
}

TEST_F(DpiTest, ScaleCurrentBringsSizesOfTheLastDpiToTheNewOne)
{
    start(vorq::Dpi125);
    manager()->setDpiType(vorq::Dpi150);
    EXPECT_EQ(manager()->getLastDpi(), 120);
    EXPECT_EQ(manager()->getCurrentDpi(), 144);
    // Scales by the ratio of the new DPI to the last one, 144 / 120 = 1.2, so 12 becomes 14.4 and
    // then 14. Sizes passed here must already be at the last DPI, not design sizes.
    EXPECT_EQ(DpiTool::scaleCurrent(nullptr, 12), 14);
    EXPECT_EQ(DpiTool::scaleCurrent(nullptr, QSize(40, 12)), QSize(48, 14));
}

TEST_F(DpiTest, PreviewAndEngineZoomUseTheScreenAsItIs)
{
    start(vorq::Dpi150);
    // The preview ignores the 150 percent in force: 100 becomes 200 for the new type, not 200 /
    // 1.5.
    EXPECT_EQ(manager()->getNewSettingDpiSD(100, vorq::Dpi200), 200);
    EXPECT_EQ(manager()->getNewSettingDpiSD(100, vorq::DpiFollowSystem), 100);
    EXPECT_DOUBLE_EQ(manager()->calculateCefScale(), 1.5);
    // Only the record changes, with no new start: the zoom asks the probe at each call and divides
    // the manager's 144 by the screen's 120.
    m_screens->logical = 120;
    EXPECT_DOUBLE_EQ(manager()->calculateCefScale(), 144.0 / 120);
}

TEST_F(DpiTest, AChangeReloadsTheSkinAndTellsEveryAdapterOnce)
{
    m_screens->widths = {1920}; // caps at 144
    start(vorq::Dpi150);
    auto record = std::make_shared<AdapterEvents>();
    // Built after the start, so that the first DPI change is not in its record.
    CountingAdapter adapter("a", record);

    // A marker sheet: a skin reload replaces it, so finding it unchanged proves that no reload
    // took place.
    qApp->setStyleSheet("QWidget { color: #123456; }");
    manager()->setDpiType(vorq::Dpi300); // still 144 after the cap
    manager()->setScreenMode(true);
    EXPECT_TRUE(record->events.empty());
    EXPECT_EQ(qApp->styleSheet(), "QWidget { color: #123456; }");

    manager()->setDpiType(vorq::Dpi100);
    EXPECT_EQ(count(*record, "a told"), 1);
    EXPECT_EQ(manager()->getCurrentDpi(), 96);
    EXPECT_NE(qApp->styleSheet(), "QWidget { color: #123456; }");

    // The DPI stays at 96 here, yet the adapter is told again: a forced pass does not depend on a
    // change.
    manager()->forceAdaptDpi();
    EXPECT_EQ(count(*record, "a told"), 2);
}

TEST_F(DpiTest, AnAdapterDeletedDuringAPassIsNotTold)
{
    start(vorq::Dpi100);
    auto record = std::make_shared<AdapterEvents>();
    // The pass order is unspecified: each of three deletes the two others, so whichever
    // runs first, two are gone before their turn.
    auto* a = new CountingAdapter("a", record);
    auto* b = new CountingAdapter("b", record);
    auto* c = new CountingAdapter("c", record);
    a->victims = {b, c};
    b->victims = {a, c};
    c->victims = {a, b};

    manager()->setDpiType(vorq::Dpi200);

    int told = 0;
    for (const std::string name : {"a", "b", "c"}) {
        told += count(*record, name + " told");
        // Nothing is told after it is gone.
        const auto gone = std::find(record->events.begin(), record->events.end(), name + " gone");
        // When the name was never deleted, gone is the end of the list and the search over an
        // empty range passes.
        EXPECT_EQ(std::find(gone, record->events.end(), name + " told"), record->events.end()) << name;
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(record->events.size(), 3u); // one told, two gone
    // The one that was told deleted the others and still lives.
    const std::pair<std::string, CountingAdapter*> adapters[] = {{"a", a}, {"b", b}, {"c", c}};
    // The array still holds pointers to the two deleted adapters. They are not dereferenced: the
    // record decides by name which one is left to delete.
    for (const auto& [name, adapter] : adapters) {
        if (count(*record, name + " told") == 1)
            delete adapter;
    }
}

} // namespace
