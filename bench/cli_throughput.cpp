// Throughput and memory of varnoke-calc on batches: designs per second for a batch of a million
// rows written to /dev/null in each format and for a sweep of a million designs, and the peak
// resident memory for a million and for ten million rows, whose ratio shows whether memory
// stays flat in the row count. For scale, the same run also times the core's own work for
// the same rows in-process: reading the four inputs, designHorn and formatting the results.
//
//   varnoke_cli_throughput PROGRAM WORK_DIR [--rows N] [--big-rows N] [--runs N]
#include "calc/conversions.h"
#include "calc/dimensioning.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "varnoke_cli_throughput: %s\n", message.c_str());
    std::exit(1);
}

struct Waveguide {
    const char* a;
    const char* b;
    double lowGHz;
    double highGHz;
};

// Standard rectangular waveguides and their bands, for rows like an engineer's table.
constexpr std::array<Waveguide, 5> kWaveguides{{
    {"34.849", "15.799", 5.85, 8.2},
    {"22.86", "10.16", 8.2, 12.4},
    {"15.799", "7.899", 12.4, 18.0},
    {"10.668", "4.318", 18.0, 26.5},
    {"7.112", "3.556", 26.5, 40.0},
}};

struct Row {
    std::string a;
    std::string b;
    std::string freq;
    std::string gain;
};

std::vector<Row> makeRows(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Row> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Waveguide& guide = kWaveguides[i / 1000 % kWaveguides.size()];
        std::uniform_real_distribution<double> band(guide.lowGHz, guide.highGHz);
        char freq[32];
        std::snprintf(freq, sizeof freq, "%.3f", band(random));
        rows.push_back({guide.a, guide.b, freq,
                        std::to_string(std::uniform_int_distribution<int>(20, 2000)(random))});
    }
    return rows;
}

// Writes count rows, repeating the rows given, with a name column passed through.
void writeBatch(const std::string& path, const std::vector<Row>& rows, std::size_t count) {
    std::ofstream file(path, std::ios::binary);
    file << "name,a,b,freq,gain\n";
    for (std::size_t i = 0; i < count; ++i) {
        const Row& row = rows[i % rows.size()];
        file << "horn-" << i << ',' << row.a << ',' << row.b << ',' << row.freq << ',' << row.gain
             << '\n';
    }
    if (!file.flush()) {
        fail("cannot write " + path);
    }
}

struct Run {
    double seconds = 0;
    double peakMiB = 0;
};

