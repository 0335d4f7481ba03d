#pragma once

namespace varnoke {

// While the program runs it holds a named mutex, by which Windows' installer and uninstaller
// tell that a copy is running and its files cannot be replaced. Elsewhere this does nothing.
class RunningCopyMark {
public:
    RunningCopyMark();
    ~RunningCopyMark();
    RunningCopyMark(const RunningCopyMark&) = delete;
    RunningCopyMark& operator=(const RunningCopyMark&) = delete;

#ifdef _WIN32
private:
    void* m_handle = nullptr;
#endif
};

} // namespace varnoke
