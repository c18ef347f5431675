/*
 * Keeps the setup-type page's two check boxes acting as a pair that may both be clear, and applies
 * the default settings. Each click toggles its own box, clears the other and records in custom_
 * which kind was clicked last. Next reads that record only once a box is checked, so clicking one
 * box twice leaves neither checked and Next asks for a selection.
 */
#include "wizard/CWizSetupTypeModel.h"

#include "wizard/CWizAutoConfigModel.h"

namespace wizard {

void CWizSetupTypeModel::ClickDefault() {
    defaultChecked_ = !defaultChecked_;
    custom_ = 0;
    customChecked_ = false;
}

void CWizSetupTypeModel::ClickCustom() {
    customChecked_ = !customChecked_;
    custom_ = 1;
    defaultChecked_ = false;
}

// Example: ClickCustom then ClickDefault leaves defaultChecked_ true and custom_ 0, so Next gives
// Default.
CWizSetupTypeModel::eNext CWizSetupTypeModel::Next() const {
    if (!defaultChecked_ && !customChecked_) return eNext::NeedSelection;
    return custom_ == 1 ? eNext::Custom : eNext::Default;
}

void CWizSetupTypeModel::ApplyDefaultSettings(CSettings& s, const CWizAutoConfigModel& autoConfig) {
    // The default settings are a choice of these values, stored whole even
    // where they equal what was read when they were chosen.
    s.Choose([](CSettings& c) {
        // The default relay start is the loopback address on port 8082, with medium protection.
        c.getGeneralSettings()->setStartingIP("127.0.0.1");
        c.getGeneralSettings()->setStartingPort(8082);
        c.SetToMediumProtection();
    });
    // Stored after the choice, so whatever the auto-configuration writes lands over these
    // defaults.
    autoConfig.Store(s);
}

const char* CWizSetupTypeModel::DefaultSettingsText() {
    return "The default settings include :\n\t- Proxy server port = 8080.\n\t- Use one proxy.\n\t- Update proxy list "
           "every hour.\n\t- Internet Explorer Settings(Clear history,.....).\n\t- Kill pop-up windows and flash "
           "banners.\n\t- Disable windows close-up event processing.\n\t- Disable time-based processing.\n\t- Browser "
           "and OS shielding.\n\t- Disable unsafe cookies.";
}

}  // namespace wizard
