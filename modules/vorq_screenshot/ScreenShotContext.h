#pragma once

#include <QPointF>

#include <memory>

class GrabRectSubject;
class ZorvanScreenShotGenerator;
class ZorvanScreenShotToolBox;

// The record of one screenshot, shared by its dialog, items and widgets.
class ScreenShotContext
{
public:
    ScreenShotContext();
    ~ScreenShotContext();
    ScreenShotContext(const ScreenShotContext&) = delete;
    ScreenShotContext& operator=(const ScreenShotContext&) = delete;

    GrabRectSubject* subject() const { return m_subject.get(); }
    // The virtual desktop's top-left corner in screen coordinates: scene coordinates are
    // screen coordinates minus it.
    QPointF origin() const { return *m_origin; }
    void setOrigin(const QPointF& origin) { *m_origin = origin; }
    ZorvanScreenShotGenerator* generator() const { return m_generator.get(); }
    ZorvanScreenShotToolBox* toolBox() const { return m_toolBox.get(); }

private:
    std::unique_ptr<GrabRectSubject> m_subject;
    std::unique_ptr<QPointF> m_origin;
    std::unique_ptr<ZorvanScreenShotGenerator> m_generator;
    std::unique_ptr<ZorvanScreenShotToolBox> m_toolBox;
};
