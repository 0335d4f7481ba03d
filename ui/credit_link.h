#pragma once

namespace varnoke {

// Hands the maker's page (the setting creditPageUrl) to the user's default browser. Whether the
// browser could be started is not reported: the window stays as it was either way.
void openCreditPage();

} // namespace varnoke
