/*
 * Sets the wrapped control's text through SinkText with ChangeValue, which raises no text event.
 */
#include "panel/pages/CTextCtrlSink.h"

#include <wx/textctrl.h>

#include "panel/pages/SinkText.h"

void CTextCtrlSink::SetWindowText(const char* text) { m_Text.ChangeValue(SinkText(text)); }
