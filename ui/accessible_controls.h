#pragma once

namespace varnoke {

// Tells Qt's accessibility what our own controls are: the window is a frame, the credit line a
// link that a screen reader can press, each picture a graphic named by its accessible name.
// Safe to call often.
void installAccessibleControls();

} // namespace varnoke
