/*
 * Turns the program's arguments into one action. Arguments that start with '/' or '-' are flags
 * that choose embedding, automation, register or unregister, and any other non-empty argument
 * marks a file to open. Action then ranks the choices, with automation first.
 */
#include "panel/app/CKVDeskCommandLine.h"

#include "common/AsciiText.h"

namespace {

bool Same(const std::string& a, const char* b) { return asciitext::EqualNoCase(a, b); }

}  // namespace

CKVDeskCommandLine CKVDeskCommandLine::Parse(const std::vector<std::string>& arguments) {
    CKVDeskCommandLine line;
    for (const std::string& argument : arguments) {
        // An argument counts as a flag by its first character alone, and an empty one is skipped.
        // A file argument changes the command only while it is still FileNew, so a file given
        // after a register flag changes nothing.
        if (!argument.empty() && (argument[0] == '/' || argument[0] == '-')) {
            line.ParseFlag(argument.substr(1));
        } else if (!argument.empty() && line.m_ShellCommand == eShellCommand::FileNew) {
            line.m_ShellCommand = eShellCommand::FileOpen;
        }
    }
    return line;
}

// Names match without regard to case, and unknown flags are ignored; a later register or
// unregister flag overrides an earlier one.
void CKVDeskCommandLine::ParseFlag(const std::string& flag) {
    if (Same(flag, "Embedding")) {
        m_bRunEmbedded = true;
    } else if (Same(flag, "Automation")) {
        m_bRunAutomated = true;
    } else if (Same(flag, "Unregister") || Same(flag, "Unregserver")) {
        m_ShellCommand = eShellCommand::AppUnregister;
    } else if (Same(flag, "Register") || Same(flag, "Regserver")) {
        m_ShellCommand = eShellCommand::AppRegister;
    }
}

CKVDeskCommandLine::eAction CKVDeskCommandLine::Action() const {
    // Embedding or Automation wins over a register flag given with it, so "/Automation /Regserver"
    // gives Automation.
    if (m_bRunEmbedded || m_bRunAutomated) return eAction::Automation;
    if (m_ShellCommand == eShellCommand::AppUnregister) return eAction::Unregister;
    if (m_ShellCommand == eShellCommand::AppRegister) return eAction::Register;
    return eAction::Panel;
}
