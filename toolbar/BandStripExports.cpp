/*
 * Entry points the host calls on the module: DllGetClassObject hands out the single static
 * factory, and only for the tool band's class id compared without case; DllCanUnloadNow asks the
 * app singleton. Registration runs the module script, the band's registry entries and the type
 * library in that order, stopping at the first failure.
 */
#include <string_view>

#include "common/AsciiText.h"
#include "toolbar/BandIds.h"
#include "toolbar/BandRegistration.h"
#include "toolbar/BandStrip.h"
#include "toolbar/CBandStripApp.h"
#include "toolbar/CToolBand.h"
#include "toolbar/CToolBandFactory.h"

namespace {

CToolBandFactory gFactory;

}  // namespace

extern "C" {

platform::HRESULT DllCanUnloadNow() {
    return CBandStripApp::Instance().CanUnload() ? platform::S_OK : platform::S_FALSE;
}

platform::HRESULT DllGetClassObject(const char* clsid, CToolBandFactory** factory) {
    if (!factory) return platform::E_INVALIDARG;
    *factory = nullptr;
    // *factory was cleared first, so a rejected class id leaves it null.
    if (!clsid || !asciitext::EqualNoCase(clsid, kToolBandClsid)) return CLASS_E_CLASSNOTAVAILABLE;
    *factory = &gFactory;
    return platform::S_OK;
}

platform::HRESULT DllRegisterServer() {
    const auto module = band_registration::ModulePath();
    platform::HRESULT result = band_registration::ApplyModuleScript();
    if (result == platform::S_OK) result = CToolBand::UpdateRegistry(true);
    if (result == platform::S_OK) result = band_registration::RegisterTypeLib(module);
    return result;
}

platform::HRESULT DllUnregisterServer() {
    // First, so that it goes even when the class keys are already gone.
    band_registration::RemoveBrowserToolbarValue();
    const platform::HRESULT module = band_registration::RemoveModuleScript();
    const platform::HRESULT band = CToolBand::UpdateRegistry(false);
    const platform::HRESULT typeLib = band_registration::UnregisterTypeLib();
    // All steps run regardless; failure of either of the first two gives E_FAIL, otherwise the
    // type-library result is returned.
    return module == platform::S_OK && band == platform::S_OK ? typeLib : platform::E_FAIL;
}

}  // extern "C"
