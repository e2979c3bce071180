#pragma once

// The settings page's cases: the page over the logged-in core, its toasts and controls.
#include "WorkbenchTest.h"

#include "common/TestSupport.h"
#include "vorq_core/SettingService.h"
#include "vorq_core/VORQCore.h"
#include "vorq_core/WaiterService.h"
#include "vorq_ui/setting/SettingsPanel.h"
#include "vorq_ui_base/Toast.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

inline QStringList toastTexts(QWidget* parent)
{
    QStringList texts;
    for (vorq::Toast* toast : parent->findChildren<vorq::Toast*>())
        for (QLabel* label : toast->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
    return texts;
}

inline void dropToasts(QWidget* parent)
{
    for (vorq::Toast* toast : parent->findChildren<vorq::Toast*>())
        delete toast;
}

class SettingsPanelTest : public WorkbenchTest
{
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        ASSERT_TRUE(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_settings = VORQCore::shareInstance()->settingService();
        ASSERT_NE(m_settings, nullptr);
        // The page reads what the login's pulls stored: the marks and the AI scenes.
        const auto waiter = VORQCore::shareInstance()->waiterService();
        ASSERT_TRUE(testsupport::pumpUntil([waiter] { return !waiter->getSettingMark().empty(); }, 15000));
        auto scenes = std::make_shared<std::string>();
        ASSERT_TRUE(testsupport::pumpUntil(
            [waiter, scenes] {
                waiter->readAgentSwitchSetting([scenes](const std::string& list) { *scenes = list; });
                testsupport::pumpFor(20);
                return !scenes->empty();
            },
            15000));
    }

    std::unique_ptr<vorq::SettingsPanel> openPanel(std::function<bool()> host = [] { return false; })
    {
        auto panel = std::make_unique<vorq::SettingsPanel>();
        panel->setHostChannelProbe(std::move(host));
        panel->init();
        panel->resize(1200, 700);
        panel->show();
        testsupport::pumpFor(50);
        return panel;
    }

    // Stores through the service and waits for its answer.
    void store(const std::function<void(SettingService::ResultCallback)>& write, int expected = 1)
    {
        auto answer = std::make_shared<int>(0);
        write([answer](int code) { *answer = code; });
        ASSERT_TRUE(testsupport::pumpUntil([answer] { return *answer != 0; }));
        ASSERT_EQ(*answer, expected);
    }

    static QRadioButton* radio(QWidget* panel, const QString& text)
    {
        for (QRadioButton* r : panel->findChildren<QRadioButton*>())
            if (r->text() == text)
                return r;
        return nullptr;
    }

    static QCheckBox* box(QWidget* panel, const QString& text)
    {
        for (QCheckBox* b : panel->findChildren<QCheckBox*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    QTemporaryDir m_config;
    std::shared_ptr<SettingService> m_settings;
};
