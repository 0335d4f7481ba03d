// Starts a program and one or more reference programs (floors) in turn, many rounds in one run,
// and compares how long each takes until its window is first shown and until it has exited, and
// its peak resident memory. All must honour VARNOKE_QUIT_WHEN_SHOWN=1: print "window shown" on
// stderr once the window is exposed, then exit 0. Everything else about the environment
// (QT_QPA_PLATFORM, DISPLAY) is passed through unchanged, so one run compares them on one
// platform. Each floor may carry the ratio it is to be judged by (default 1.15).
//
//   varnoke_startup_compare [--pairs N] [--warmup N] [--label TEXT] PROGRAM FLOOR[=GOAL]...
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kShownMarker = "window shown";
constexpr int kTimeoutMs = 30'000;

struct Run {
    double shownMs = 0;
    double exitMs = 0;
    double peakRssMiB = 0;
};

struct Floor {
    std::string path;
    double goal = 1.15;
};

struct Options {
    int pairs = 30; // rounds: each starts the program and every floor once
    int warmup = 3;
    std::string label = "start-up";
    std::string program;
    std::vector<Floor> floors;
};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "varnoke_startup_compare: %s\n", message.c_str());
    std::exit(1);
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One start of the program, from fork to reaped exit. The child's peak RSS comes from wait4;
// it also covers the forked copy of this small driver before exec, which stays far below any
// Qt program's.
Run startOnce(const std::string& path) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        fail(std::string("pipe: ") + std::strerror(errno));

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (std::FILE* null = std::freopen("/dev/null", "w", stdout); null == nullptr)
            _exit(126);
        setenv("VARNOKE_QUIT_WHEN_SHOWN", "1", 1);
        char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
        execv(path.c_str(), argv);
        std::perror("execv");
        _exit(127);
    }
    close(pipeFds[1]);

    std::string output;
    std::optional<double> shownMs;
    for (;;) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        const int ready = poll(&fd, 1, kTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            fail(path + " showed no window within " + std::to_string(kTimeoutMs / 1000) +
                 " s; its stderr:\n" + output);
        }
        char buffer[4096];
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
        if (!shownMs && output.find(kShownMarker) != std::string::npos)
            shownMs = millisecondsSince(start);
    }
    close(pipeFds[0]);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            fail(std::string("wait4: ") + std::strerror(errno));
    }
    const double exitMs = millisecondsSince(start);

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(path + " did not exit with status 0; its stderr:\n" + output);
    if (!shownMs)
        fail(path + " exited without reporting \"" + std::string(kShownMarker) +
             "\"; its stderr:\n" + output);
    // ru_maxrss is in KiB on Linux.
    return {*shownMs, exitMs, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The value below which the given fraction of the values lie, by linear interpolation.
double quantile(std::vector<double> values, double fraction) {
    std::ranges::sort(values);
    const double position = fraction * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] +
           (position - static_cast<double>(below)) * (values[above] - values[below]);
}

template <typename Field>
void report(const char* what, const std::vector<Run>& program, const std::vector<Run>& reference,
            Field field, double goal) {
    std::vector<double> ours;
    std::vector<double> floor;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size(); ++i) {
        ours.push_back(program[i].*field);
        floor.push_back(reference[i].*field);
        ratios.push_back(program[i].*field / reference[i].*field);
    }
    const double ratio = median(ratios);
    char verdict[64];
    if (ratio <= goal)
        std::snprintf(verdict, sizeof verdict, "met");
    else
        std::snprintf(verdict, sizeof verdict, "MISSED: %.3f > %.2f", ratio, goal);
    std::printf("  %-22s %9.2f %9.2f %8.3f   %.3f-%.3f   %s\n", what, median(ours), median(floor),
                ratio, quantile(ratios, 0.25), quantile(ratios, 0.75), verdict);
}

Options parseOptions(int argc, char* argv[]) {
    Options options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--pairs")
            options.pairs = std::atoi(value().c_str());
        else if (arg == "--warmup")
            options.warmup = std::atoi(value().c_str());
        else if (arg == "--label")
            options.label = value();
        else if (arg.starts_with("--"))
            fail("unknown option " + std::string(arg));
        else
            positional.emplace_back(arg);
    }
    if (positional.size() < 2 || options.pairs < 1 || options.warmup < 0)
        fail("usage: varnoke_startup_compare [--pairs N] [--warmup N] [--label TEXT] "
             "PROGRAM FLOOR[=GOAL]...");
    options.program = positional[0];
    for (std::size_t i = 1; i < positional.size(); ++i) {
        const std::string& floor = positional[i];
        const std::size_t equals = floor.rfind('=');
        if (equals == std::string::npos)
            options.floors.push_back({floor});
        else
            options.floors.push_back({floor.substr(0, equals), std::atof(&floor[equals + 1])});
    }
    return options;
}

} // namespace

int main(int argc, char* argv[]) {
    const Options options = parseOptions(argc, argv);
    const std::size_t count = options.floors.size() + 1; // the program is number 0
    const auto pathOf = [&](std::size_t which) {
        return which == 0 ? options.program : options.floors[which - 1].path;
    };

    // The first starts fill the font and shader caches and the page cache; they are not counted.
    for (int i = 0; i < options.warmup; ++i) {
        for (std::size_t which = 0; which < count; ++which)
            startOnce(pathOf(which));
    }

    std::vector<std::vector<Run>> runs(count);
    for (int i = 0; i < options.pairs; ++i) {
        // Who goes first rotates, so that none always starts on another's warm caches.
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t which = (k + static_cast<std::size_t>(i)) % count;
            runs[which].push_back(startOnce(pathOf(which)));
        }
    }

    std::printf("%s: %d rounds, each program started once a round in turn (%d warm-up rounds not "
                "counted)\n",
                options.label.c_str(), options.pairs, options.warmup);
    for (std::size_t which = 1; which < count; ++which) {
        const Floor& floor = options.floors[which - 1];
        std::printf("against %s\n", floor.path.c_str());
        std::printf("  %-22s %9s %9s %8s   %-11s   goal %.2f\n", "median", "program", "floor",
                    "ratio", "ratio IQR", floor.goal);
        report("to window shown (ms)", runs[0], runs[which], &Run::shownMs, floor.goal);
        report("to exit (ms)", runs[0], runs[which], &Run::exitMs, floor.goal);
        report("peak RSS (MiB)", runs[0], runs[which], &Run::peakRssMiB, floor.goal);
    }
    std::printf("goal: the most the median of the paired ratios program/floor may be. \"met\": the "
                "ratio is at or\nbelow it; \"MISSED: R > G\": the ratio R is above the goal G. "
                "Measured, not tested: a missed\ngoal fails nothing.\n");
    return 0;
}
