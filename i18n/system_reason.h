#pragma once

#include <string>

namespace varnoke {

// The system's own words for an errno value, in the language messages are written in now
// (activeMessageLanguage): the C library's translation where it has one, as cat or ls under
// the same locale say it, and its English otherwise. UTF-8.
std::string systemReason(int error);

} // namespace varnoke
