#pragma once

namespace varnoke::horn {

// The language of the words a file or a refusal shows the user; numbers read the same in both.
enum class Language { English, Chinese };

} // namespace varnoke::horn
