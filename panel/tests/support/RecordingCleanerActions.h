#pragma once
// Cleaner actions that only write down what was asked of them, in order:
// "copy", "arm", "disarm", "KVSweep <argument>".

#include <string>
#include <vector>

#include "panel/cleaner/ICleanerActions.h"

namespace paneltest {

class RecordingCleanerActions : public ICleanerActions {
public:
    std::vector<std::string> log;
    void CopyCleanerProgram() override { log.push_back("copy"); }
    void StartHooks() override { log.push_back("arm"); }
    void StopHooks() override { log.push_back("disarm"); }
    void StartCleaner(const std::string& argument) override { log.push_back("KVSweep " + argument); }
};

}  // namespace paneltest
