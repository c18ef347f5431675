// KVSweep: the outside cleaner. No argument cleans what the stored cleanup
// settings select; "-r" makes it clean at every log-on, "-u" stops that.
// Exit status: 0 done, 1 another cleaner of this user is cleaning (nothing
// was cleaned), 2 an unknown command line, 3 the Run key or the autostart
// entry could not be changed, 4 the per-user root is no folder (nothing was
// done). Nobody waits for the program; every failed exit tells its reason
// in one line on stderr for the people and scripts that run it by hand.

#include <iostream>
#include <string_view>

#include "cleanup/sweep/CSweepJob.h"
#include "platform/Root.h"

namespace {

int Usage() {
    std::cerr << "usage: KVSweep [-r | -u]  (clean now; -r clean at every log-on; -u stop that)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) return Usage();
    const std::string_view command = argc == 2 ? argv[1] : "";
    if (argc == 2 && command != "-r" && command != "-u") return Usage();
    if (!CSweepJob::RootIsUsable()) {
        std::cerr << "KVSweep: the per-user root " << platform::UserRoot()
                  << " is no folder; nothing was done\n";
        return 4;
    }
    if (command == "-r" || command == "-u") {
        const bool changed = command == "-r"
                                 ? CSweepJob::RegisterAtStart((platform::ProgramImageFolder() / "KVSweep").string())
                                 : CSweepJob::UnregisterAtStart();
        if (changed) return 0;
        std::cerr << "KVSweep: the Run key or the autostart entry could not be changed\n";
        return 3;
    }
    if (CSweepJob::Clean()) return 0;
    std::cerr << "KVSweep: another cleaner of this user is cleaning; nothing was cleaned\n";
    return 1;
}
