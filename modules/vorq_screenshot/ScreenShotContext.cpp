/*
 * Creates the objects that one screenshot shares and frees them in a fixed order.
 */
#include "ScreenShotContext.h"

#include "GrabRectSubject.h"
#include "ZorvanScreenShotDrawer.h"
#include "ZorvanScreenShotGenerator.h"

ScreenShotContext::ScreenShotContext()
    : m_subject(std::make_unique<GrabRectSubject>())
    , m_origin(std::make_unique<QPointF>())
    , m_generator(std::make_unique<ZorvanScreenShotGenerator>())
    , m_toolBox(std::make_unique<ZorvanScreenShotToolBox>())
{
}

ScreenShotContext::~ScreenShotContext()
{
    // Left to the compiler, members would go in reverse order of declaration, with the generator
    // before the origin. The subject goes last.
    m_toolBox.reset();
    m_origin.reset();
    m_generator.reset();
    m_subject.reset();
}
