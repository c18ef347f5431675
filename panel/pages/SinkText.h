#pragma once
// The text a sink hands the toolkit for bytes the engine gives it.

#include <wx/string.h>

#include "panel/pages/PageText.h"

inline wxString SinkText(const char* bytes) { return wxString::FromUTF8(ValidUtf8(bytes ? bytes : "")); }
