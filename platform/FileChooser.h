#pragma once
// The file a toolkit file dialog was answered with, as the file system names
// it. The toolkit's own text form of the answer is UTF-8: a name that is not
// (a Latin-1 file name, say) came back empty, and the choice was lost.

#include <filesystem>
#include <optional>

namespace platform {

// widget is the dialog's toolkit handle (wxWindow::GetHandle) after it was
// answered; nothing when it is no file chooser or names no file.
std::optional<std::filesystem::path> ChosenFile(void* widget);

}  // namespace platform
