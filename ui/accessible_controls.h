#pragma once

namespace varnoke {

// Tells Qt's accessibility what our own controls are: the window is a frame, the credit line a
// link that a screen reader can press, each picture a graphic named by its accessible name, each
// edit field one that answers every text query. Call it once the QApplication exists (Qt asks
// the factories installed last first, and its own is installed with the application) and before
// any control is first asked for: Qt keeps an interface until its widget is deleted. Safe to
// call often.
void installAccessibleControls();

} // namespace varnoke
