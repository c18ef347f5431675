/*
 * Saves every settings section first. Only after that save succeeds does it start the cleaner,
 * with -r or -u chosen from the clean-at-Windows-start flag.
 */
#include "wizard/CWizFinishModel.h"

namespace wizard {

std::string CWizFinishModel::CleanerArgument(const CSettings& s) {
    return s.getCleanupSettings()->mCleanupAdvanced.mWindowsStart != 0 ? "-r" : "-u";
}

CWizFinishModel::Outcome CWizFinishModel::Finish(CSettings& s, const std::filesystem::path& starterFolder) {
    Outcome outcome;
    outcome.stored = s.SetRegistry();
    if (outcome.stored) outcome.cleaner = platform::StartProcess(kCleanerProgram, {CleanerArgument(s)}, starterFolder);
    return outcome;
}

}  // namespace wizard
