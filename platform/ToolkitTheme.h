#pragma once
// The toolkit theme of the programs whose windows are skinned.

namespace platform {

// The control panel's and the wizard's pages are light pictures with the
// toolkit's labels, boxes and fields drawn over them; a dark theme's light
// text and dark fields would all but vanish there. Such a program keeps the
// toolkit's own light theme, whatever the user's. Call before the toolkit
// starts.
void UseLightToolkitTheme();

}  // namespace platform
