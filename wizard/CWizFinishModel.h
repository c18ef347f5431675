#pragma once
// What Finish does before the pages end: save every section, then start the
// outside cleaner for the start-up choice.

#include <filesystem>
#include <string>

#include "platform/Process.h"
#include "settings/CSettings.h"

namespace wizard {

class CWizFinishModel {
public:
    // The cleaner's argument: "-r" when clean-at-Windows-start is set, else
    // "-u".
    static std::string CleanerArgument(const CSettings& s);

    struct Outcome {
        bool stored = false;        // every section is saved
        platform::Process cleaner;  // the started cleaner, if any
    };
    // Writes s under the settings key; once it is stored, starts the
    // cleaner program (looked up in starterFolder, empty: the running
    // program's folder, then PATH) without waiting for it. A save that
    // fails starts nothing, so that Finish can be pressed again; a cleaner
    // that cannot be started is not reported.
    static Outcome Finish(CSettings& s, const std::filesystem::path& starterFolder = {});

    static constexpr const char* kCleanerProgram = "KVSweep";
};

}  // namespace wizard