// One run of the program with its output to /dev/null, timed from spawn to reaped exit.
Run runProgram(const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        fail("cannot start " + arguments[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            fail(std::string("wait4: ") + std::strerror(errno));
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(arguments[0] + " did not exit with status 0");
    }
    return {seconds, static_cast<double>(usage.ru_maxrss) / 1024.0}; // KiB on Linux
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The median of measure() over the given number of runs.
template <typename Measure> double medianOfRuns(std::size_t runs, Measure measure) {
    std::vector<double> values;
    for (std::size_t run = 0; run < runs; ++run) {
        values.push_back(measure());
    }
    return median(std::move(values));
}

// The seven results as the window writes them; returns how many characters that took, so
// that the work cannot be optimised away.
std::size_t formatResults(const varnoke::HornDesign& design,
                          const varnoke::NumberConventions& conventions) {
    std::size_t characters = 0;
    for (double value : {design.A, design.B, design.RH, design.RE, design.L, design.ratioRHRE,
                         design.correctedL}) {
        characters += varnoke::formatNumber(value, conventions).size();
    }
    return characters;
}

// Rows per second of work(row) over all rows.
template <typename Item, typename Work>
double itemsPerSecond(const std::vector<Item>& items, Work work) {
    std::size_t characters = 0;
    const Clock::time_point start = Clock::now();
    for (const Item& item : items) {
        characters += work(item);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (characters == 0) {
        fail("the core wrote nothing");
    }
    return static_cast<double>(items.size()) / seconds;
}

// The core's work for each row, as the program does it, but without reading or writing files.
double coreDesignsPerSecond(const std::vector<Row>& rows) {
    const varnoke::NumberConventions conventions{".", ""};
    return itemsPerSecond(rows, [&](const Row& row) {
        const varnoke::HornInputs inputs{*varnoke::readNumericText(row.a, conventions),
                                         *varnoke::readNumericText(row.b, conventions),
                                         *varnoke::readNumericText(row.freq, conventions),
                                         *varnoke::readNumericText(row.gain, conventions)};
        return formatResults(varnoke::designHorn(inputs), conventions);
    });
}

// Only the seven formatNumber calls per row, which the core's cost above includes.
double formattingDesignsPerSecond(const std::vector<Row>& rows) {
    const varnoke::NumberConventions conventions{".", ""};
    std::vector<varnoke::HornDesign> designs;
    designs.reserve(rows.size());
    for (const Row& row : rows) {
        designs.push_back(varnoke::designHorn(
            {std::stod(row.a), std::stod(row.b), std::stod(row.freq), std::stod(row.gain)}));
    }
    return itemsPerSecond(designs, [&](const varnoke::HornDesign& design) {
        return formatResults(design, conventions);
    });
}

std::size_t numberAfter(int& i, int argc, char* argv[]) {
    if (i + 1 >= argc) {
        fail(std::string(argv[i]) + " needs a number");
    }
    return static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
}

} // namespace

int main(int argc, char* argv[]) {
    std::size_t rowCount = 1'000'000;
    std::size_t bigRowCount = 10'000'000;
    std::size_t runs = 5;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rows") {
            rowCount = numberAfter(i, argc, argv);
        } else if (argument == "--big-rows") {
            bigRowCount = numberAfter(i, argc, argv);
        } else if (argument == "--runs") {
            runs = std::max<std::size_t>(1, numberAfter(i, argc, argv));
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) {
        fail("usage: varnoke_cli_throughput PROGRAM WORK_DIR [--rows N] [--big-rows N] [--runs N]");
    }
    const std::string program = positional[0];
    const std::string batch = positional[1] + "/batch.csv";
    const std::string bigBatch = positional[1] + "/big-batch.csv";

    // The rows are made in a child process: the peak memory the kernel reports for a program
    // started from here includes this process's own at the time of the start.
    const pid_t writer = fork();
    if (writer == 0) {
        const std::vector<Row> rows = makeRows(rowCount, 20261222);
        writeBatch(batch, rows, rowCount);
        writeBatch(bigBatch, rows, bigRowCount);
        std::_Exit(0);
    }
    int writerStatus = 0;
    if (writer < 0 || waitpid(writer, &writerStatus, 0) != writer || writerStatus != 0) {
        fail("cannot write the batches into " + positional[1]);
    }

    std::printf("varnoke-calc on %zu rows to /dev/null, median of %zu runs\n", rowCount, runs);
    std::printf("  %-34s %14s %10s\n", "", "designs/s", "peak MiB");
    double csvPeak = 0;
    for (const char* format : {"csv", "json", "text"}) {
        std::vector<double> rates;
        std::vector<double> peaks;
        for (std::size_t run = 0; run < runs; ++run) {
            const Run result = runProgram({program, "--input", batch, "--format", format});
            rates.push_back(static_cast<double>(rowCount) / result.seconds);
            peaks.push_back(result.peakMiB);
        }
        std::printf("  batch, --format %-17s %14.0f %10.1f\n", format, median(rates),
                    median(peaks));
        if (std::string(format) == "csv") {
            csvPeak = median(peaks);
        }
    }
    // A million and one designs as a sweep of the frequency, from the command line.
    constexpr std::uint64_t sweepDesigns = 1'000'001;
    const double sweepRate = medianOfRuns(runs, [&] {
        const Run result = runProgram({program, "--a", "22.86", "--b", "10.16", "--freq",
                                       "8:12:0.000004", "--gain", "100", "--format", "csv"});
        return static_cast<double>(sweepDesigns) / result.seconds;
    });
    std::printf("  sweep of %llu designs, csv %10s %14.0f\n",
                static_cast<unsigned long long>(sweepDesigns), "", sweepRate);

    const Run big = runProgram({program, "--input", bigBatch, "--format", "csv"});

    const std::vector<Row> rows = makeRows(rowCount, 20261222);
    std::printf("  the core alone, in-process %7s %14.0f\n", "",
                medianOfRuns(runs, [&] { return coreDesignsPerSecond(rows); }));
    std::printf("  of which formatNumber x 7 alone %3s %14.0f\n", "",
                medianOfRuns(runs, [&] { return formattingDesignsPerSecond(rows); }));
    std::printf("\n%zu rows, csv: %.1f s, peak %.1f MiB; peak for %zu rows %.1f MiB (ratio %.2f)\n",
                bigRowCount, big.seconds, big.peakMiB, rowCount, csvPeak, big.peakMiB / csvPeak);
    std::remove(batch.c_str());
    std::remove(bigBatch.c_str());
    return 0;
}
