#include "app/running_copy.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace varnoke {

#ifdef _WIN32
// The installer names the same mutex (Local\ and the application id); a second copy opens the
// one the first made, which then stays until the last copy ends.
RunningCopyMark::RunningCopyMark()
    : m_handle(CreateMutexW(nullptr, FALSE, L"Local\\" VARNOKE_APP_ID)) {}

RunningCopyMark::~RunningCopyMark() {
    if (m_handle != nullptr) {
        CloseHandle(m_handle);
    }
}
#else
RunningCopyMark::RunningCopyMark() = default;
RunningCopyMark::~RunningCopyMark() = default;
#endif

} // namespace varnoke
