/*
 * Picks the band host's action from its arguments. Exactly one argument, led by '/' or '-', whose
 * rest lowered is regserver or unregserver, registers or unregisters; everything else shows the
 * band.
 */
#include "toolbar/host/BandHostCommandLine.h"

#include "common/AsciiText.h"

eBandHostAction BandHostAction(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1 || arguments[0].size() < 2) return eBandHostAction::Show;
    const std::string& argument = arguments[0];
    if (argument[0] != '/' && argument[0] != '-') return eBandHostAction::Show;
    const std::string flag = asciitext::Lowered(std::string_view(argument).substr(1));
    if (flag == "regserver") return eBandHostAction::Register;
    if (flag == "unregserver") return eBandHostAction::Unregister;
    return eBandHostAction::Show;
}
