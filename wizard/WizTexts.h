/*
 * Holds the caption, about-box lines and prompts the wizard shows. kCaption titles the message
 * boxes the page models raise, and the model tests compare captions against it.
 */
#pragma once
// The wizard's own texts, as its pages show them.

namespace wizard::text {

inline constexpr const char* kCaption = "Kavelin Settings Wizard";
inline constexpr const char* kAboutTitle = "About SetupGuide";
inline constexpr const char* kAboutVersion = "SetupGuide Version 1.0";
inline constexpr const char* kAboutCopyright = "Copyright (C) Kavelin team";
inline constexpr const char* kLeaveWizard = "Are You Sure You Want To Leave The Wizard?";
inline constexpr const char* kLeaveWizaed = "Are You Sure You Want To Leave The Wizaed?";
// Shown when a custom directory is the program's root in any spelling, a folder above it, or one
// of its kept folders. It appears once for an add and once for an edit.
inline constexpr const char* kKeepsOwnFiles = "This Directory Holds Kavelin's Own Settings And Cannot Be Cleaned";
inline constexpr const char* kMakeSelection =
    "Please make a selection to continue, or cancel to leave the wizard";
inline constexpr const char* kNotSaved =
    "Your settings could not all be saved: the disk may be full or read-only (the program log, Kavelin.log, "
    "names the cause). Press Finish to try again, or Cancel to leave the wizard.";

}  // namespace wizard::text
